/*
 * Moves a scopa banner towards DestinationPosition a little each frame and picks the next
 * destination on arrival. The oscillating kind swings for ever from Start on; the sliding kinds
 * wait at rest until Parti sends them in, hold, then return. PartiAnimazioneScopa finds the banner
 * through the table state.
 */
#include "scoring/anim_indicatore_scopa.h"

#include <string>

#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/idle.h"
#include "rules/cards_manager.h"

namespace scopa {

engine::Vector3 Anim_IndicatoreScopa::posizioneRiposo() const {
    return RelativeStart ? RelativeStart->transform().position() : StartPosition;
}

void Anim_IndicatoreScopa::Start() {
    // Taken before the banner is moved to its rest, because Parti slides it back to this place.
    StartPosition = transform().position();
    if (scorre()) {
        transform().setPosition(posizioneRiposo());
        return;
    }
    DestinationPosition = StartPosition + engine::Vector3(0.0f, DeltaCentro, 0.0f);
    Enabled = true;
}

void Anim_IndicatoreScopa::Parti() {
    // The position is left alone, so a replay continues from wherever the banner is.
    avanti = false;
    count = 0.0f;
    Enabled = true;
    if (scorre()) DestinationPosition = StartPosition;
}

void Anim_IndicatoreScopa::Update() {
    if (!Enabled) return;
    const auto dt = static_cast<float>(time().deltaTime);
    transform().setPosition(engine::moveTowards(transform().position(), DestinationPosition, step * dt));
    if (engine::distance(transform().position(), DestinationPosition) >= kDistanzaArrivo) return;
    if (scorre()) {
        // Reached only near the destination, so travel time does not count towards the hold.
        count += dt;
        // avanti makes the return start once; count keeps growing at rest until Parti clears it.
        if (count > rimaniPrimaDiTornare && !avanti) {
            avanti = true;
            DestinationPosition = posizioneRiposo();
        }
        return;
    }
    const engine::Vector3 su(0.0f, DeltaCentro, 0.0f);
    // Start aims up first with avanti false, so the first arrival turns down: with DeltaCentro 30,
    // from +30 to -30 and back.
    DestinationPosition = avanti ? StartPosition + su : StartPosition - su;
    avanti = !avanti;
}

double Anim_IndicatoreScopa::updateIdleUntil(double) const { return engine::kNoWork; }

void PartiAnimazioneScopa(engine::Device& device, int id) {
    const CardsManager* tavolo = CardsManager::Instance(device);
    Anim_IndicatoreScopa* banner = nullptr;
    if (tavolo && id >= 0 && id < static_cast<int>(tavolo->AnimazioniScopa.size())) {
        if (engine::GameObject* object = tavolo->AnimazioniScopa[static_cast<std::size_t>(id)].get()) {
            banner = object->getComponent<Anim_IndicatoreScopa>();
        }
    }
    if (!banner) {
        device.log().warning("PartiAnimazioneScopa: no scopa banner " + std::to_string(id) + " on this table");
        return;
    }
    banner->Parti();
}

}  // namespace scopa
