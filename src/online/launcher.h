#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/coroutine.h"
#include "engine/ref.h"
#include "engine/ui/text.h"
#include "net/room_callbacks.h"

namespace engine {
class Device;
class GameObject;
}  // namespace engine

namespace scopa {

class Launcher;
struct MatchSetup;

// The connecting-panel watchdog's view of a connection (ConnectingToServer).
enum class StatoConnessione : int {
    Inattivo = 0,
    InCorso = 1,
    // Just asked for; the watchdog starts counting from here.
    Richiesta = 2,
};

struct LauncherStatics {
    engine::Ref<Launcher> Instance;
    StatoConnessione ConnectingToServer = StatoConnessione::Inattivo;
};

// What the room service is told when connecting: the base version followed
// by the mode. Only players presenting the same tag meet, so a random match
// pairs two players of one mode, and friends meet whatever their mode.
std::string versionTagFor(const std::string& gameVersion, const MatchSetup& setup);

// The launcher scene's matchmaking: it connects, finds a random opponent of
// the same mode or a friend by code, and takes the device to the waiting
// table when it is alone in the room; the room manager of the table scenes
// takes over from there.
class Launcher : public net::RoomCallbacks {
public:
    static constexpr int kLunghezzaNomeStanzaAmico = 20;
    static constexpr int kTempoVitaGiocatoreMs = 10'000;
    static constexpr double kSecondiPrimaDelNuovoTentativo = 4.0;

    // Scene content.
    engine::Ref<engine::GameObject> ScrittaRiprova;
    engine::Ref<engine::GameObject> ErroreAmici;
    // The connecting panel's exit; pressed by code when the friend is not found.
    std::function<void()> BottoneEsci;
    // Optional diagnostic label: one line per event.
    engine::Ref<engine::Text> feedbackText;
    // Capacity asked for random rooms; never more than the table's two.
    int maxPlayersPerRoom = 4;
    std::string gameVersion = "1";

    bool isConnecting = false;

    static Launcher* Instance(engine::Device& device);
    static StatoConnessione& ConnectingToServer(engine::Device& device);

    void Awake() override;
    // A matchmaking event still waiting its 0.1 s is logged now: the scene
    // may change before then, and the event must not go with it.
    void OnDisable() override;

    // Starts matchmaking for the device's MatchSetup (mode, friend state and code).
    void Connect();
    // The step after a connection: a random room, or the lobby for friends.
    void AzioniConnessioneAvvenutaOk();
    bool FindFriends(const std::string& friendsUserIds);
    // `length` capital letters drawn with the device's generator.
    std::string RandomString(int length);
    void Disconnect();

    void OnConnectedToMaster() override;
    void OnJoinRandomFailed(short code, std::string message) override;
    void OnJoinedLobby() override;
    void OnFriendListUpdate(const std::vector<net::FriendInfo>& friends) override;
    void OnJoinRoomFailed(short code, std::string message) override;
    void OnJoinedRoom() override;
    void OnDisconnected(net::DisconnectCause cause) override;

private:
    // The analytics event of a matchmaking start, 0.1 s after Connect.
    engine::Coroutine DelayMatchmakingEvent();
    void logMatchmakingEvent();
    int matchmakingEventsWaiting_ = 0;
    // Connected but in no state to matchmake: drop the connection and
    // connect afresh a little later.
    engine::Coroutine DelayJoin();
    // The friend-not-found message, then the connecting panel's exit.
    void AmicoNonDisponibile();
    void annota(const std::string& riga);
};

}  // namespace scopa
