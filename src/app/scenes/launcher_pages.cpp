// The start screen's plain pages (the privacy consent, the review request)
// and what every page is made of.

#include "app/scenes/launcher_parts.h"
#include "app/scenes/ui_kit.h"
#include "shell/open_links.h"
#include "shell/panel_iniziale.h"
#include "shell/shell_links.h"

namespace scopa {

using namespace ui_kit;
using engine::TextAlign;

// Supplies the pieces the launcher pages share (a titled full-screen page, a back button, wrapped
// text, a modal message) and builds the privacy and review pages from them. Pages and messages are
// created hidden and filled while hidden, so showing them is left to other code. Buttons hold a
// Ref to their target and act on the start screen when clicked. The links to outside pages depend
// on addresses read once, while the page is being built.
engine::GameObject& fullPage(engine::Device& device, std::string name, engine::GameObject& canvas, std::string title) {
    engine::GameObject& page = area(device, std::move(name), canvas);
    page.addComponent<engine::ui::Image>().color = colors::kFelt;  // covers the pages beneath
    place(label(device, "Titolo", page, std::move(title), 54.0f, colors::kGold, TextAlign::Center, true).gameObject(),
          {0.5f, 0.91f}, {900, 76});
    // Hidden before the caller adds its contents; neither page builder below turns it back on.
    page.setActive(false);
    return page;
}

// Adds the button to a page that already exists. A click asks the start screen for page 0 and does
// not hide this page directly, so the screen stays in charge of which page is open.
void backButton(const LauncherParts& parts, engine::GameObject& page) {
    place(button(parts.device, "AbilitaPannello(0)", page, "Indietro",
                 callOn(engine::Ref<PanelIniziale>(&parts.schermata), &PanelIniziale::AbilitaPannello, 0),
                 Style::Secondary, 22.0f)
              .gameObject(),
          {0.0f, 1.0f}, {180, 54}, {24, -24}, {0.0f, 1.0f});
}

// Returns the text, not its object, so callers can still place or stretch it. They have to do so,
// since the lines wrap to a width that is not set here.
engine::Text& paragraph(engine::Device& device, std::string name, engine::GameObject& parent, std::string text,
                        float fontSize) {
    engine::Text& line = label(device, std::move(name), parent, std::move(text), fontSize);
    line.wrap = true;
    return line;
}

// With an empty closeCaption the message has no button of its own, and the caller must provide the
// way out. The quit confirmation does this by finding "Riquadro" in the returned object and adding
// two buttons there, so that name must stay.
engine::GameObject& messageDialog(engine::Device& device, std::string name, engine::GameObject& parent, std::string text,
                                  std::string closeCaption, engine::Vector2 size) {
    engine::GameObject& veil = modal(device, std::move(name), parent, size);
    engine::GameObject& box = *veil.findChild("Riquadro");
    engine::Text& line = paragraph(device, "Testo", box, std::move(text), 28.0f);
    // The text takes the upper 60% of the panel, less the margins, which keeps it clear of the
    // button. In the default 280-high panel it runs from 112 to 256 above the bottom, while the
    // button, centred at 56 and 56 high, ends at 84.
    rect(line.gameObject()).span({0.0f, 0.4f}, {1.0f, 1.0f}, {32, 0}, {32, 24});
    if (!closeCaption.empty()) {
        engine::Ref<engine::GameObject> veilRef(&veil);
        // Closing only deactivates the message, so the same object can be shown again.
        place(button(device, "Chiudi", box, std::move(closeCaption), callOn(veilRef, &engine::GameObject::setActive, false))
                  .gameObject(),
              {0.5f, 0.2f}, {200, 56});
    }
    veil.setActive(false);
    return veil;
}

// Has no back button, unlike an ordinary page: the button that goes on is the one that accepts.
engine::GameObject& buildPrivacyPage(const LauncherParts& parts) {
    engine::Device& device = parts.device;
    engine::GameObject& page = fullPage(device, "PannelloPrivacyIniziale", parts.canvas, "Benvenuto in Scopa");
    place(label(device, "Sottotitolo", page, "La tua privacy", 30.0f, colors::kLight, TextAlign::Center, true).gameObject(),
          {0.5f, 0.76f}, {900, 44});
    place(paragraph(device, "Informativa", page,
                    "Prima di cominciare: il gioco conserva su questo dispositivo le tue impostazioni, il tuo nome "
                    "e i tuoi punti. Se accedi con un account, il tuo nome e i tuoi punti vanno anche alla classifica "
                    "online. Il gioco invia inoltre statistiche d'uso: quando cerchi una partita e quando ne inizi "
                    "una. Puoi cancellare tutti i dati quando vuoi dalle Impostazioni.")
              .gameObject(),
          {0.5f, 0.56f}, {940, 230});
    engine::Ref<PanelIniziale> schermata(&parts.schermata);
    place(button(device, "ConfirmPrivacy", page, "Accetto e gioco", callOn(schermata, &PanelIniziale::ConfirmPrivacy))
              .gameObject(),
          {0.5f, 0.25f}, {360, 76});
    // Tested once, at build time: the address must be set before this builder runs, or the page is
    // made without the link button.
    const std::string& indirizzo = device.statics<ShellLinks>().privacyUrl;
    if (!indirizzo.empty()) {
        auto& link = page.addComponent<OpenLinks>();
        engine::Ref<OpenLinks> linkRef(&link);
        place(button(device, "OpenExternalUrl(privacy)", page, "Leggi l'informativa completa",
                     callOn(linkRef, &OpenLinks::OpenExternalUrl, indirizzo), Style::Secondary, 22.0f)
                  .gameObject(),
              {0.5f, 0.12f}, {380, 54});
    }
    return page;
}

// Offers up to three answers and no back button, so leaving the page goes through one of them.
engine::GameObject& buildReviewPage(const LauncherParts& parts) {
    engine::Device& device = parts.device;
    engine::GameObject& page = fullPage(device, "PannelliMenu[6]", parts.canvas, "Ti piace Scopa?");
    place(paragraph(device, "Richiesta", page,
                    "Giochi da qualche giorno: una recensione ci aiuta a migliorare il gioco e a farlo conoscere.")
              .gameObject(),
          {0.5f, 0.62f}, {900, 120});
    engine::Ref<PanelIniziale> schermata(&parts.schermata);
    // Height of the next button, as a fraction of the page. With a review address the three
    // buttons sit at 0.42, 0.29 and 0.17; without one the remaining two move up to 0.42 and 0.30,
    // leaving no gap.
    float riga = 0.42f;
    const std::string& indirizzo = device.statics<ShellLinks>().reviewUrl;
    if (!indirizzo.empty()) {
        auto& link = page.addComponent<OpenLinks>();
        engine::Ref<OpenLinks> linkRef(&link);
        // A player who has written a review is not asked again.
        place(button(device, "OpenExternalUrl(recensione)", page, "Scrivi una recensione",
                     [linkRef, schermata, indirizzo] {
                         // The lambda has its own copy of the address, and each Ref is tested
                         // because the click comes long after this function has returned.
                         if (linkRef) linkRef->OpenExternalUrl(indirizzo);
                         // The same call as the "Non chiedermelo più" button. It runs on the click
                         // itself, so opening the link counts as an answer whether or not a review
                         // is then written.
                         if (schermata) schermata->NonMostrarePiu();
                     })
                  .gameObject(),
              {0.5f, riga}, {380, 70});
        // Only done when the review button exists, so that the later buttons start one row lower.
        riga -= 0.13f;
    }
    place(button(device, "RecensisciDopo", page, "Più tardi", callOn(schermata, &PanelIniziale::RecensisciDopo),
                 Style::Secondary)
              .gameObject(),
          {0.5f, riga}, {380, 64});
    place(button(device, "NonMostrarePiu", page, "Non chiedermelo più", callOn(schermata, &PanelIniziale::NonMostrarePiu),
                 Style::Secondary)
              .gameObject(),
          {0.5f, riga - 0.12f}, {380, 64});
    return page;
}

}  // namespace scopa
