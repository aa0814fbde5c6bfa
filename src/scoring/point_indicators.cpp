/*
 * Turns a won point into a flying copy of a template and counts it as on its way. PartiAnimPunto
 * raises that count and starts DelayAnimPunto, which waits, makes the copy, places it on screen
 * and hands over to Anim_PuntiDai::Init. If no usable copy results, PuntoSenzaVolo credits the
 * points after a further wait. The match comes in through hooks that are filled in OnEnable and
 * emptied in OnDisable.
 */
#include "scoring/point_indicators.h"

#include <algorithm>

#include "engine/device.h"
#include "engine/game_object.h"
#include "scoring/anim_punti_dai.h"
#include "match/match_hooks.h"
#include "rules/cards_manager.h"
#include "scoring/anim_indicatore_scopa.h"
#include "scoring/indicators_points.h"

namespace scopa {
namespace {

// A point with nothing to show it is still credited, at the moment it would
// have set off for its indicator, so that the counters keep the pace of a
// table that draws it.
engine::Coroutine PuntoSenzaVolo(engine::Device& device, double attesa, int points, bool toLocal, bool scopa) {
    co_await engine::WaitSeconds{attesa};
    IndicatorsPoints::AddPoints(device, points, toLocal, scopa);
}

}  // namespace

// The latest component to wake takes the slot, whereas an indicator's slot stays with the first
// one.
void PointIndicators::Awake() { device().statics<PointIndicatorsStatics>().Instance = this; }

void PointIndicators::OnEnable() {
    MatchHooks& hooks = device().statics<MatchHooks>();
    engine::Device& dispositivo = device();
    hooks.PartiAnimPunto = [this](float delay, engine::Vector3 da, bool toLocal, int points, bool scopa) {
        PartiAnimPunto(delay, da, toLocal, points, scopa);
    };
    hooks.PartiAnimazioneScopa = [&dispositivo](int id) { scopa::PartiAnimazioneScopa(dispositivo, id); };
}

void PointIndicators::OnDisable() {
    // The hooks name this component: they go with it.
    MatchHooks& hooks = device().statics<MatchHooks>();
    hooks.PartiAnimPunto = nullptr;
    hooks.PartiAnimazioneScopa = nullptr;
}

PointIndicators* PointIndicators::Instance(engine::Device& device) {
    return device.statics<PointIndicatorsStatics>().Instance.get();
}

void PointIndicators::PartiAnimPunto(float delay, engine::Vector3 worldPosition, bool toLocal, int points, bool scopa) {
    // Counted out again by IndicatorsPoints::AddPoints, however it arrives.
    if (CardsManager* tavolo = CardsManager::Instance(device())) ++tavolo->PuntiInArrivo;
    // The count is raised before the delay begins, so a point that has yet to appear already
    // counts as on its way.
    StartCoroutine(DelayAnimPunto(delay, worldPosition, toLocal, points, scopa));
}

void PointIndicators::CreaSegnaPuntiBuff(const std::vector<engine::Vector3>& posizioni, bool toLocal,
                                         const std::vector<int>& punti) {
    if (posizioni.size() != punti.size()) {
        device().log().warning("CreaSegnaPuntiBuff: " + std::to_string(posizioni.size()) + " positions for " +
                               std::to_string(punti.size()) + " points; the extra ones are dropped");
    }
    // The shorter list decides: three positions with two values start two points, at 0 s and 0.1
    // s, and the third position is ignored.
    const std::size_t quanti = std::min(posizioni.size(), punti.size());
    for (std::size_t k = 0; k < quanti; ++k) {
        PartiAnimPunto(static_cast<float>(k) * kIntervalloPuntiFalsetta, posizioni[k], toLocal, punti[k], false);
    }
}

engine::Coroutine PointIndicators::DelayAnimPunto(float delay, engine::Vector3 worldPosition, bool toLocal, int points,
                                                  bool scopa) {
    co_await engine::WaitSeconds{delay};
    engine::GameObject* copia = device().instantiate(scopa ? PrefabPuntoScopa : PrefabPunto);
    Anim_PuntiDai* punto = copia ? copia->getComponent<Anim_PuntiDai>() : nullptr;
    if (!punto) {
        device().log().warning("PartiAnimPunto: no point template to show; the point is credited without flying");
        // A copy that lacks the Anim_PuntiDai component was still created, so it is removed before
        // the points take the path without a flight.
        if (copia) device().destroy(*copia);
        co_await PuntoSenzaVolo(device(), Anim_PuntiDai::kSecondiInMostra, points, toLocal, scopa);
        co_return;
    }
    if (ContenitorePunti) copia->setParent(ContenitorePunti.get());
    copia->transform().setPosition(IndicatorsPoints::PosizioneDaVector3(device(), worldPosition));
    // Init comes last, once the copy is in its container and at its place on screen, because the
    // flight sets off from there.
    punto->Init(toLocal, points, scopa);
}

}  // namespace scopa
