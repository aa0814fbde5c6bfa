#pragma once

#include <functional>
#include <string>
#include <vector>

#include "decks/start_screen_port.h"
#include "engine/component.h"
#include "engine/coroutine.h"
#include "engine/ref.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "online/disconnection_reason.h"

namespace engine {
class Device;
class GameObject;
}  // namespace engine

namespace scopa {

class Launcher;
class PanelNoConnection;

inline constexpr const char* kPrivacyKey = "Privacy";
inline constexpr const char* kPlaysDaysKey = "PlaysDays";
inline constexpr const char* kLastDayKey = "LastDay";

// The start screen's controller, in the launcher scene: the menu pages and
// the switch between them, the privacy consent on first use, the review
// request after a few days of play, the message saying why the last match
// ended, the new random match that the table's new-opponent action asks for,
// the play buttons, the back key and the window's close button, and the
// data reset. Every panel it shows is set in the scene. The deck download
// and the customisation panel reach it, while it is live, as their start
// screen (StartScreenPort).
class PanelIniziale : public engine::Component, public StartScreenPort {
public:
    // The menu pages with a fixed role: 0 the main page (the only one with
    // the banner ad), 1 a page that needs the network, 2 and 4 shown on top
    // of the page beneath without hiding it, 5 the privacy consent, 6 the
    // review request.
    enum Pagina : int { Principale = 0, Classifica = 1, GiocaConAmici = 2, Personalizza = 3, Impostazioni = 4,
                        Privacy = 5, Recensione = 6 };
    // Days of play after which the review request shows.
    static constexpr int kGiorniPrimaDellaRecensione = 3;
    static constexpr double kAttesaRiavvio = 1.0;

    engine::Ref<Launcher> Lanciatore;
    engine::Ref<engine::GameObject> PannelloPrivacyIniziale;
    engine::Ref<engine::GameObject> PannelloDownload;
    // On the download overlay: the filling part of a bar, whose track is its
    // parent object, that fills as the archive arrives (the whole bar shows
    // only when the server says how long the archive is), and the bytes so far.
    engine::Ref<engine::ui::Image> BarraDownload;
    engine::Ref<engine::Text> TestoDownload;
    engine::Ref<engine::GameObject> PannelloNonSelezionabile;
    std::vector<engine::Ref<engine::GameObject>> PannelliMenu;
    engine::Ref<engine::GameObject> PannelloQuit;
    engine::Ref<engine::GameObject> PannelloNoConnection;
    engine::Ref<engine::GameObject> PannelloDisconnessoInattivita;
    engine::Ref<engine::GameObject> PannelloGiocaConAmici;
    engine::Ref<engine::ui::InputField> InputNomeStanza;
    engine::Ref<engine::ui::Toggle> CheckBox;
    engine::Ref<engine::GameObject> PannelloConnecting;
    int PlaysDays = 0;
    int statoatuale = Principale;

    // A short message that fades by itself, for what the player did wrong
    // (a friend code left empty).
    engine::Ref<PanelNoConnection> notice;
    // Signs the player out of the social network and the player services,
    // for the data reset; set in the scene, since those live above the shell.
    std::function<void()> signOut;

    static PanelIniziale* Instance(engine::Device& device);

    // The reason for the last match's end that the screen is showing, as it
    // was stored (the stored one is cleared once shown); Nessuno when it
    // shows none.
    MotivoDisconnessione motivoMostrato() const;

    // The start of the launcher scene (see the .cpp for its steps).
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // The back key.
    void Update() override;
    // Update only answers the back key.
    double updateIdleUntil(double frameStep) const override;

    void LanciatoreConnect(bool falsetta);
    void LanciatoreFriendConnect(bool iscreating);
    void ActualLaciatoreConnect(bool falsetta);
    void ActivateConnecting();
    void AbilitaPannello(int idx) override;
    void ConfirmPrivacy();
    void RecensisciDopo();
    void NonMostrarePiu();
    void CancellaDatiERiavvia();
    void CloseApp();
    void ChiudiPannelloQuit();
    void SetStateDownload(bool state) override;
    void ActivatePanelNoConnection();
    void ProgressoDownload(const engine::WebProgress& progress) override;
    void DownloadNonRiuscito(const std::string& messaggio) override;
    void MostraNonSelezionabile() override;

    // True, after showing the start screen's no-connection message when
    // there is one, when the device has no network at all.
    static bool ThereIsNOConnection(engine::Device& device);
    bool ThereIsNOConnection() override { return ThereIsNOConnection(device()); }
    // Loads the named scene in the background and waits, a frame at a
    // time, until it is in. For a component to run as its own sequence.
    static engine::Coroutine LoadYourAsyncScene(engine::Device& device, std::string name);

private:
    engine::Coroutine RiavvioAutomatico();
    engine::Coroutine Riavvia();
    void contaGiornoDiGioco();
    void mostraMotivoDisconnessione();
    void riavvioAutomatico();
    bool esistePagina(int pagina) const;
    // Hides every page, then shows this one.
    void mostraSolo(int pagina);
    // The window's close button: the quit confirmation, or quitting when it
    // is already open.
    void chiusuraFinestra();
    void suonoClick();
    // The connecting panel, matchmaking, the banner away.
    void connetti();
    void nascondiBanner();
};

}  // namespace scopa
