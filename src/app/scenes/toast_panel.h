#pragma once

namespace engine {
class Device;
}

namespace scopa {

// The scene's toast (ToastMessage): a dark pill near the bottom of the
// screen on a canvas of its own above every other, so that it shows over
// any page or panel and never takes a press. Only where something is drawn.
void buildToastPanel(engine::Device& device);

}  // namespace scopa
