// What the start screen shows over its pages: the connecting panel with its
// time-out watchdog and retry label, the short messages that fade by
// themselves (no connection, a deck not yet selectable, a notice), the
// messages that wait for an OK (removed for inactivity, friend not found),
// the download overlay and the quit confirmation.

#include "app/scenes/launcher_parts.h"
#include "app/scenes/ui_kit.h"
#include "engine/ui/canvas_group.h"
#include "online/launcher.h"
#include "online/panel_connettendomi.h"
#include "shell/panel_iniziale.h"
#include "shell/panel_no_connection.h"

namespace scopa {
namespace {

using namespace ui_kit;
using engine::TextAlign;

// A message that fades by itself, under the play buttons: a dialog while
// it shows, so what lies beneath is dimmed, the dim fading with it.
PanelNoConnection& fadingMessage(engine::Device& device, std::string name, engine::GameObject& canvas, std::string text,
                                 bool generic = false) {
    engine::GameObject& layer = dialog(device, std::move(name), canvas);
    auto& fader = layer.addComponent<engine::CanvasGroup>();
    engine::GameObject& box = place(panel(device, "Riquadro", layer), {0.5f, 0.28f}, {760, 80});
    engine::Text& line = paragraph(device, "Testo", box, std::move(text), 26.0f);
    rect(line.gameObject()).stretch(16.0f);
    auto& message = layer.addComponent<PanelNoConnection>();
    message.myc = &fader;
    message.Testo = &line;
    message.Generico = generic;
    layer.setActive(false);
    return message;
}

engine::GameObject& connectingPanel(const LauncherParts& parts) {
    engine::Device& device = parts.device;
    Launcher& launcher = parts.launcher;
    engine::GameObject& pannello = modal(device, "PannelloConnecting", parts.canvas, {560, 300});
    engine::GameObject& riquadro = *pannello.findChild("Riquadro");
    place(label(device, "Connettendomi", riquadro, "Connessione in corso...", 32.0f).gameObject(), {0.5f, 0.82f}, {520, 50});
    spinner(device, riquadro, {0.5f, 0.58f});
    engine::GameObject& riprova =
        place(label(device, "ScrittaRiprova", riquadro, "Nuovo tentativo tra poco...", 22.0f, colors::kDim).gameObject(),
              {0.5f, 0.36f}, {520, 32});
    riprova.setActive(false);
    launcher.ScrittaRiprova = &riprova;
    engine::Ref<engine::GameObject> pannelloRef(&pannello);
    engine::Ref<Launcher> launcherRef(&launcher);
    // The connecting panel's exit: back to the menu, with nothing left open.
    launcher.BottoneEsci = [pannelloRef, launcherRef] {
        if (pannelloRef) pannelloRef->setActive(false);
        if (launcherRef) launcherRef->Disconnect();
    };
    place(button(device, "BottoneEsci", riquadro, "Annulla",
                 [launcherRef] {
                     if (launcherRef && launcherRef->BottoneEsci) launcherRef->BottoneEsci();
                 },
                 Style::Secondary)
              .gameObject(),
          {0.5f, 0.16f}, {220, 56});
    pannello.addComponent<PanelConnettendomi>();
    pannello.setActive(false);
    return pannello;
}

void quitDialog(const LauncherParts& parts) {
    engine::Device& device = parts.device;
    engine::GameObject& esci = messageDialog(device, "PannelloQuit", parts.canvas, "Vuoi uscire dal gioco?", "");
    engine::GameObject& riquadro = *esci.findChild("Riquadro");
    engine::Ref<PanelIniziale> schermata(&parts.schermata);
    place(button(device, "CloseApp", riquadro, "Esci", callOn(schermata, &PanelIniziale::CloseApp), Style::Danger)
              .gameObject(),
          {0.32f, 0.22f}, {200, 56});
    place(button(device, "ChiudiPannelloQuit", riquadro, "Resta", callOn(schermata, &PanelIniziale::ChiudiPannelloQuit),
                 Style::Secondary)
              .gameObject(),
          {0.68f, 0.22f}, {200, 56});
    parts.schermata.PannelloQuit = &esci;
}

// The spinner, and under it a bar that fills as the archive arrives (when
// its length is known) and the megabytes so far.
engine::GameObject& downloadOverlay(const LauncherParts& parts) {
    engine::Device& device = parts.device;
    engine::GameObject& overlay =
        messageDialog(device, "PannelloDownload", parts.canvas, "Download del mazzo in corso...", "", {560, 300});
    engine::GameObject& riquadro = *overlay.findChild("Riquadro");
    spinner(device, riquadro, {0.5f, 0.47f});
    engine::GameObject& binario = place(panel(device, "BinarioDownload", riquadro, {0.0f, 0.0f, 0.0f, 0.45f}, false),
                                        {0.5f, 0.25f}, {440, 22});
    engine::GameObject& barra = stretch(area(device, "BarraDownload", binario), 3.0f);
    auto& riempimento = barra.addComponent<engine::ui::Image>();
    riempimento.fill = engine::ui::Image::Fill::Horizontal;
    riempimento.color = colors::kGold;
    riempimento.raycastTarget = false;
    parts.schermata.BarraDownload = &riempimento;
    engine::Text& testo = label(device, "TestoDownload", riquadro, "", 22.0f, colors::kDim);
    place(testo.gameObject(), {0.5f, 0.12f}, {440, 30});
    parts.schermata.TestoDownload = &testo;
    return overlay;
}

}  // namespace

void buildLauncherDialogs(const LauncherParts& parts) {
    engine::Device& device = parts.device;
    PanelIniziale& schermata = parts.schermata;
    engine::GameObject& connessione = connectingPanel(parts);
    schermata.PannelloConnecting = &connessione;

    schermata.PannelloDisconnessoInattivita =
        &messageDialog(device, "PannelloDisconnessoInattivita", parts.canvas,
                       "Sei uscito dalla partita: non hai giocato per troppo tempo.");
    parts.launcher.ErroreAmici = &messageDialog(device, "ErroreAmici", parts.canvas,
                                                "Amico non trovato: non è in gioco o non ha creato una partita.");
    schermata.PannelloDownload = &downloadOverlay(parts);

    PanelNoConnection& nessunaRete = fadingMessage(device, "PannelloNoConnection", parts.canvas,
                                                   "Nessuna connessione. Controlla la rete e riprova.");
    schermata.PannelloNoConnection = &nessunaRete.gameObject();
    connessione.getComponent<PanelConnettendomi>()->PanelNoConnessione = &nessunaRete.gameObject();
    schermata.PannelloNonSelezionabile =
        &fadingMessage(device, "PannelloNonSelezionabile", parts.canvas, "Questo mazzo non è ancora scaricato.")
             .gameObject();
    schermata.notice = &fadingMessage(device, "Avviso", parts.canvas, "", true);

    quitDialog(parts);
}

}  // namespace scopa
