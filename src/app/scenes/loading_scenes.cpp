// The two scenes around the launcher: the loading scene the game starts on,
// which brings the launcher up, and the one the connecting panel's watchdog
// goes to after repeated time-outs, which offers the way back.

#include "app/scenes/game_scenes.h"
#include "app/scenes/launcher_parts.h"
#include "app/scenes/ui_kit.h"
#include "online/scene_names.h"
#include "shell/abilita_oggetti.h"
#include "shell/create_directorys.h"
#include "shell/load_scene.h"

namespace scopa {

using namespace ui_kit;
using engine::TextAlign;

void buildLoadingScene(engine::Device& device) {
    engine::GameObject& tela = canvas(device, "Canvas");
    tela.addComponent<engine::ui::Image>().color = colors::kFelt;
    place(label(device, "Titolo", tela, "Scopa", 104.0f, colors::kGold, TextAlign::Center, true).gameObject(), {0.5f, 0.6f},
          {900, 130});
    spinner(device, tela, {0.5f, 0.4f});
    // The deck folders are made once the first frame is out, and the screen
    // stays awake from now on.
    engine::GameObject& cartelle = device.createObject("CreateDirectorys");
    cartelle.addComponent<CreateDirectorys>();
    cartelle.setActive(false);
    engine::GameObject& avvio = device.createObject("LoadScene");
    avvio.addComponent<AbilitaOggetti>().DaToAble = {&cartelle};
    avvio.addComponent<LoadScene>();
}

void buildLoadingConnectionScene(engine::Device& device) {
    engine::GameObject& tela = canvas(device, "Canvas");
    tela.addComponent<engine::ui::Image>().color = colors::kFelt;
    place(label(device, "Titolo", tela, "Connessione non riuscita", 54.0f, colors::kGold, TextAlign::Center, true)
              .gameObject(),
          {0.5f, 0.7f}, {1000, 76});
    place(paragraph(device, "Spiegazione", tela,
                    "Il servizio di gioco non risponde da troppo tempo. Controlla la connessione, poi torna al menu e "
                    "riprova.")
              .gameObject(),
          {0.5f, 0.52f}, {900, 120});
    place(button(device, "TornaAlMenu", tela, "Torna al menu", [&device] { device.scenes().load(kLauncherScene); })
              .gameObject(),
          {0.5f, 0.3f}, {320, 72});
}

}  // namespace scopa
