/*
 * Start requests the load and does not wait for it.
 */
#include "shell/load_scene.h"

#include "engine/device.h"

namespace scopa {

void LoadScene::Start() { device().scenes().loadAsync(kScenaDaCaricare); }

}  // namespace scopa
