// The start screen's main page: the title, the two play buttons of a random
// match, and the buttons to the friend match, the leaderboard, the
// customisation panel and the settings.

#include "app/scenes/ads_screen.h"
#include "app/scenes/launcher_parts.h"
#include "app/scenes/sponsor_panel.h"
#include "app/scenes/ui_kit.h"
#include "promo/button_skip_ads.h"
#include "shell/bot_level_switch.h"
#include "shell/language_manager.h"
#include "shell/panel_iniziale.h"

namespace scopa {
namespace {

using namespace ui_kit;
using engine::TextAlign;

// An English text for a label that the language switch may take.
void inglese(engine::Text& testo, std::string sostituzione) {
    testo.gameObject().addComponent<LanguageManager>().SostituzioneEng = std::move(sostituzione);
}

// "Computer: normale / difficile", at the right of the play buttons: the
// level of the bot that plays when nobody comes.
void buildBotLevelSwitch(engine::Device& device, engine::GameObject& page) {
    engine::GameObject& riquadro = place(area(device, "LivelloComputer", page), {0.5f, 0.47f}, {330, 120}, {250, 0},
                                         {0.0f, 0.5f});
    // A screen taller than wide has no room at their right: above them.
    rect(riquadro).placeWhenTall({0.5f, 0.47f}, {330, 120}, {0, 110}, {0.5f, 0.0f});
    engine::Text& titolo = label(device, "Titolo", riquadro, "Computer:", 26.0f, colors::kLight, TextAlign::Left);
    inglese(titolo, "Computer:");
    place(titolo.gameObject(), {0.0f, 1.0f}, {330, 40}, {0, 0}, {0.0f, 1.0f});
    auto& interruttore = riquadro.addComponent<BotLevelSwitch>();
    interruttore.colours = {colors::kGold, colors::kDim};
    engine::Text& normale = label(device, "Normale", riquadro, "normale", 24.0f, colors::kLight, TextAlign::Right);
    place(normale.gameObject(), {0.0f, 0.0f}, {110, 48}, {0, 8}, {0.0f, 0.0f});
    engine::ui::Slider& selettore = switchSlider(device, "Computer", riquadro);
    place(selettore.gameObject(), {0.0f, 0.0f}, {90, 40}, {120, 12}, {0.0f, 0.0f});
    engine::Text& difficile = label(device, "Difficile", riquadro, "difficile", 24.0f, colors::kLight, TextAlign::Left);
    inglese(difficile, "hard");
    inglese(normale, "normal");
    place(difficile.gameObject(), {0.0f, 0.0f}, {120, 48}, {220, 8}, {0.0f, 0.0f});
    interruttore.slider = &selettore;
    interruttore.words = {&normale, &difficile};
    engine::Ref<BotLevelSwitch> ref(&interruttore);
    selettore.onValueChanged.addListener([ref](float) {
        if (ref) ref->ChangedValue();
    });
}

// "Guarda video" and the ad-free time left, at the top left: a rewarded
// video for an hour without ads.
void buildSkipAdsButton(engine::Device& device, engine::GameObject& page) {
    engine::ui::Button& bottone = button(device, "ButtonSkipAds", page, "", nullptr, Style::Secondary, 20.0f);
    engine::GameObject& oggetto = bottone.gameObject();
    place(oggetto, {0.0f, 1.0f}, {240, 72}, {24, -20}, {0.0f, 1.0f});
    auto& skip = oggetto.addComponent<ButtonSkipAds>();
    skip.mycanvas = &oggetto.addComponent<engine::CanvasGroup>();
    // The button's own caption is not used: two lines of text instead.
    if (auto* caption = oggetto.getComponentInChildren<engine::Text>(true)) caption->gameObject().setActive(false);
    skip.testoSopra = &label(device, "TestoSopra", oggetto, "", 22.0f, colors::kInk, TextAlign::Center, true);
    place(skip.testoSopra->gameObject(), {0.5f, 1.0f}, {230, 32}, {0, -6}, {0.5f, 1.0f});
    skip.testoSotto = &label(device, "TestoSotto", oggetto, "", 18.0f, colors::kInk);
    place(skip.testoSotto->gameObject(), {0.5f, 0.0f}, {230, 28}, {0, 8}, {0.5f, 0.0f});
    bottone.onClick.addListener(callOn(engine::Ref<ButtonSkipAds>(&skip), &ButtonSkipAds::OnClick));
}

}  // namespace

engine::GameObject& buildMainPage(const LauncherParts& parts) {
    engine::Device& device = parts.device;
    engine::GameObject& page = area(device, "PannelliMenu[0]", parts.canvas);
    // The banner's strip at the bottom of the screen is left free.
    rect(page).span({0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, kBannerStrip}, {0.0f, 0.0f});
    engine::Ref<PanelIniziale> schermata(&parts.schermata);

    place(label(device, "Titolo", page, "Scopa", 104.0f, colors::kGold, TextAlign::Center, true).gameObject(),
          {0.5f, 0.82f}, {900, 130});
    engine::Text& sottotitolo =
        label(device, "Sottotitolo", page, "Il gioco di carte, contro un giocatore vero o contro il computer", 26.0f,
              colors::kDim);
    inglese(sottotitolo, "The card game, against a real player or against the computer");
    place(sottotitolo.gameObject(), {0.5f, 0.70f}, {1000, 40});

    // The play buttons stand together in the middle, with room at their
    // right for what goes with them.
    engine::GameObject& gioca = place(area(device, "PulsantiGioca", page), {0.5f, 0.47f}, {440, 170});
    engine::ui::Button& classica = button(device, "LanciatoreConnect(false)", gioca, "Gioca: Classica",
                                          callOn(schermata, &PanelIniziale::LanciatoreConnect, false));
    inglese(*classica.gameObject().getComponentInChildren<engine::Text>(true), "Play: Classic");
    place(classica.gameObject(), {0.5f, 1.0f}, {440, 76}, {0, 0}, {0.5f, 1.0f});
    engine::ui::Button& falsetta = button(device, "LanciatoreConnect(true)", gioca, "Gioca: Falsetta",
                                          callOn(schermata, &PanelIniziale::LanciatoreConnect, true));
    inglese(*falsetta.gameObject().getComponentInChildren<engine::Text>(true), "Play: Falsetta");
    place(falsetta.gameObject(), {0.5f, 0.0f}, {440, 76}, {0, 0}, {0.5f, 0.0f});
    buildBotLevelSwitch(device, page);
    engine::Text& spiegazione =
        label(device, "Spiegazione", page,
              "Un avversario a caso della stessa modalità; se nessuno arriva entro 5 secondi gioca il computer.", 22.0f,
              colors::kDim);
    inglese(spiegazione, "A random opponent of the same mode; if nobody comes within 5 seconds the computer plays.");
    place(spiegazione.gameObject(), {0.5f, 0.30f}, {1100, 36});

    buildSkipAdsButton(device, page);
    buildLauncherSponsor(device, page);
    place(button(device, "AbilitaPannello(1)", page, "Classifica", callOn(schermata, &PanelIniziale::AbilitaPannello, 1),
                 Style::Secondary, 24.0f)
              .gameObject(),
          {1.0f, 1.0f}, {200, 56}, {-24, -24}, {1.0f, 1.0f});

    // The other pages, in a row at the bottom right, clear of the profile
    // widget at the bottom left.
    struct Voce {
        int pagina;
        const char* testo;
        float larghezza;
    };
    float destra = -24.0f;
    for (const Voce voce : {Voce{PanelIniziale::Impostazioni, "Impostazioni", 210.0f},
                            Voce{PanelIniziale::Personalizza, "Personalizza", 210.0f},
                            Voce{PanelIniziale::GiocaConAmici, "Gioca con un amico", 270.0f}}) {
        place(button(device, "AbilitaPannello(" + std::to_string(voce.pagina) + ")", page, voce.testo,
                     callOn(schermata, &PanelIniziale::AbilitaPannello, voce.pagina), Style::Secondary, 22.0f)
                  .gameObject(),
              {1.0f, 0.0f}, {voce.larghezza, 56}, {destra, 28}, {1.0f, 0.0f});
        destra -= voce.larghezza + 16.0f;
    }
    return page;
}

}  // namespace scopa
