// The friend page, over the main page: the player's own code to pass on, the
// friend's code, the mode, and the two ways in (host a room or join the
// friend's).

#include "app/scenes/launcher_parts.h"
#include "app/scenes/ui_kit.h"
#include "online/waiting_texts.h"
#include "shell/panel_iniziale.h"

namespace scopa {

using namespace ui_kit;
using engine::TextAlign;

// Builds the friend-match page as a hidden modal and leaves on the start screen the pointers it
// needs later: the page, the code field and the mode box. Nothing is read here. The buttons only
// call back into the screen, which can then look up what was typed and ticked through those
// pointers. Hosting and joining share one method and differ only in the flag passed.
engine::GameObject& buildFriendPage(const LauncherParts& parts) {
    engine::Device& device = parts.device;
    PanelIniziale& schermata = parts.schermata;
    engine::Ref<PanelIniziale> schermataRef(&schermata);
    engine::GameObject& page = modal(device, "PannelloGiocaConAmici", parts.canvas, {760, 560});
    // The panel is looked up by name and dereferenced without a null test, so modal must go on
    // naming it "Riquadro".
    engine::GameObject& box = *page.findChild("Riquadro");

    place(label(device, "Titolo", box, "Gioca con un amico", 40.0f, colors::kGold, TextAlign::Center, true).gameObject(),
          {0.5f, 0.9f}, {680, 56});
    place(label(device, "IlTuoCodice", box, "Il tuo codice, da dare al tuo amico:", 22.0f, colors::kDim, TextAlign::Left)
              .gameObject(),
          {0.0f, 0.76f}, {440, 32}, {48, 0}, {0.0f, 0.5f});
    engine::Text& codice = label(device, "CodiceGiocatore", box, "", 26.0f, colors::kLight, TextAlign::Left, true);
    place(codice.gameObject(), {0.0f, 0.76f}, {260, 32}, {470, 0}, {0.0f, 0.5f});
    // The label is built empty and handed to a component on the same object, so its text does not
    // come from this builder.
    codice.gameObject().addComponent<OnEnableValueGiocaConAmici>().Testo = &codice;

    engine::ui::InputField& campo = textField(device, "InputNomeStanza", box, "Il codice del tuo amico", 64);
    place(campo.gameObject(), {0.5f, 0.61f}, {664, 56});
    schermata.InputNomeStanza = &campo;

    engine::ui::Toggle& casella = toggle(device, "CheckBox", box);
    place(casella.gameObject(), {0.0f, 0.46f}, {40, 40}, {48, 0}, {0.0f, 0.5f});
    place(label(device, "ModalitaFalsetta", box, "Partita a falsetta (decide chi crea la partita)", 22.0f, colors::kLight,
                TextAlign::Left)
              .gameObject(),
          {0.0f, 0.46f}, {600, 32}, {104, 0}, {0.0f, 0.5f});
    schermata.CheckBox = &casella;

    // True creates a room, false joins the friend's; swapping the flags would swap the two
    // buttons' actions.
    place(button(device, "LanciatoreFriendConnect(true)", box, "Crea una partita",
                 callOn(schermataRef, &PanelIniziale::LanciatoreFriendConnect, true))
              .gameObject(),
          {0.27f, 0.28f}, {310, 68});
    place(button(device, "LanciatoreFriendConnect(false)", box, "Unisciti all'amico",
                 callOn(schermataRef, &PanelIniziale::LanciatoreFriendConnect, false))
              .gameObject(),
          {0.73f, 0.28f}, {310, 68});
    // Page 0 is the main page, so closing goes through the screen's page switch instead of just
    // hiding the panel.
    place(button(device, "AbilitaPannello(0)", box, "Chiudi", callOn(schermataRef, &PanelIniziale::AbilitaPannello, 0),
                 Style::Secondary, 22.0f)
              .gameObject(),
          {0.5f, 0.1f}, {200, 52});
    page.setActive(false);
    schermata.PannelloGiocaConAmici = &page;
    return page;
}

}  // namespace scopa
