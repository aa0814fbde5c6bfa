#pragma once

#include "engine/space/math.h"
#include "table/card_size.h"

namespace engine {
class Device;
}

namespace scopa {

class PositionManager;

// The match table seen from above: the table lies in the plane y = 0, the
// local player's side towards -z (the bottom of the screen), the
// opponent's towards +z. A card lying flat covers kLarghezzaCarta along x
// and kAltezzaCarta along z; places are spaced so that two cards, even
// tilted by the few degrees table cards lie askew, never touch.
namespace table_layout {

// A card and its 5-degree tilt, and a margin.
inline constexpr float kPassoX = 2.5f;
inline constexpr int kPostiMano = 3;
inline constexpr int kSlotOltre = 12;
// The played card and up to ten captured cards.
inline constexpr int kPostiEvidenziati = 11;

// Show places lie above the table, over the darkening veil between them.
inline constexpr float kAltezzaEvidenziate = 1.0f;
inline constexpr float kAltezzaVelo = 0.5f;

inline constexpr const char* kAncoraIndicatoreMio = "AncoraIndicatoreMio";
inline constexpr const char* kAncoraIndicatoreAvversario = "AncoraIndicatoreAvversario";


// Far outside the camera's view.
inline constexpr engine::Vector3 kMazzoFuori{0.0f, 0.0f, -40.0f};
// As low as lets a 16:9 view hold the four rows of cards, both hands and
// the table, with the piles beside them: a card then stands about a fifth
// of the screen's height, 134 pixels at 1280 x 720.
inline constexpr engine::Vector3 kTelecamera{0.0f, 14.0f, 0.0f};
// The felt and the backdrop are drawn for a camera this high; the scene
// scales them by the camera's height, so that they always span the same
// share of the screen.
inline constexpr float kAltezzaTelecameraSfondi = 20.0f;

// Half the play area, hands, deck and piles included (the felt covers it):
// what the camera keeps in view in any window.
inline constexpr float kMezzaLarghezzaGioco = 16.0f * kTelecamera.y / kAltezzaTelecameraSfondi;
inline constexpr float kMezzaProfonditaGioco = 11.25f * kTelecamera.y / kAltezzaTelecameraSfondi;

// Builds the anchors under one object and the PositionManager that names them.
PositionManager& buildTableAnchors(engine::Device& device);

}  // namespace table_layout
}  // namespace scopa
