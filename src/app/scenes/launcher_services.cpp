/*
 * Sets up the toast panel, then puts FireBasCheck and testnotifications on objects of their own,
 * so neither depends on a page being active.
 */
#include "app/scenes/launcher_services.h"

#include "app/scenes/toast_panel.h"
#include "engine/device.h"
#include "shell/fire_bas_check.h"
#include "shell/testnotifications.h"

namespace scopa {

void buildLauncherServices(engine::Device& device) {
    buildToastPanel(device);
    device.createObject("FireBasCheck").addComponent<FireBasCheck>();
    device.createObject("testnotifications").addComponent<testnotifications>();
}

}  // namespace scopa
