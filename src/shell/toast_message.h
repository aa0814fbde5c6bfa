#pragma once

#include <string>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"

namespace engine {
class Device;
}

namespace scopa {

class ToastMessage;

struct ToastStatics {
    engine::Ref<ToastMessage> Instance;
};

// A short message at the bottom of the screen, shown over whatever the
// scene shows and taking no presses: it fades in, stays, and fades out. A
// new message replaces the text of one still showing and starts its timing
// again. The desktop has no toast facility of the system, so the toast is
// always the scene's own. The scene builds it only where something is drawn:
// on a headless device Instance stays empty and callers show nothing.
class ToastMessage : public engine::Component {
public:
    // The text of the toast last asked for.
    std::string toastString;
    engine::Ref<engine::Text> TestoToastSimulato;
    engine::Ref<engine::CanvasGroup> CanvasToastSimulato;
    // Seconds the toast still stays at full opacity, counting down.
    float conta = -1.0f;
    // The stay, in seconds.
    float delta = 1.0f;
    // Opacity gained or lost per second while fading.
    float VelocitaSparizione = 2.0f;
    // Fading in.
    bool AttivaAvanti = false;

    static ToastMessage* Instance(engine::Device& device);

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

    void SendSpecificMessage(const std::string& Messaggio);
    void showToastOnUiThread(const std::string& testo);

    void Update() override;
    // The fades only change what is drawn; at rest Update is off the loop.
    double updateIdleUntil(double frameStep) const override;
    void skipUpdates(int frames, double frameStep) override;

private:
    // One frame of the fade, `dt` seconds long.
    void advance(float dt);
    bool atRest() const;
};

}  // namespace scopa
