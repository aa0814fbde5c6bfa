#pragma once

namespace engine {
class Device;
}

namespace scopa {

// The templates every device registers under the same names, so that a
// network object made on one device is rebuilt on the other.
inline constexpr const char* kTemplateCustomScripts = "CustomScripts";
inline constexpr const char* kTemplatePlayer = "Player";

// Registers the game's scenes (the loading scene, LauncherScene,
// TableScene1, TableScene2 and LoadingConnection, in that build order) and
// its network-object templates on the device.
void registerGameScenes(engine::Device& device);

// The scene contents, one builder per scene.
void buildLoadingScene(engine::Device& device);
void buildLauncherScene(engine::Device& device);
void buildLoadingConnectionScene(engine::Device& device);
void buildWaitingTableScene(engine::Device& device);
void buildMatchTableScene(engine::Device& device);

}  // namespace scopa
