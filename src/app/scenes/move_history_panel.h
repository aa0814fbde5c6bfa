#pragma once

#include <functional>

namespace engine {
class Device;
class GameObject;
}  // namespace engine

namespace scopa {

// The history of the game's moves, over the table and over the results: the
// cards each side has captured, then one row per move of the move log with
// its line and its cards, six rows to a page. Hidden; built last so that it
// lies over everything.
engine::GameObject& buildMoveHistoryPanel(engine::Device& device, engine::GameObject& canvas);
// What the controls that open it do: show it afresh, at its first page.
std::function<void()> openMoveHistory(engine::GameObject& pannello);

}  // namespace scopa
