#pragma once

namespace engine {
class Device;
class GameObject;
}  // namespace engine

namespace scopa {

// The results panel, hidden, with its body and the results component that
// fills it when the table state opens it. Returns the panel; its body is
// the child "Container".
engine::GameObject& buildResultsPanel(engine::Device& device, engine::GameObject& canvas);

}  // namespace scopa
