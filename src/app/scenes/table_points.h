#pragma once

namespace engine {
class Device;
class GameObject;
}  // namespace engine

namespace scopa {

class CardsManager;

// The points won during a game as the table shows them: a score indicator
// beside each player's pile, the templates of the flying points (a falsetta
// point and a scopa point) with the component that starts them, and the two
// scopa banners that slide in from the left.
void buildPointIndicators(engine::Device& device, engine::GameObject& canvas, CardsManager& tavolo);

}  // namespace scopa
