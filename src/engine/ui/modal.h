#pragma once

#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui/color.h"

namespace engine {
class Device;
}

namespace engine::ui {

// A dialog that holds the interface while it shows: the quit question, a
// message, a sign-in screen. Of the live modals the one opened last is on
// top: its object and everything below it are drawn over every canvas,
// everything else is dimmed by `dim`, and no press reaches anything
// outside it, on any canvas, nor the world behind. One rule for every
// dialog, so no dialog depends on being built after what it must cover.
class Modal : public Component {
public:
    // Laid over everything beneath the dialog.
    Color dim{0.0f, 0.0f, 0.0f, 0.55f};

    void OnEnable() override;
    void OnDisable() override;

    // While this dialog is on top the back key is its own: what lies
    // beneath leaves it alone (see backKeyTaken). For a dialog that answers
    // the key itself, such as an ad that the key closes.
    bool takesBackKey = false;

    // The device's live modals, in the order they were opened.
    static const std::vector<Ref<Modal>>& opened(Device& device);
    // Whether the dialog on top takes the back key.
    static bool backKeyTaken(Device& device);
};

}  // namespace engine::ui
