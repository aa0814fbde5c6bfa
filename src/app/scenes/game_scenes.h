#pragma once

namespace engine {
class Device;
}

namespace scopa {

// The templates every device registers under the same names, so that a
// network object made on one device is rebuilt on the other.
inline constexpr const char* kTemplateCustomScripts = "CustomScripts";
inline constexpr const char* kTemplatePlayer = "Player";

// Registers the game's scenes (LauncherScene, TableScene1, TableScene2, in
// that build order) and its network-object templates on the device.
void registerGameScenes(engine::Device& device);

// The scene contents, one builder per scene.
void buildLauncherScene(engine::Device& device);
void buildWaitingTableScene(engine::Device& device);
void buildMatchTableScene(engine::Device& device);

}  // namespace scopa
