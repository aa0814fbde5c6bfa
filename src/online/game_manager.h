#pragma once

#include <string>

#include "engine/coroutine.h"
#include "engine/ref.h"
#include "match/match_ports.h"
#include "net/room_callbacks.h"

namespace engine {
class Device;
class GameObject;
}  // namespace engine

namespace scopa {

class GameManager;

struct GameManagerStatics {
    engine::Ref<GameManager> Instance;
};

// The room manager of a table scene: it owns the room while a match is
// played, creates the match controller, and is every way out of a match.
// The match controller and the results panel reach it as the device's
// RoomExitPort while it is live.
class GameManager : public net::RoomCallbacks, public RoomExitPort {
public:
    static constexpr double kSecondiAttesaDisconnessione = 0.5;

    // The opponent-disconnected panel (component menuAvversarioDisconnesso).
    engine::Ref<engine::GameObject> PannelloAvversarioDisconnesso;
    // Over the table while this device's lost link is being replaced: it
    // takes every press, and shows the seconds left.
    engine::Ref<engine::GameObject> ReconnectingPanel;
    // A line over the table while the opponent's seat is held for it.
    engine::Ref<engine::GameObject> OpponentReconnecting;
    // The templates the scene creates: the match controller, or one object
    // per player in scenes without a controller.
    std::string PrefabScopaManager;
    std::string playerPrefab;
    bool IsScopaManager = false;
    bool NotCreateObjectOnThisScene = false;
    // When the opponent leaves, keep the table and show the panel.
    bool NotReturn = false;
    // The leave sequence has already asked for the launcher scene.
    bool onDisconnectedPrenoted = false;
    // The coming disconnection was asked for by this device.
    bool notRaiseError = false;

    static GameManager* Instance(engine::Device& device);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    // The table scene start: back to the launcher when the room is not one
    // a table can hold, else create the scene's network objects.
    void Start() override;

    // The one exit from a match: disconnects, then back to LauncherScene.
    void LeaveRoom();
    // A match error: stores DisconnessioneConnessione = 1, then LeaveRoom.
    void DisconnessoPerNonRitorno() override;
    // New-opponent action: stores AutoRestart = 1, then LeaveRoom.
    void PrepareAutoRiavvia();
    // Master only: synchronised load of "TableScene" + the room's player count.
    void LoadArena();
    // Closes the room and shows the opponent-disconnected panel.
    void ActivateIAOrClose();
    void QuitApplication();

    void OnPlayerEnteredRoom(const net::Player& player) override;
    void OnPlayerLeftRoom(const net::Player& player) override;
    void OnDisconnected(net::DisconnectCause cause) override;

    // A match in play keeps its seat when the link is lost: a table of a
    // match, its results not shown yet (or a rematch asked for), and no
    // way out of it begun. Anywhere else a lost link ends the session.
    bool KeepSeatOnLinkLoss() override;
    void OnLinkInterrupted() override;
    void OnRejoinedRoom() override;
    void OnPlayerAway(const net::Player& player) override;
    void OnPlayerBack(const net::Player& player) override;

private:
    engine::Coroutine DelayDisconnect();
    void creaOggettiDiRete();
    bool esisteGiocatoreLocale() const;
    bool avversario(const net::Player& player) const;
    static void mostra(const engine::Ref<engine::GameObject>& oggetto, bool visibile);

    // Every exit path may fire on consecutive frames (the turn clock keeps
    // running until the scene goes); one leave per table is enough, and a
    // later call must not overwrite the reason the first one stored.
    bool uscitaInCorso_ = false;
    // The other player of the room when this table opened with two; only
    // their departure is the opponent leaving. None at a waiting table or
    // in a bot match.
    int avversario_ = net::kNoActor;
};

}  // namespace scopa
