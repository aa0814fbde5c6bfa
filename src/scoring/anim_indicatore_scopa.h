#pragma once

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/space/math.h"

namespace engine {
class Device;
class GameObject;
}  // namespace engine

namespace scopa {

// How a scopa banner moves.
enum class MovimentoScopa : int {
    // Always on screen, bobbing up and down for ever.
    Oscilla = 0,
    // Resting off screen; a scopa slides it in, holds it, and slides it back.
    // Scenes use both values; they move alike.
    EntraEdEsce = 1,
    EntraEdEsceBis = 2,
};

// The banner that slides onto the screen when a player makes a scopa.
class Anim_IndicatoreScopa : public engine::Component {
public:
    static constexpr float kDistanzaArrivo = 0.1f;

    // Scene content: the resting place off the visible area (sliding types).
    engine::Ref<engine::GameObject> RelativeStart;
    MovimentoScopa TipoMovimento = MovimentoScopa::Oscilla;
    // The banner's place on screen, taken when it starts.
    engine::Vector3 StartPosition{0.0f};
    bool avanti = false;
    float DeltaCentro = 30.0f;
    float rimaniPrimaDiTornare = 1.5f;
    // Time spent in place during this slide.
    float count = 0.0f;
    // Units per second; the scene usually sets a faster one.
    float step = 1.0f;
    bool Enabled = false;
    engine::Vector3 DestinationPosition{0.0f};

    void Start() override;
    void Update() override;
    // The banner only moves on screen.
    double updateIdleUntil(double frameStep) const override;

    // Plays the banner from the start, even if it is still on its way.
    void Parti();

private:
    bool scorre() const { return TipoMovimento != MovimentoScopa::Oscilla; }
    engine::Vector3 posizioneRiposo() const;
};

// Starts the scopa banner of the table state (CardsManager.AnimazioniScopa):
// 0 for the local player's scopa, 1 for the opponent's. A table without
// that banner logs it and plays nothing.
void PartiAnimazioneScopa(engine::Device& device, int id);

}  // namespace scopa
