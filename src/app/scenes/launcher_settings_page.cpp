// The settings page, over the page beneath: one row per setting (the two
// switches of sound effects and vibration first, then that of the usage
// statistics), the privacy link, the data reset with its confirmation, and
// the version label, which hides the installer diagnostic.

#include <array>
#include <string>

#include "app/scenes/colonna_righe.h"
#include "app/scenes/launcher_parts.h"
#include "app/scenes/ui_kit.h"
#include "shell/analytics_switch.h"
#include "shell/open_links.h"
#include "shell/pannello_info.h"
#include "shell/panel_iniziale.h"
#include "shell/scroll_manager.h"
#include "shell/shell_links.h"
#include "shell/show_installer_name.h"

namespace scopa {
namespace {

using namespace ui_kit;
using engine::TextAlign;

constexpr float kAltezzaRiga = 64.0f;

// Closes a dialog of the page whenever the page goes, so that it never
// comes back open with the page.
class ChiudeConLaPagina : public engine::Component {
public:
    engine::Ref<engine::GameObject> dialogo;
    void OnDisable() override {
        if (dialogo) dialogo->setActive(false);
    }
};

// The page's rows, stacked from the top: each a caption at the left and its
// control at the right. A new setting is one more row.
class RigheImpostazioni {
public:
    RigheImpostazioni(engine::Device& device, engine::GameObject& colonna) : device_(device), colonna_(colonna) {}

    // The row's area for its control, right of the caption.
    engine::GameObject& aggiungi(std::string nome, std::string didascalia) {
        engine::GameObject& riga = area(device_, std::move(nome), colonna_);
        place(label(device_, "Didascalia", riga, std::move(didascalia), 26.0f, colors::kLight, TextAlign::Left)
                  .gameObject(),
              {0.0f, 0.5f}, {300, kAltezzaRiga}, {0, 0}, {0.0f, 0.5f});
        engine::GameObject& controllo = area(device_, "Controllo", riga);
        rect(controllo).span({0.0f, 0.0f}, {1.0f, 1.0f}, {320, 6}, {0, 6});
        return controllo;
    }

private:
    engine::Device& device_;
    engine::GameObject& colonna_;
};

// The parts of a two-position switch of the page: its slider at the left
// of the row's control, and the labels of its two states beside it.
struct Interruttore {
    engine::ui::Slider& slider;
    std::array<engine::Ref<engine::GameObject>, 2> scritte;
};

Interruttore interruttore(engine::Device& device, engine::GameObject& controllo, std::string nome, const char* acceso,
                          const char* spento) {
    engine::ui::Slider& slider = switchSlider(device, std::move(nome), controllo);
    place(slider.gameObject(), {0.0f, 0.5f}, {110, 40}, {0, 0}, {0.0f, 0.5f});
    Interruttore parti{slider, {}};
    const char* testi[] = {acceso, spento};
    for (int i = 0; i < 2; ++i) {
        engine::Text& scritta = label(device, i == 0 ? "Acceso" : "Spento", controllo, testi[i], 24.0f,
                                      i == 0 ? colors::kLight : colors::kDim, TextAlign::Left);
        place(scritta.gameObject(), {0.0f, 0.5f}, {220, 40}, {130, 0}, {0.0f, 0.5f});
        parti.scritte[static_cast<std::size_t>(i)] = &scritta.gameObject();
    }
    return parti;
}

constexpr std::array<engine::Color, 2> kColoriInterruttore{colors::kGreen, engine::Color{0.45f, 0.45f, 0.43f, 1.0f}};

// A switch of a stored setting of the sound manager: 0 on, 1 off.
void interruttoreSuono(engine::Device& device, engine::GameObject& controllo, int idScroll, const char* acceso,
                       const char* spento) {
    Interruttore parti = interruttore(device, controllo, idScroll == 0 ? "Suono" : "Vibrazione", acceso, spento);
    auto& scroll = parti.slider.gameObject().addComponent<ScrollManager>();
    scroll.IdScroll = idScroll;
    scroll.ImmagineSelettore = parti.slider.gameObject().getComponent<engine::ui::Image>();
    scroll.ColoriImmagineSelettore = kColoriInterruttore;
    scroll.ScritteOnOf = parti.scritte;
    engine::Ref<ScrollManager> scrollRef(&scroll);
    parti.slider.onValueChanged.addListener([scrollRef](float) {
        if (scrollRef) scrollRef->ChangedValue();
    });
}

// The usage statistics' switch.
void interruttoreStatistiche(engine::Device& device, engine::GameObject& controllo) {
    Interruttore parti = interruttore(device, controllo, "Statistiche", "Inviate", "Non inviate");
    auto& statistiche = parti.slider.gameObject().addComponent<AnalyticsSwitch>();
    statistiche.track = parti.slider.gameObject().getComponent<engine::ui::Image>();
    statistiche.colours = kColoriInterruttore;
    statistiche.labels = parti.scritte;
    engine::Ref<AnalyticsSwitch> statisticheRef(&statistiche);
    parti.slider.onValueChanged.addListener([statisticheRef](float) {
        if (statisticheRef) statisticheRef->ChangedValue();
    });
}

engine::GameObject& confermaCancellazione(const LauncherParts& parts, engine::GameObject& pagina) {
    engine::Device& device = parts.device;
    engine::GameObject& dialogo =
        messageDialog(device, "PannelloCancellaDati", pagina,
                      "Cancellare tutti i dati? Impostazioni, nome, punti e accesso vanno persi; i mazzi scaricati restano.",
                      "", {680, 300});
    engine::GameObject& riquadro = *dialogo.findChild("Riquadro");
    place(button(device, "CancellaDatiERiavvia", riquadro, "Cancella tutto",
                 callOn(engine::Ref<PanelIniziale>(&parts.schermata), &PanelIniziale::CancellaDatiERiavvia), Style::Danger)
              .gameObject(),
          {0.3f, 0.2f}, {250, 56});
    place(button(device, "Annulla", riquadro, "Annulla",
                 callOn(engine::Ref<engine::GameObject>(&dialogo), &engine::GameObject::setActive, false), Style::Secondary)
              .gameObject(),
          {0.7f, 0.2f}, {200, 56});
    pagina.addComponent<ChiudeConLaPagina>().dialogo = &dialogo;
    return dialogo;
}

// The version at the bottom left of the page. Held down for 30 s, it also
// says how the game was installed, on the line above.
void versione(engine::Device& device, engine::GameObject& riquadro) {
    engine::Text& etichetta = label(device, "PannelloInfo", riquadro, "", 18.0f, colors::kDim, TextAlign::Left);
    place(etichetta.gameObject(), {0.0f, 0.0f}, {260, 30}, {28, 22}, {0.0f, 0.0f});
    etichetta.gameObject().addComponent<PannelloInfo>();
    etichetta.raycastTarget = true;
    auto& tieni = etichetta.gameObject().addComponent<engine::ui::PressArea>();
    auto& diagnosi = etichetta.gameObject().addComponent<ShowInstallerName>();
    engine::Text& installazione = label(device, "NomeInstallatore", riquadro, "", 16.0f, colors::kDim, TextAlign::Left);
    place(installazione.gameObject(), {0.0f, 0.0f}, {720, 26}, {28, 52}, {0.0f, 0.0f});
    installazione.gameObject().setActive(false);
    diagnosi.label = &installazione;
    diagnosi.target = &installazione.gameObject();
    engine::Ref<ShowInstallerName> diagnosiRef(&diagnosi);
    tieni.onPress.addListener(callOn(diagnosiRef, &ShowInstallerName::OnButtonPressed));
    tieni.onRelease.addListener(callOn(diagnosiRef, &ShowInstallerName::OnButtonReleased));
}

}  // namespace

engine::GameObject& buildSettingsPage(const LauncherParts& parts) {
    engine::Device& device = parts.device;
    engine::Ref<PanelIniziale> schermata(&parts.schermata);
    engine::GameObject& page = modal(device, "PannelliMenu[4]", parts.canvas, {780, 560});
    // Hidden before its switches are made: each takes its setting when shown.
    page.setActive(false);
    engine::GameObject& riquadro = *page.findChild("Riquadro");
    place(label(device, "Titolo", riquadro, "Impostazioni", 40.0f, colors::kGold, TextAlign::Center, true).gameObject(),
          {0.5f, 0.91f}, {700, 56});

    engine::GameObject& colonna = area(device, "Righe", riquadro);
    rect(colonna).span({0.0f, 0.0f}, {1.0f, 1.0f}, {48, 100}, {48, 110});
    auto& impila = colonna.addComponent<ColonnaRighe>();
    impila.rowHeight = kAltezzaRiga;
    impila.gap = 8.0f;
    RigheImpostazioni righe(device, colonna);

    interruttoreSuono(device, righe.aggiungi("RigaSuono", "Effetti sonori"), 0, "Attivi", "Disattivati");
    interruttoreSuono(device, righe.aggiungi("RigaVibrazione", "Vibrazione"), 1, "Attiva", "Disattivata");
    interruttoreStatistiche(device, righe.aggiungi("RigaStatistiche", "Statistiche d'uso"));

    engine::GameObject& dati = righe.aggiungi("RigaDati", "I tuoi dati");
    engine::GameObject& conferma = confermaCancellazione(parts, page);
    place(button(device, "CancellaDati", dati, "Cancella i dati",
                 callOn(engine::Ref<engine::GameObject>(&conferma), &engine::GameObject::setActive, true), Style::Danger,
                 22.0f)
              .gameObject(),
          {0.0f, 0.5f}, {210, 52}, {0, 0}, {0.0f, 0.5f});
    const std::string& privacy = device.statics<ShellLinks>().privacyUrl;
    if (!privacy.empty()) {
        auto& link = page.addComponent<OpenLinks>();
        place(button(device, "OpenExternalUrl(privacy)", dati, "Privacy",
                     callOn(engine::Ref<OpenLinks>(&link), &OpenLinks::OpenExternalUrl, privacy), Style::Secondary, 22.0f)
                  .gameObject(),
              {0.0f, 0.5f}, {160, 52}, {226, 0}, {0.0f, 0.5f});
    }

    versione(device, riquadro);
    place(button(device, "AbilitaPannello(0)", riquadro, "Chiudi", callOn(schermata, &PanelIniziale::AbilitaPannello, 0),
                 Style::Secondary, 22.0f)
              .gameObject(),
          {1.0f, 0.0f}, {180, 52}, {-28, 22}, {1.0f, 0.0f});
    return page;
}

}  // namespace scopa
