/*
 * Pairs each scene name with the function that builds that scene, then registers the network
 * object templates, so call it before a scene is loaded by name.
 */
#include "app/scenes/game_scenes.h"
#include "app/scenes/network_templates.h"
#include "engine/device.h"
#include "online/scene_names.h"

namespace scopa {

void registerGameScenes(engine::Device& device) {
    device.scenes().add(kLoadingScene, buildLoadingScene);
    device.scenes().add(kLauncherScene, buildLauncherScene);
    device.scenes().add(kWaitingTableScene, buildWaitingTableScene);
    device.scenes().add(kMatchTableScene, buildMatchTableScene);
    device.scenes().add(kLoadingConnectionScene, buildLoadingConnectionScene);
    registerNetworkTemplates(device);
}

}  // namespace scopa
