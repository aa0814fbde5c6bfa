// The network-object templates: built alike on every device from the name
// the creator sends.

#include "engine/device.h"
#include "match/custom_scripts.h"
#include "net/network_view.h"
#include "app/scenes/game_scenes.h"
#include "app/scenes/network_templates.h"

namespace scopa {

void registerNetworkTemplates(engine::Device& device) {
    device.templates().add(kTemplateCustomScripts, [](engine::Device& d) -> engine::GameObject& {
        engine::GameObject& oggetto = d.createObject(kTemplateCustomScripts);
        // The view first, so that the controller finds it when it wakes.
        oggetto.addComponent<net::NetworkView>();
        oggetto.addComponent<CustomScripts>();
        return oggetto;
    });
    // The waiting table's per-player object: it only marks the player's
    // presence at the table.
    device.templates().add(kTemplatePlayer, [](engine::Device& d) -> engine::GameObject& {
        engine::GameObject& oggetto = d.createObject(kTemplatePlayer);
        oggetto.addComponent<net::NetworkView>();
        return oggetto;
    });
}

}  // namespace scopa
