#pragma once

#include "engine/space/math.h"

namespace engine {
class Device;
class GameObject;
}  // namespace engine

namespace scopa {

class VideoSponsorActivator;

// The panel that shows the sponsor video: the frames, the promoted app's
// name under them, the whole of it a button to the app's store page. Hidden
// until a video plays on it. `size` is the video's, 16:9; its pivot is at
// `anchor` of the parent, moved by `offset`.
VideoSponsorActivator& buildSponsorPanel(engine::Device& device, engine::GameObject& parent, engine::Vector2 anchor,
                                          engine::Vector2 offset, engine::Vector2 size);

// The launcher's panel, and the sponsor video manager that starts on it the
// first time (a later launcher's manager goes, and the panel takes the
// running video over). Only where something is drawn: a headless device
// fetches no promotion.
void buildLauncherSponsor(engine::Device& device, engine::GameObject& page);

}  // namespace scopa
