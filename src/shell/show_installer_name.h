#pragma once

#include <string>

#include "engine/component.h"
#include "engine/installation.h"
#include "engine/ref.h"
#include "engine/ui/text.h"

namespace engine {
class GameObject;
}

namespace scopa {

// What the hidden diagnostic says of how the game was installed: the store's
// name when it came from one, else the Debian package, else the folder it
// was built in.
std::string descriviInstallazione(const std::string& store, const engine::Installation& installazione);

// A hidden diagnostic on a button: held down for 30 s without a break, it
// writes how the game was installed into `label` and shows `target`. Letting
// go before starts the count again from zero.
class ShowInstallerName : public engine::Component {
public:
    static constexpr float kSecondiDaTenere = 30.0f;

    engine::Ref<engine::Text> label;
    engine::Ref<engine::GameObject> target;

    void OnButtonPressed();
    void OnButtonReleased();

    void OnDisable() override { OnButtonReleased(); }
    void Update() override;
    // Counting only while held; the moment it is done is what matters.
    double updateIdleUntil(double frameStep) const override;
    void skipUpdates(int frames, double frameStep) override;

    float heldSeconds() const { return held_; }

private:
    bool holding_ = false;
    bool shown_ = false;
    float held_ = 0.0f;
};

}  // namespace scopa
