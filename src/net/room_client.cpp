/*
 * Checks what the game asks of the room service against the client's phase and room, then passes
 * it to the transport as a request. A request that does not fit the phase is refused here with a
 * log line. Answers come back through the frame start hook, which fills and empties inbox_ and
 * moves phase_ and room_ on. Ending a session resets that shared state at once and leaves its
 * cause in the inbox for the callbacks.
 */
#include "net/room_client.h"

#include <algorithm>

#include "net/call_session.h"
#include "net/network_view.h"

namespace net {
namespace {

// Statics are made by default construction; the client needs its device.
struct RoomClientSlot {
    std::unique_ptr<RoomClient> client;
};

}  // namespace

// The client lives in the device's statics, so repeated calls on one device give the same object,
// and its frame start hook exists from the first call on.
RoomClient& roomClient(engine::Device& device) {
    auto& slot = device.statics<RoomClientSlot>();
    if (!slot.client) slot.client = std::make_unique<RoomClient>(device);
    return *slot.client;
}

// Both hooks capture this, so the client must stay at one address and take the hook away when it
// dies.
RoomClient::RoomClient(engine::Device& device)
    : device_(device),
      frameStartHook_(device.addFrameStartHook([this] { deliverReceived(); }, [this] { return idleUntil(); })) {}

RoomClient::~RoomClient() { device_.removeFrameStartHook(frameStartHook_); }

bool RoomClient::isConnectedAndReady() const {
    // Connecting, Joining and Rejoining are left out: the client is connected then, but waiting
    // for an answer.
    return phase_ == Phase::OnMaster || phase_ == Phase::InLobby || phase_ == Phase::InRoom;
}

bool RoomClient::refuse(std::string_view operation, std::string_view reason) {
    device_.log().warning("room client: refused " + std::string(operation) + ": " + std::string(reason));
    return false;
}

void RoomClient::send(Request request) {
    // After a link breaks in a room, transport_ is null while phase_ stays InRoom until LinkLost
    // is applied; a request made in between is dropped here.
    if (transport_) transport_->send(std::move(request));
}

bool RoomClient::connect(std::string versionTag, std::string userId, std::string nickname) {
    if (isConnected()) return refuse("connect", "already connected");
    transport_ = connector_ ? connector_() : nullptr;
    if (!transport_) {
        // The phase stays Disconnected, yet the game still hears OnDisconnected when the inbox is
        // next emptied.
        inbox_.emplace_back(DisconnectCause::ServiceUnreachable);
        return refuse("connect", "no way to reach the room service");
    }
    phase_ = Phase::Connecting;
    // Copied before the strings are moved into the request below, because rejoining and redirects
    // present the same identity again.
    identity_ = Identity{versionTag, userId, nickname};
    send(ConnectRequest{std::move(versionTag), std::move(userId), std::move(nickname), sessionKey_});
    return true;
}

bool RoomClient::joinLobby() {
    if (phase_ != Phase::OnMaster) return refuse("joining the lobby", "not connected to master, or busy");
    send(JoinLobbyRequest{});
    return true;
}

bool RoomClient::startJoin(std::string_view operation, JoinOperation kind, Request request) {
    if (phase_ != Phase::OnMaster && phase_ != Phase::InLobby) {
        return refuse(operation, "only possible when connected and outside a room");
    }
    // A failed join puts this phase back, so a player who asked from the lobby returns to InLobby,
    // not OnMaster.
    phaseBeforeJoin_ = phase_;
    joining_ = kind;
    // Kept as a copy, since the original is moved away below and a redirect sends the same request
    // again from another node.
    joinRequest_ = request;
    redirects_ = 0;
    phase_ = Phase::Joining;
    send(std::move(request));
    return true;
}

bool RoomClient::joinRandomRoom() { return startJoin("joining a random room", JoinOperation::JoinRandomRoom, JoinRandomRoomRequest{}); }

bool RoomClient::createRoom(std::optional<std::string> name, RoomOptions options) {
    return startJoin("creating a room", JoinOperation::CreateRoom, CreateRoomRequest{std::move(name), options});
}

bool RoomClient::joinRoom(std::string name) { return startJoin("joining a room", JoinOperation::JoinRoom, JoinRoomRequest{std::move(name)}); }

bool RoomClient::findFriends(std::vector<std::string> userIds) {
    if (!isConnectedAndReady()) return refuse("finding friends", "not connected and ready");
    if (userIds.empty()) return refuse("finding friends", "no user id to look for");
    send(FindFriendsRequest{std::move(userIds)});
    return true;
}

bool RoomClient::sendInRoomAsMaster(std::string_view operation, Request request) {
    // Tested first because isMasterClient is also false outside a room, and the log should give
    // the real reason.
    if (!inRoom()) return refuse(operation, "not in a room");
    if (!isMasterClient()) return refuse(operation, "only the master client may do this");
    send(std::move(request));
    return true;
}

bool RoomClient::setRoomOpen(bool open) {
    // room_.options is not touched here; it changes when a RoomFlagsEvent arrives.
    return sendInRoomAsMaster("opening or closing the room", SetRoomFlagsRequest{open, std::nullopt});
}

bool RoomClient::setRoomVisible(bool visible) {
    return sendInRoomAsMaster("showing or hiding the room", SetRoomFlagsRequest{std::nullopt, visible});
}

bool RoomClient::loadLevel(std::string sceneName) {
    if (!device_.scenes().has(sceneName)) return refuse("loading " + sceneName, "no such scene on this device");
    if (!sendInRoomAsMaster("loading " + sceneName, LoadLevelRequest{sceneName})) return false;
    // The room's scene count moves on now, so that objects made in the new
    // scene before the service answers are not taken for the old one's.
    ++room_.sceneGeneration;
    // Loads whatever syncScene_ says: that flag governs following the room's scene, not the
    // master's own call.
    device_.scenes().load(sceneName);
    return true;
}

bool RoomClient::disconnect() {
    if (!isConnected()) return refuse("disconnecting", "not connected");
    // Must go out before endSession, which drops the transport. The key is cleared here and not
    // there, so a session ended by a lost link can still show it at the next connect.
    send(DisconnectRequest{});
    sessionKey_.clear();
    endSession(DisconnectCause::ClientRequest);
    return true;
}

void RoomClient::endSession(DisconnectCause cause) {
    transport_.reset();
    redirecting_ = false;
    homeNode_.reset();
    phase_ = Phase::Disconnected;
    rejoin_.reset();
    rejoinedGeneration_ = -1;
    room_ = RoomState{};
    objects_.clear();
    // What the old connection still held is of no use to a new one.
    inbox_.clear();
    // Queued after the clear, so it is the one entry left and no event of the old session can
    // follow it.
    inbox_.emplace_back(cause);
}

engine::GameObject* RoomClient::instantiate(std::string_view templateName, engine::Vector3 position,
                                            engine::Quaternion rotation, int group) {
    const std::string operation = "making network object " + std::string(templateName);
    if (!inRoom()) {
        refuse(operation, "not in a room");
        return nullptr;
    }
    if (!device_.templates().has(templateName)) {
        refuse(operation, "no template of that name on this device");
        return nullptr;
    }
    // Ids run from localActor * kViewIdsPerActor + 1 up to just below the next actor's block. With
    // a block of 1000, actor 2 would get 2001 to 2999, and 3000 would fall in actor 3's block. The
    // count starts again only on joining a room.
    if (objectsMade_ + 1 >= kViewIdsPerActor) {
        refuse(operation, "this player's object ids are used up");
        return nullptr;
    }
    const NetworkObjectInfo made{room_.localActor * kViewIdsPerActor + ++objectsMade_, room_.localActor,
                                 std::string(templateName), position, rotation, group};
    // Sent before it is built, so that a call its components make while
    // being built reaches the others after the object itself.
    send(InstantiateRequest{made, room_.sceneGeneration});
    return &objects_.build(device_, made)->gameObject();
}

void RoomClient::call(NetworkView& view, std::string_view name, RpcTarget target, std::vector<Value> args) {
    if (!inRoom()) {
        refuse("the call '" + std::string(name) + "'", "not in a room");
        return;
    }
    // Target All both runs here and is sent. With another target, the master runs the call here
    // and sends nothing, while any other player only sends it.
    const bool runsHere = target == RpcTarget::All || isMasterClient();
    const bool leavesDevice = target == RpcTarget::All || !isMasterClient();
    // Sent before it runs here: calls the handler makes in turn must reach
    // the others after this one, as they do here.
    if (leavesDevice) send(RpcRequest{view.viewId(), std::string(name), target, args});
    // The sender is given as the local actor, just as the other devices get it from the event's
    // senderActor. The request above took a copy of args because they are still needed here.
    if (runsHere) view.receive(name, args, CallInfo{room_.localActor});
}

bool RoomClient::isAway(int actor) const {
    return std::find(room_.awayActors.begin(), room_.awayActors.end(), actor) != room_.awayActors.end();
}

void RoomClient::addSession(CallSession& session) {
    // Sessions that have died are swept out at each addition, which keeps the list from growing
    // with every scene.
    std::erase_if(sessions_, [](const engine::Ref<CallSession>& known) { return !known; });
    sessions_.emplace_back(&session);
}

bool RoomClient::relay(const NetworkView& view, std::string_view name, std::vector<Value> args) {
    // Unlike call, this returns false without a log line and leaves it to the caller to act on it.
    if (!inRoom()) return false;
    send(RpcRequest{view.viewId(), std::string(name), RpcTarget::All, std::move(args)});
    return true;
}

}  // namespace net
