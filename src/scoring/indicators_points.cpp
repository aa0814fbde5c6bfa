/*
 * Keeps the score indicators in a registry held per device and writes the counters on them.
 * OnEnable enters an indicator hidden, Start places it once beside its anchor, and SetPoints
 * writes a number on one player's entries and reveals them. AddPoints is the way in for a point
 * that has arrived: the table state does the counting, and the value it returns goes on to
 * SetPoints.
 */
#include "scoring/indicators_points.h"

#include <algorithm>
#include <string>

#include "engine/camera_view.h"
#include "engine/device.h"
#include "engine/game_object.h"
#include "rules/cards_manager.h"

namespace scopa {
namespace {

const engine::CameraView* sceneCamera(engine::Device& device) {
    return device.world().findObjectOfType<engine::CameraView>();
}

// Keeps an anchor behind the camera on the screen's border nearest to it:
// mirrored, then scaled so that its largest coordinate reaches the edge.
engine::Vector3 portaDavanti(engine::Vector3 viewport) {
    // Viewport (0.25, 0.5) behind the camera mirrors to (0.75, 0.5), and dividing by 0.75 gives
    // (1, 0.67), on the right edge. When no coordinate is above 0 the point is returned unscaled,
    // which avoids a division by zero.
    engine::Vector3 mirrored{std::max(1.0f - viewport.x, 0.0f), 1.0f - viewport.y, 0.0f};
    const float largest = std::max({mirrored.x, mirrored.y, mirrored.z});
    return largest > 0.0f ? mirrored / largest : mirrored;
}

}  // namespace

IndicatorsPointsStatics& IndicatorsPoints::statics(engine::Device& device) {
    return device.statics<IndicatorsPointsStatics>();
}

void IndicatorsPoints::OnEnable() {
    IndicatorsPointsStatics& registro = statics(device());
    engine::Ref<IndicatorsPoints>& primo = IsMain ? registro.Master : registro.Opponent;
    if (!primo) primo = this;
    // An indicator that goes away does not take itself off the list, so emptied references are
    // dropped here, and the search below keeps a re-enabled one from being listed twice.
    std::erase_if(registro.lista, [](const engine::Ref<IndicatorsPoints>& entry) { return !entry; });
    if (std::ranges::find(registro.lista, engine::Ref<IndicatorsPoints>(this)) == registro.lista.end()) {
        registro.lista.emplace_back(this);
    }
    if (cg) cg->alpha = 0.0f;
}

void IndicatorsPoints::Start() {
    limiti = larghezza / 2.0f;
    const engine::CameraView* view = sceneCamera(device());
    if (!view || !relative) return;
    const engine::Camera camera = view->camera();
    engine::Vector3 viewport = camera.worldToViewportPoint(relative->transform().position());
    if (viewport.z < 0.0f) viewport = portaDavanti(viewport);
    const engine::Vector3 schermo = camera.viewportToScreenPoint(viewport);
    // std::clamp needs its lower bound not above the upper one. For an indicator 100 wide on a
    // screen of 80, limiti is 50 and 80 - 50 is 30, so the inner max raises the upper bound to 50.
    const float x = std::clamp(schermo.x, limiti, std::max(limiti, camera.pixelWidth() - limiti));
    const float y = std::clamp(schermo.y, limiti, std::max(limiti, camera.pixelHeight() - limiti));
    transform().setPosition({x, y, 0.0f});
}

void IndicatorsPoints::AddPoints(engine::Device& device, int points, bool toLocal, bool scopa) {
    CardsManager* tavolo = CardsManager::Instance(device);
    if (!tavolo) {
        device.log().warning("IndicatorsPoints: no table state to credit " + std::to_string(points) + " points to");
        return;
    }
    SetPoints(device, tavolo->AccreditaPunti(points, toLocal, scopa), toLocal);
}

void IndicatorsPoints::SetPoints(engine::Device& device, int value, bool local) {
    for (const engine::Ref<IndicatorsPoints>& entry : statics(device).lista) {
        IndicatorsPoints* indicatore = entry.get();
        if (!indicatore || indicatore->IsMain != local) continue;
        if (indicatore->tx) indicatore->tx->text = std::to_string(value);
        if (indicatore->txVoce) indicatore->txVoce->text = Voce(value);
        if (indicatore->cg) indicatore->cg->alpha = 1.0f;
    }
}

const char* IndicatorsPoints::Voce(int value) { return value == 1 ? "punto" : "punti"; }

engine::Vector3 IndicatorsPoints::PosizioneDaVector3(engine::Device& device, engine::Vector3 world) {
    const engine::CameraView* view = sceneCamera(device);
    if (!view) return world;
    return view->screenPositionFacing(world);
}

}  // namespace scopa
