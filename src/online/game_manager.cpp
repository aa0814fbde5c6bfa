#include "online/game_manager.h"

#include "engine/device.h"
#include "match/custom_scripts.h"
#include "net/network_view.h"
#include "net/room_client.h"
#include "online/disconnection_reason.h"
#include "rules/match_setup.h"
#include "online/pref_keys.h"
#include "online/results_panel_state.h"
#include "online/scene_names.h"

namespace scopa {
namespace {

// Where the scene's network objects appear; they carry no picture, so the
// place only has to be the same on every device.
constexpr engine::Vector3 kPosizioneOggettiDiRete{0.0f, 5.0f, 0.0f};

}  // namespace

GameManager* GameManager::Instance(engine::Device& device) {
    return device.statics<GameManagerStatics>().Instance.get();
}

void GameManager::Awake() { device().statics<GameManagerStatics>().Instance = this; }

void GameManager::OnEnable() { device().statics<MatchPorts>().roomExit = this; }

void GameManager::OnDisable() {
    auto& ports = device().statics<MatchPorts>();
    if (ports.roomExit == this) ports.roomExit = nullptr;
    // The leave sequence ended with this component; a manager switched on
    // again must be able to leave again.
    uscitaInCorso_ = false;
}

void GameManager::Start() {
    net::RoomClient& client = net::roomClient(device());
    if (!client.isConnected() || client.roomPlayerCount() > kGiocatoriAlTavolo) {
        device().scenes().load(kLauncherScene);
        return;
    }
    if (playerPrefab.empty()) {
        device().log().error("GameManager: the scene sets no playerPrefab, so nothing is created");
        return;
    }
    if (esisteGiocatoreLocale()) return;
    // The match at this table is against whoever else sits here now.
    if (client.roomPlayerCount() == kGiocatoriAlTavolo) {
        for (const net::Player& giocatore : client.playerList()) {
            if (giocatore.actorNumber != client.localActor()) avversario_ = giocatore.actorNumber;
        }
    }
    creaOggettiDiRete();
}

void GameManager::creaOggettiDiRete() {
    net::RoomClient& client = net::roomClient(device());
    const engine::Quaternion nessunaRotazione = glm::identity<engine::Quaternion>();
    if (!IsScopaManager) {
        client.instantiate(playerPrefab, kPosizioneOggettiDiRete, nessunaRotazione);
        return;
    }
    const bool tavoloCompleto = client.roomPlayerCount() == 2 || device().statics<MatchSetup>().IsFakeMatch;
    // Only the master creates the controller; the room service mirrors it
    // on the other device.
    if (tavoloCompleto && client.isMasterClient() && !NotCreateObjectOnThisScene) {
        client.instantiate(PrefabScopaManager, kPosizioneOggettiDiRete, nessunaRotazione);
    }
}

bool GameManager::esisteGiocatoreLocale() const {
    for (const net::NetworkView* view : device().world().findObjectsOfType<net::NetworkView>()) {
        if (view->gameObject().name() == playerPrefab && view->isMine()) return true;
    }
    return false;
}

void GameManager::LeaveRoom() {
    if (uscitaInCorso_) return;
    uscitaInCorso_ = true;
    notRaiseError = true;
    net::RoomClient& client = net::roomClient(device());
    if (client.isConnected()) client.disconnect();
    StartCoroutine(DelayDisconnect());
}

engine::Coroutine GameManager::DelayDisconnect() {
    co_await engine::WaitSeconds{kSecondiAttesaDisconnessione};
    // The disconnected callback loads the launcher, and the scene change
    // ends this sequence with the table. A connection still open now was
    // never closed as asked, so the launcher is loaded from here; a closed
    // one has had, or is about to have, its callback.
    if (!net::roomClient(device()).isConnected()) co_return;
    onDisconnectedPrenoted = true;
    device().scenes().load(kLauncherScene);
}

void GameManager::DisconnessoPerNonRitorno() {
    if (uscitaInCorso_) return;
    SalvaMotivoDisconnessione(device(), MotivoDisconnessione::ConnessionePersa);
    LeaveRoom();
}

void GameManager::PrepareAutoRiavvia() {
    if (uscitaInCorso_) return;
    device().prefs().setInt(kAutoRestartKey, 1);
    device().prefs().save();
    LeaveRoom();
}

void GameManager::LoadArena() {
    net::RoomClient& client = net::roomClient(device());
    if (!client.isMasterClient()) {
        device().log().error("GameManager: LoadArena is for the master client only");
        return;
    }
    client.loadLevel(tableSceneFor(client.roomPlayerCount()));
}

void GameManager::ActivateIAOrClose() {
    net::RoomClient& client = net::roomClient(device());
    client.setRoomOpen(false);
    client.setRoomVisible(false);
    if (PannelloAvversarioDisconnesso) PannelloAvversarioDisconnesso->setActive(true);
}

void GameManager::QuitApplication() { device().facts().quit(); }

void GameManager::OnPlayerEnteredRoom(const net::Player&) {
    net::RoomClient& client = net::roomClient(device());
    if (client.roomPlayerCount() > kGiocatoriAlTavolo || !client.isMasterClient()) return;
    // The room of a match takes nobody new, not even into the seat of an
    // opponent who walks away before the first deal would have closed it.
    if (client.roomPlayerCount() == kGiocatoriAlTavolo) {
        client.setRoomOpen(false);
        client.setRoomVisible(false);
    }
    LoadArena();
}

void GameManager::OnPlayerLeftRoom(const net::Player& player) {
    mostra(OpponentReconnecting, false);
    if (avversario_ != net::kNoActor && player.actorNumber != avversario_) {
        device().log().info("GameManager: " + player.nickname + " left, who is not this match's opponent");
        return;
    }
    if (NotReturn) {
        ActivateIAOrClose();
    } else {
        LoadArena();
    }
}

bool GameManager::KeepSeatOnLinkLoss() {
    if (!IsScopaManager || uscitaInCorso_) return false;
    if (PannelloAvversarioDisconnesso && PannelloAvversarioDisconnesso->activeSelf()) return false;
    if (!pannelloRisultatiAperto(device())) return true;
    // Past the results only a rematch still asked for is worth coming back to.
    const CustomScripts* partita = device().world().findObjectOfType<CustomScripts>();
    return partita && (partita->askReplayMaster || partita->askReplayClient);
}

void GameManager::OnLinkInterrupted() {
    device().log().info("GameManager: the link is lost; the table waits for it to come back");
    mostra(ReconnectingPanel, true);
}

void GameManager::OnRejoinedRoom() { mostra(ReconnectingPanel, false); }

bool GameManager::avversario(const net::Player& player) const {
    return player.actorNumber != net::roomClient(device()).localActor() &&
           (avversario_ == net::kNoActor || player.actorNumber == avversario_);
}

void GameManager::OnPlayerAway(const net::Player& player) {
    if (avversario(player)) mostra(OpponentReconnecting, true);
}

void GameManager::OnPlayerBack(const net::Player& player) {
    if (avversario(player)) mostra(OpponentReconnecting, false);
}

void GameManager::mostra(const engine::Ref<engine::GameObject>& oggetto, bool visibile) {
    if (oggetto) oggetto->setActive(visibile);
}

void GameManager::OnDisconnected(net::DisconnectCause) {
    if (!onDisconnectedPrenoted) {
        if (!notRaiseError) SalvaMotivoDisconnessione(device(), MotivoDisconnessione::ConnessionePersa);
        device().scenes().load(kLauncherScene);
    }
    onDisconnectedPrenoted = false;
    notRaiseError = false;
}

}  // namespace scopa
