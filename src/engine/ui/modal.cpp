/*
 * Keeps a list per device of the enabled modals, appended to on enabling, so one that is switched
 * off and on again becomes the last opened.
 */
#include "engine/ui/modal.h"

#include <algorithm>

#include "engine/device.h"

namespace engine::ui {
namespace {

struct OpenedModals {
    std::vector<Ref<Modal>> modals;
};

}  // namespace

void Modal::OnEnable() { device().statics<OpenedModals>().modals.emplace_back(this); }

void Modal::OnDisable() {
    std::erase_if(device().statics<OpenedModals>().modals,
                  [this](const Ref<Modal>& entry) { return !entry || entry.get() == this; });
}

const std::vector<Ref<Modal>>& Modal::opened(Device& device) { return device.statics<OpenedModals>().modals; }

bool Modal::backKeyTaken(Device& device) {
    const std::vector<Ref<Modal>>& modals = opened(device);
    // Only the last live entry is asked; a modal beneath it that takes the back key does not
    // count.
    const auto top = std::find_if(modals.rbegin(), modals.rend(), [](const Ref<Modal>& modal) { return bool(modal); });
    return top != modals.rend() && (*top)->takesBackKey;
}

}  // namespace engine::ui
