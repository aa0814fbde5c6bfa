#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/device.h"
#include "engine/ref.h"
#include "engine/space/math.h"
#include "net/client_transport.h"
#include "net/network_objects.h"
#include "net/protocol.h"
#include "net/server_address.h"
#include "net/room_callbacks.h"

namespace net {

class CallSession;
class NetworkView;

// The room service as one device sees it: the operations the game calls,
// the queries it reads and the callbacks it hears. Everything received is
// handed over at the device's frame start, in the room's order; while a
// scene is loading, the rest waits until it has loaded, so that callbacks
// and calls reach the components of the scene they were meant for.
//
// Operations return false, with a log line, when they are refused here and
// nothing was sent.
//
// A link lost in a room whose seats are held for a while need not end the
// session: when a callback wants the seat kept (KeepSeatOnLinkLoss), the
// client keeps its room, its objects and its key, and tries to take the
// seat back on its own, on a backoff that never holds up a frame, until the
// room's time-to-live less a margin. Meanwhile it is connected but in no
// room (isRejoining). Taking the seat back tells OnRejoinedRoom and resumes
// every call session of the room's scene; failing ends the session with
// OnDisconnected(ConnectionLost), as a lost link always did.
class RoomClient {
public:
    // Opens a fresh connection for each connect(); null when the service
    // cannot be reached.
    using TransportFactory = std::function<std::unique_ptr<ClientTransport>()>;

    explicit RoomClient(engine::Device& device);
    ~RoomClient();
    RoomClient(const RoomClient&) = delete;
    RoomClient& operator=(const RoomClient&) = delete;

    void useTransport(TransportFactory factory) { connector_ = std::move(factory); }
    // How to reach a node named by a Redirect: a service of several nodes
    // sends a client to the node that holds its room, and the client goes
    // there with its session's key and asks again. Without it a redirect
    // fails the request.
    using NodeOpener = std::function<std::unique_ptr<ClientTransport>(const ServerAddress&)>;
    void followRedirects(NodeOpener open) { redirector_ = std::move(open); }
    const TransportFactory& transportFactory() const { return connector_; }
    const NodeOpener& redirectOpener() const { return redirector_; }

    bool connect(std::string versionTag, std::string userId, std::string nickname);
    bool joinLobby();
    bool joinRandomRoom();
    bool createRoom(std::optional<std::string> name, RoomOptions options);
    bool joinRoom(std::string name);
    bool findFriends(std::vector<std::string> userIds);
    bool setRoomOpen(bool open);
    bool setRoomVisible(bool visible);
    // Leaves the room at once; OnDisconnected(ClientRequest) follows at the
    // next frame start.
    bool disconnect();
    // Master only: this device loads the scene, and every device of the
    // room that syncs scenes follows, now or when it joins.
    bool loadLevel(std::string sceneName);
    void setAutomaticallySyncScene(bool sync) { syncScene_ = sync; }
    bool automaticallySyncScene() const { return syncScene_; }
    // Builds the object here at once and on every other device of the room
    // from the template each registered under `templateName`; null when
    // refused.
    engine::GameObject* instantiate(std::string_view templateName, engine::Vector3 position,
                                    engine::Quaternion rotation, int group = 0);

    bool isConnected() const { return phase_ != Phase::Disconnected; }
    bool isConnectedAndReady() const;
    // The link was lost in a room and the client is trying to take its seat back.
    bool isRejoining() const { return phase_ == Phase::Rejoining; }
    // While rejoining: the seconds left before it gives up, on the device's clock.
    double rejoinSecondsLeft() const;
    // The player's link is lost and its seat held for it.
    bool isAway(int actor) const;
    bool inLobby() const { return phase_ == Phase::InLobby; }
    bool inRoom() const { return phase_ == Phase::InRoom; }
    bool isMasterClient() const { return inRoom() && room_.masterActor == room_.localActor; }
    int localActor() const { return room_.localActor; }
    // The master client's actor number, or kNoActor outside a room.
    int masterActor() const { return room_.masterActor; }
    // Join order.
    const std::vector<Player>& playerList() const { return room_.players; }
    int roomPlayerCount() const { return static_cast<int>(room_.players.size()); }
    const std::string& roomName() const { return room_.name; }
    bool roomIsOpen() const { return room_.options.isOpen; }
    bool roomIsVisible() const { return room_.options.isVisible; }

    // The sending half of NetworkView::RPC.
    void call(NetworkView& view, std::string_view name, RpcTarget target, std::vector<Value> args);
    // A call session of the room's current scene, resumed whenever this
    // device takes its seat back; it leaves the list when it dies.
    void addSession(CallSession& session);
    // This device took its seat back while the room was in the scene of
    // this generation: a session made there afterwards has missed calls too.
    bool cameBackInto(int sceneGeneration) const { return rejoinedGeneration_ == sceneGeneration; }
    int sceneGeneration() const { return room_.sceneGeneration; }
    // Sends the call to the other devices of the room only, without running
    // it here: for a CallSession, which decides itself where a call runs.
    // False, sending nothing, outside a room.
    bool relay(const NetworkView& view, std::string_view name, std::vector<Value> args);

private:
    enum class Phase { Disconnected, Connecting, OnMaster, InLobby, Joining, InRoom, Rejoining };

    struct RoomState {
        std::string name;
        RoomOptions options;
        std::vector<Player> players;
        int masterActor = kNoActor;
        int localActor = kNoActor;
        int sceneGeneration = 0;
        std::vector<int> awayActors;
    };

    // What the client presented when it connected, shown again to come back.
    struct Identity {
        std::string versionTag;
        std::string userId;
        std::string nickname;
    };

    // Taking a held seat back after a lost link. The same steps serve any
    // return to a room by the session key: a link back to the same service,
    // or one to another node that holds the room.
    struct Rejoin {
        double giveUpAt = 0.0;      // no attempt starts later (device clock)
        double nextAttemptAt = 0.0;
        double backoff = 0.0;       // the wait after the next failed attempt
        bool connected = false;     // the attempt's connection is answered
        int attempts = 0;
    };

    // The link of a session in a room broke: the room is kept until this is
    // applied, in line with the events before it, when the callbacks decide
    // whether to come back.
    struct LinkLost {
        DisconnectCause cause;
    };

    // The end of a session is told in line with the events before it.
    using Inbound = std::variant<Event, DisconnectCause, LinkLost>;

    bool refuse(std::string_view operation, std::string_view reason);
    bool startJoin(std::string_view operation, JoinOperation kind, Request request);
    bool sendInRoomAsMaster(std::string_view operation, Request request);
    void send(Request request);
    void endSession(DisconnectCause cause);

    // The receiving half, in room_client_events.cpp.
    void deliverReceived();
    // When deliverReceived next has something to hand over (see
    // engine::Device::idleUntil).
    double idleUntil() const;
    void apply(Inbound& inbound);
    void on(ConnectedEvent& event);
    void on(JoinedLobbyEvent& event);
    void on(JoinFailedEvent& event);
    void on(JoinedRoomEvent& event);
    void on(PlayerEnteredEvent& event);
    void on(PlayerLeftEvent& event);
    void on(MasterSwitchedEvent& event);
    void on(RoomFlagsEvent& event);
    void on(FriendListEvent& event);
    void on(LevelLoadedEvent& event);
    void on(ObjectCreatedEvent& event);
    void on(RpcEvent& event);
    void on(PlayerAwayEvent& event);
    void on(PlayerBackEvent& event);
    void on(RedirectEvent& event);
    void failRedirect(const std::string& why);
    void on(DisconnectCause cause);
    void on(LinkLost lost);

    // The way back to a held seat, in room_client_rejoin.cpp.
    bool keepsSeat();
    void startRejoin();
    // At frame start: starts the attempt that is due, gives up when time is out.
    void advanceRejoin();
    void startAttempt();
    // The attempt's link closed before the seat was back.
    void attemptFailed();
    void giveUpRejoin(std::string_view why);
    void rejoinConnected(ConnectedEvent& event);
    void completeRejoin(JoinedRoomEvent& event);
    std::optional<Player> playerOf(int actor) const;
    template <class Callback>
    void notify(Callback&& callback) {
        // Refs, because a callback may destroy or switch off the others.
        std::vector<engine::Ref<RoomCallbacks>> listeners;
        for (RoomCallbacks* listener : device_.world().findObjectsOfType<RoomCallbacks>()) listeners.emplace_back(listener);
        for (const auto& listener : listeners) {
            if (listener && listener->isActiveAndEnabled()) callback(*listener);
        }
    }

    engine::Device& device_;
    engine::Device::HookId frameStartHook_;
    TransportFactory connector_;
    std::unique_ptr<ClientTransport> transport_;
    Phase phase_ = Phase::Disconnected;
    Phase phaseBeforeJoin_ = Phase::Disconnected;
    JoinOperation joining_ = JoinOperation::JoinRoom;  // the join under way, while Joining
    std::optional<Request> joinRequest_;                // and its request, to ask again elsewhere
    // Following a Redirect, in room_client_redirect.cpp.
    NodeOpener redirector_;
    int redirects_ = 0;         // for the request under way
    bool redirecting_ = false;  // connected to the node sent to, not yet answered
    // The node this client was last sent to, which holds its room: a lost
    // link goes back there.
    std::optional<ServerAddress> homeNode_;
    bool syncScene_ = false;
    RoomState room_;
    NetworkObjects objects_;
    int objectsMade_ = 0;
    std::deque<Inbound> inbox_;
    // The key of the last session, shown at the next connect so that the
    // service knows this client after a lost link; forgotten on leaving on
    // purpose, when there is nothing to come back to.
    std::string sessionKey_;
    Identity identity_;
    std::optional<Rejoin> rejoin_;
    int rejoinedGeneration_ = -1;
    std::vector<engine::Ref<CallSession>> sessions_;
};

// The device's room client, made on first use.
RoomClient& roomClient(engine::Device& device);

}  // namespace net
