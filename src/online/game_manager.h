#pragma once

#include "engine/ref.h"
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
class GameManager : public net::RoomCallbacks {
public:
    // The opponent-disconnected panel (component menuAvversarioDisconnesso).
    engine::Ref<engine::GameObject> PannelloAvversarioDisconnesso;
    // The templates the scene creates: the match controller, or one object
    // per player in scenes without a controller.
    std::string PrefabScopaManager;
    std::string playerPrefab;
    bool IsScopaManager = false;
    bool NotCreateObjectOnThisScene = false;
    // When the opponent leaves, keep the table and show the panel.
    bool NotReturn = false;
    bool onDisconnectedPrenoted = false;
    bool notRaiseError = false;

    static GameManager* Instance(engine::Device& device);

    // The one exit from a match: disconnects, then back to LauncherScene.
    void LeaveRoom();
    // A match error: stores DisconnessioneConnessione = 1, then LeaveRoom.
    void DisconnessoPerNonRitorno();
    // New-opponent action: stores AutoRestart = 1, then LeaveRoom.
    void PrepareAutoRiavvia();
    // Master only: synchronised load of "TableScene" + the room's player count.
    void LoadArena();
    // Closes the room and shows the opponent-disconnected panel.
    void ActivateIAOrClose();
};

}  // namespace scopa
