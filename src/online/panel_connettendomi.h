#pragma once

#include "engine/component.h"
#include "engine/ref.h"

namespace engine {
class GameObject;
}

namespace scopa {

// The connecting panel's watchdog: a connection or a matchmaking step that
// takes longer than `riprova` seconds is given up, the connection dropped
// and the no-connection panel shown, so the player can try again. After the
// third such time-out on one panel the loading-connection scene takes over.
class PanelConnettendomi : public engine::Component {
public:
    static constexpr int kTimeoutPrimaDelCaricamento = 2;

    float count = 0.0f;
    float riprova = 15.0f;
    int countError = 0;
    // The launcher's no-connection panel.
    engine::Ref<engine::GameObject> PanelNoConnessione;

    void Awake() override { count = 0.0f; }
    void OnDisable() override { count = 0.0f; }
    void Update() override;
    double updateIdleUntil(double frameStep) const override;
    void skipUpdates(int frames, double frameStep) override;

private:
    void tempoScaduto();
};

}  // namespace scopa
