#include "shell/panel_iniziale.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>

#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/idle.h"
#include "engine/input/input.h"
#include "engine/ui/modal.h"
#include "online/disconnection_reason.h"
#include "online/launcher.h"
#include "online/pref_keys.h"
#include "online/scene_names.h"
#include "online/text_case.h"
#include "rules/match_setup.h"
#include "shell/panel_no_connection.h"
#include "shell/shell_ports.h"
#include "shell/sound_and_vibration_manager.h"

namespace scopa {
namespace {

struct PanelInizialeStatics {
    engine::Ref<PanelIniziale> Instance;
};

enum StatoAmico : int { Casuale = 0, Ospitante = 1, Ospite = 2 };

void setActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (object) object->setActive(active);
}

bool shown(const engine::Ref<engine::GameObject>& object) { return object && object->activeInHierarchy(); }

// A fading message shown again from the start, even while it is still fading.
void mostraDaCapo(const engine::Ref<engine::GameObject>& message) {
    if (!message) return;
    message->setActive(false);
    message->setActive(true);
}

// "1,2 MB di 3,4 MB", or what has come while the length is unknown.
std::string testoProgresso(const engine::WebProgress& progress) {
    const auto megabytes = [](std::uint64_t bytes) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
        std::string shown = text;
        std::replace(shown.begin(), shown.end(), '.', ',');
        return shown;
    };
    if (progress.total) return megabytes(progress.received) + " di " + megabytes(*progress.total);
    return progress.received > 0 ? megabytes(progress.received) + " ricevuti" : std::string();
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

PanelIniziale* PanelIniziale::Instance(engine::Device& device) {
    return device.statics<PanelInizialeStatics>().Instance.get();
}

MotivoDisconnessione PanelIniziale::motivoMostrato() const {
    if (shown(PannelloDisconnessoInattivita)) return MotivoDisconnessione::Inattivita;
    if (shown(PannelloNoConnection)) return MotivoDisconnessione::ConnessionePersa;
    return MotivoDisconnessione::Nessuno;
}

void PanelIniziale::Awake() { device().statics<PanelInizialeStatics>().Instance = this; }

void PanelIniziale::OnDestroy() {
    auto& statics = device().statics<PanelInizialeStatics>();
    if (statics.Instance.get() == this) statics.Instance = nullptr;
}

void PanelIniziale::OnEnable() {
    device().statics<DeckPorts>().schermata = this;
    engine::Ref<PanelIniziale> self(this);
    device().facts().onCloseRequest = [self] {
        if (self) self->chiusuraFinestra();
    };
}

void PanelIniziale::OnDisable() {
    device().facts().onCloseRequest = nullptr;
    StartScreenPort*& port = device().statics<DeckPorts>().schermata;
    if (port == this) port = nullptr;
}

// The start of the launcher scene: the instance is set on creation (Awake);
// then, once the scene's references are in place, the privacy consent, the
// day of play and the review request, the reason the last match ended, and
// the new match the last one asked for, in that order.
void PanelIniziale::Start() {
    if (device().prefs().getInt(kPrivacyKey, 0) == 0) AbilitaPannello(Privacy);
    contaGiornoDiGioco();
    mostraMotivoDisconnessione();
    riavvioAutomatico();
    // Opening on the main page is the main page opening: with ads, the
    // banner comes back (it went when the last match was looked for),
    // unless a match is being looked for again already.
    if (statoatuale == Principale && !shown(PannelloConnecting)) {
        if (BannerPort* port = device().statics<ShellPorts>().banner) port->ShowBanner();
    }
}

// The review counter compares the day of the month only, so the 5th of two
// months in a row counts once.
void PanelIniziale::contaGiornoDiGioco() {
    engine::Prefs& prefs = device().prefs();
    PlaysDays = prefs.getInt(kPlaysDaysKey, 0);
    if (PlaysDays < 0) return;
    const int oggi = device().facts().today().day;
    if (prefs.getInt(kLastDayKey, 0) != oggi) {
        ++PlaysDays;
        prefs.setInt(kPlaysDaysKey, PlaysDays);
        prefs.setInt(kLastDayKey, oggi);
        prefs.save();
    }
    // The consent comes first: a review request over the privacy page would
    // lead to the main page without it.
    if (PlaysDays > kGiorniPrimaDellaRecensione && !shown(PannelloPrivacyIniziale)) AbilitaPannello(Recensione);
}

void PanelIniziale::mostraMotivoDisconnessione() {
    engine::Prefs& prefs = device().prefs();
    const auto motivo = static_cast<MotivoDisconnessione>(prefs.getInt(kDisconnessioneConnessioneKey, 0));
    if (motivo == MotivoDisconnessione::Inattivita) {
        setActive(PannelloDisconnessoInattivita, true);
    } else if (motivo == MotivoDisconnessione::ConnessionePersa) {
        ActivatePanelNoConnection();
    } else {
        return;
    }
    SalvaMotivoDisconnessione(device(), MotivoDisconnessione::Nessuno);
}

// The table's new-opponent action left the match asking for another one, in
// the mode last played, which survives in IsScopaFalsetta.
void PanelIniziale::riavvioAutomatico() {
    engine::Prefs& prefs = device().prefs();
    if (prefs.getInt(kAutoRestartKey, 0) != 1) return;
    MatchSetup& setup = device().statics<MatchSetup>();
    setup.PlayWithFriendRoom.clear();
    setup.PlayFriendState = Casuale;
    prefs.setInt(kAutoRestartKey, 0);
    prefs.save();
    setActive(PannelloConnecting, true);
    StartCoroutine(RiavvioAutomatico());
}

engine::Coroutine PanelIniziale::RiavvioAutomatico() {
    co_await engine::WaitSeconds{kAttesaRiavvio};
    ActivateConnecting();
}

void PanelIniziale::Update() {
    if (!engine::Input::of(device()).keyDown(engine::Key::Escape)) return;
    if (shown(PannelloPrivacyIniziale) || engine::ui::Modal::backKeyTaken(device())) return;
    suonoClick();
    if (statoatuale != Principale) {
        AbilitaPannello(Principale);
    } else if (PannelloQuit) {
        PannelloQuit->setActive(!PannelloQuit->activeSelf());
    }
}

double PanelIniziale::updateIdleUntil(double) const {
    return engine::Input::of(device()).quiet() ? engine::kNoWork : engine::kNextFrame;
}

void PanelIniziale::chiusuraFinestra() {
    if (shown(PannelloQuit)) {
        CloseApp();
    } else {
        setActive(PannelloQuit, true);
    }
}

void PanelIniziale::suonoClick() {
    if (SoundAndVibrationManager* suoni = SoundAndVibrationManager::Instance(device())) suoni->PlayAudio(0);
}

void PanelIniziale::nascondiBanner() {
    if (BannerPort* port = device().statics<ShellPorts>().banner) port->HideBanner();
}

void PanelIniziale::LanciatoreConnect(bool falsetta) {
    MatchSetup& setup = device().statics<MatchSetup>();
    setup.PlayFriendState = Casuale;
    setup.PlayWithFriendRoom.clear();
    ActualLaciatoreConnect(falsetta);
}

void PanelIniziale::LanciatoreFriendConnect(bool iscreating) {
    const std::string codice = maiuscolo(trimmed(InputNomeStanza ? InputNomeStanza->text() : ""));
    // Nobody can be found by an empty code: say so rather than search.
    if (!iscreating && codice.empty()) {
        if (notice) notice->Int("Scrivi il codice del tuo amico");
        return;
    }
    MatchSetup& setup = device().statics<MatchSetup>();
    setup.PlayFriendState = iscreating ? Ospitante : Ospite;
    setup.PlayWithFriendRoom = codice;
    ActualLaciatoreConnect(CheckBox && CheckBox->isOn());
}

void PanelIniziale::ActualLaciatoreConnect(bool falsetta) {
    if (ThereIsNOConnection(device())) return;
    device().statics<MatchSetup>().IsScopaFalsetta = falsetta;
    connetti();
}

void PanelIniziale::ActivateConnecting() {
    // The new match asked for by the table shows the connecting panel a
    // second ahead; with no network nothing connects, so it gives way to
    // the message rather than spin for ever.
    if (ThereIsNOConnection(device())) {
        setActive(PannelloConnecting, false);
        return;
    }
    connetti();
}

void PanelIniziale::connetti() {
    setActive(PannelloConnecting, true);
    Launcher* launcher = Lanciatore ? Lanciatore.get() : Launcher::Instance(device());
    if (launcher) {
        launcher->Connect();
    } else {
        device().log().error("no launcher in the scene to connect with");
    }
    nascondiBanner();
}

bool PanelIniziale::esistePagina(int pagina) const {
    return pagina >= 0 && static_cast<std::size_t>(pagina) < PannelliMenu.size() &&
           PannelliMenu[static_cast<std::size_t>(pagina)];
}

void PanelIniziale::mostraSolo(int pagina) {
    for (const auto& altra : PannelliMenu) setActive(altra, false);
    PannelliMenu[static_cast<std::size_t>(pagina)]->setActive(true);
}

void PanelIniziale::AbilitaPannello(int idx) {
    if (!esistePagina(idx)) {
        device().log().warning("AbilitaPannello: no page " + std::to_string(idx));
        return;
    }
    // A page refused for the missing network leaves the screen as it was,
    // banner included.
    if (idx == Classifica && ThereIsNOConnection(device())) return;
    // With ads, the main page brings the banner back and any other page
    // takes it away.
    if (BannerPort* port = device().statics<ShellPorts>().banner) {
        if (idx == Principale) {
            port->ShowBanner();
            statoatuale = Principale;
            mostraSolo(idx);
            return;
        }
        port->HideBanner();
    }
    statoatuale = idx;
    if (idx == GiocaConAmici || idx == Impostazioni) {
        PannelliMenu[static_cast<std::size_t>(idx)]->setActive(true);
        return;
    }
    mostraSolo(idx);
}

void PanelIniziale::ConfirmPrivacy() {
    device().prefs().setInt(kPrivacyKey, 1);
    device().prefs().save();
    AbilitaPannello(Principale);
}

void PanelIniziale::RecensisciDopo() {
    PlaysDays = 0;
    device().prefs().setInt(kPlaysDaysKey, 0);
    device().prefs().save();
    AbilitaPannello(Principale);
}

void PanelIniziale::NonMostrarePiu() {
    PlaysDays = 0;
    device().prefs().setInt(kPlaysDaysKey, -1);
    device().prefs().save();
    AbilitaPannello(Principale);
}

// A player who erases the data expects a fresh start: every preference of
// every part of the game goes, and so does the sign-in. Downloaded decks are
// files of their own and stay.
void PanelIniziale::CancellaDatiERiavvia() {
    device().prefs().deleteAll();
    device().prefs().save();
    if (signOut) signOut();
    device().log().info("data reset: every preference deleted, signed out");
    StartCoroutine(Riavvia());
}

engine::Coroutine PanelIniziale::Riavvia() { co_await LoadYourAsyncScene(device(), kLauncherScene); }

void PanelIniziale::CloseApp() { device().facts().quit(); }

void PanelIniziale::ChiudiPannelloQuit() { setActive(PannelloQuit, false); }

void PanelIniziale::SetStateDownload(bool state) {
    if (state) ProgressoDownload({});
    setActive(PannelloDownload, state);
}

void PanelIniziale::ProgressoDownload(const engine::WebProgress& progress) {
    if (BarraDownload) {
        engine::GameObject& barra = BarraDownload->gameObject();
        (barra.parent() ? *barra.parent() : barra).setActive(progress.total.has_value());
        BarraDownload->setFillAmount(static_cast<float>(progress.fraction()));
    }
    if (TestoDownload) TestoDownload->text = testoProgresso(progress);
}

void PanelIniziale::DownloadNonRiuscito(const std::string& messaggio) {
    SetStateDownload(false);
    if (notice) notice->Int(messaggio);
}

void PanelIniziale::MostraNonSelezionabile() { mostraDaCapo(PannelloNonSelezionabile); }

void PanelIniziale::ActivatePanelNoConnection() { mostraDaCapo(PannelloNoConnection); }

bool PanelIniziale::ThereIsNOConnection(engine::Device& device) {
    if (device.facts().isNetworkReachable()) return false;
    if (PanelIniziale* schermata = Instance(device)) {
        schermata->ActivatePanelNoConnection();
    } else {
        device.log().info("no network connection");
    }
    return true;
}

engine::Coroutine PanelIniziale::LoadYourAsyncScene(engine::Device& device, std::string name) {
    // The frame keeps the progress alive and the wait only looks at it: a
    // wait whose predicate owns what it captures is freed twice when the
    // sequence is stopped mid-wait, under GCC 12 (not under clang), and the
    // scene load this waits for stops it.
    const auto caricamento = device.scenes().loadAsync(name);
    const engine::AsyncLoad& stato = *caricamento;
    co_await engine::WaitUntil{[&stato] { return stato.isDone(); }};
}

}  // namespace scopa
