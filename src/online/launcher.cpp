#include "online/launcher.h"

#include <algorithm>

#include "engine/asset_caches.h"
#include "engine/device.h"
#include "match/match_hooks.h"
#include "net/room_client.h"
#include "rules/deck_choice.h"
#include "rules/match_setup.h"
#include "online/pref_keys.h"
#include "online/scene_names.h"
#include "online/text_case.h"
#include "scoring/running_total.h"

namespace scopa {
namespace {

constexpr const char* kLettere = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr int kNumeroLettere = 26;

enum StatoAmico : int { Casuale = 0, Ospitante = 1, Ospite = 2 };

}  // namespace

std::string versionTagFor(const std::string& gameVersion, const MatchSetup& setup) {
    if (setup.PlayFriendState != Casuale) return gameVersion + "Friend";
    return gameVersion + (setup.IsScopaFalsetta ? "Falsetta" : "Classica");
}

Launcher* Launcher::Instance(engine::Device& device) { return device.statics<LauncherStatics>().Instance.get(); }

StatoConnessione& Launcher::ConnectingToServer(engine::Device& device) {
    return device.statics<LauncherStatics>().ConnectingToServer;
}

void Launcher::Awake() {
    device().statics<LauncherStatics>().Instance = this;
    net::roomClient(device()).setAutomaticallySyncScene(true);
}

void Launcher::OnDisable() {
    for (; matchmakingEventsWaiting_ > 0; --matchmakingEventsWaiting_) logMatchmakingEvent();
}

void Launcher::Connect() {
    if (isActiveAndEnabled()) {
        ++matchmakingEventsWaiting_;
        StartCoroutine(DelayMatchmakingEvent());
    } else {
        logMatchmakingEvent();
    }
    // Every match starts from a fresh connection: what the last one loaded
    // or downloaded is let go of first.
    engine::AssetCaches& caches = device().statics<engine::AssetCaches>();
    caches.ClearCache();
    caches.UnloadUnusedAssets();
    MatchSetup& setup = device().statics<MatchSetup>();
    StatoConnessione& stato = ConnectingToServer(device());
    stato = StatoConnessione::Inattivo;
    setup.IsFakeMatch = false;
    setup.IsClientReady = false;
    setup.isMasterReady = false;
    const std::string tag = versionTagFor(gameVersion, setup);
    if (feedbackText) feedbackText->text.clear();
    isConnecting = true;

    net::RoomClient& client = net::roomClient(device());
    if (client.isConnectedAndReady()) {
        if (client.inLobby()) {
            AzioniConnessioneAvvenutaOk();
            stato = StatoConnessione::Richiesta;
        } else {
            StartCoroutine(DelayJoin());
        }
        return;
    }
    stato = StatoConnessione::Richiesta;
    const std::string nome = device().prefs().getString(kNomeFittizioKey, "");
    client.connect(tag, maiuscolo(nome), nome);
}

engine::Coroutine Launcher::DelayMatchmakingEvent() {
    co_await engine::WaitSeconds{0.1};
    if (matchmakingEventsWaiting_ == 0) co_return;
    --matchmakingEventsWaiting_;
    logMatchmakingEvent();
}

// STRT_BG_<background>_MZ_<deck>, and _LOGGED for a player who logged in.
void Launcher::logMatchmakingEvent() {
    const engine::Prefs& prefs = device().prefs();
    std::string evento = "STRT_BG_" + std::to_string(prefs.getInt(kSfondoSelezionatoKey, kSfondoPredefinito)) + "_MZ_" +
                         std::to_string(prefs.getInt(kMazzoSelezionatoKey, kMazzoPredefinito));
    if (prefs.hasKey(kNomeUtenteKey)) evento += "_LOGGED";
    if (const auto& log = device().statics<MatchHooks>().LogEvent) log(evento);
}

engine::Coroutine Launcher::DelayJoin() {
    co_await engine::NextFrame{};
    ConnectingToServer(device()) = StatoConnessione::Inattivo;
    if (ScrittaRiprova) ScrittaRiprova->setActive(true);
    net::roomClient(device()).disconnect();
    co_await engine::WaitSeconds{kSecondiPrimaDelNuovoTentativo};
    ConnectingToServer(device()) = StatoConnessione::Richiesta;
    Connect();
}

void Launcher::AzioniConnessioneAvvenutaOk() {
    net::RoomClient& client = net::roomClient(device());
    if (device().statics<MatchSetup>().PlayFriendState == Casuale) {
        client.joinRandomRoom();
    } else if (client.inLobby()) {
        // The service would refuse a second join, and no joined-lobby
        // callback would ever come: take the lobby step now.
        OnJoinedLobby();
    } else {
        client.joinLobby();
    }
}

bool Launcher::FindFriends(const std::string& friendsUserIds) {
    return net::roomClient(device()).findFriends({maiuscolo(friendsUserIds)});
}

std::string Launcher::RandomString(int length) {
    std::string text;
    for (int i = 0; i < length; ++i) text += kLettere[device().random().range(0, kNumeroLettere)];
    return text;
}

void Launcher::Disconnect() { net::roomClient(device()).disconnect(); }

void Launcher::OnConnectedToMaster() {
    annota("connected to master");
    if (isConnecting) AzioniConnessioneAvvenutaOk();
}

void Launcher::OnJoinRandomFailed(short code, std::string message) {
    annota("no random room (" + std::to_string(code) + " " + message + "), creating one");
    // The scene may ask for more, but the table seats two: a third player
    // let in before the first deal closes the room would sit there with
    // nobody dealing.
    const int posti = maxPlayersPerRoom > 0 ? std::min(maxPlayersPerRoom, kGiocatoriAlTavolo) : kGiocatoriAlTavolo;
    net::roomClient(device()).createRoom(
        std::nullopt, net::RoomOptions{posti, kTempoVitaGiocatoreMs, /*isVisible=*/true, /*isOpen=*/true});
}

void Launcher::OnJoinedLobby() {
    annota("joined the lobby");
    const MatchSetup& setup = device().statics<MatchSetup>();
    if (setup.PlayFriendState == Ospitante) {
        // Hidden: only a friend who asks for the host by name finds it. A
        // lost link keeps its seat as in a random room, so that a friend
        // match may be come back to as well.
        net::roomClient(device()).createRoom(
            RandomString(kLunghezzaNomeStanzaAmico),
            net::RoomOptions{kGiocatoriAlTavolo, kTempoVitaGiocatoreMs, /*isVisible=*/false, /*isOpen=*/true});
    } else if (setup.PlayFriendState == Ospite) {
        FindFriends(setup.PlayWithFriendRoom);
    }
}

void Launcher::OnFriendListUpdate(const std::vector<net::FriendInfo>& friends) {
    for (const net::FriendInfo& amico : friends) {
        if (amico.isOnline && !amico.roomName.empty()) {
            annota("friend found in room " + amico.roomName);
            net::roomClient(device()).joinRoom(amico.roomName);
            return;
        }
    }
    annota("friend not found");
    AmicoNonDisponibile();
}

void Launcher::OnJoinRoomFailed(short code, std::string message) {
    // The friend's room filled up or closed between the look-up and the
    // join: for the player that is the friend not being available.
    annota("could not join the friend's room (" + std::to_string(code) + " " + message + ")");
    if (device().statics<MatchSetup>().PlayFriendState == Ospite) AmicoNonDisponibile();
}

void Launcher::AmicoNonDisponibile() {
    if (ErroreAmici) ErroreAmici->setActive(true);
    if (BottoneEsci) BottoneEsci();
}

void Launcher::OnJoinedRoom() {
    net::RoomClient& client = net::roomClient(device());
    annota("joined room " + client.roomName());
    // A device joining someone is brought to the table by that room's master.
    if (client.roomPlayerCount() == 1) client.loadLevel(kWaitingTableScene);
}

void Launcher::OnDisconnected(net::DisconnectCause cause) {
    isConnecting = false;
    annota(std::string("disconnected: ") + net::toString(cause));
}

void Launcher::annota(const std::string& riga) {
    if (!feedbackText) return;
    feedbackText->text += riga;
    feedbackText->text += '\n';
}

}  // namespace scopa
