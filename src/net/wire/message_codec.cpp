/*
 * Turns requests and events into length-prefixed frames and back, with one put overload per
 * message body and a matching branch in getRequest or getEvent. Going out, appendFrame picks the
 * frame type from the variant's index, and appendMessage writes header and payload, then fills in
 * the length. Coming in, decodeWith runs the branch for the frame's type over the payload and
 * accepts the result only if every byte was used without a fault. The two halves share no field
 * description, so a field added, removed or moved on one side needs the same change on the other.
 * Nothing here keeps state between calls.
 */
#include "net/wire/message_codec.h"

#include <variant>

#include "net/wire/byte_reader.h"
#include "net/wire/byte_writer.h"
#include "net/wire/limits.h"

namespace net::wire {
namespace {

// Variant order, so that a message added to protocol.h without a frame type
// fails to compile here rather than on the wire.
constexpr FrameType kRequestTypes[] = {
    FrameType::Connect,      FrameType::JoinLobby, FrameType::JoinRandomRoom, FrameType::CreateRoom,
    FrameType::JoinRoom,     FrameType::FindFriends, FrameType::SetRoomFlags, FrameType::LoadLevel,
    FrameType::Instantiate,  FrameType::Rpc,       FrameType::Disconnect,
};
// Compares only the number of entries: two entries swapped in the table still compile, and would
// send one message under another's type.
static_assert(std::size(kRequestTypes) == std::variant_size_v<Request>);

// Indexed by Event::index(), so an entry's place must follow the order of the variant's
// alternatives, whatever the frame numbers are.
constexpr FrameType kEventTypes[] = {
    FrameType::Connected,     FrameType::JoinedLobby,    FrameType::JoinFailed,  FrameType::JoinedRoom,
    FrameType::PlayerEntered, FrameType::PlayerLeft,     FrameType::MasterSwitched, FrameType::RoomFlags,
    FrameType::FriendList,    FrameType::LevelLoaded,    FrameType::ObjectCreated, FrameType::RpcDelivered,
    FrameType::PlayerAway,    FrameType::PlayerBack,     FrameType::Redirect,
};
static_assert(std::size(kEventTypes) == std::variant_size_v<Event>);

// Smallest encodings, for the count checks before anything is reserved.
constexpr std::size_t kMinStringBytes = 2;
constexpr std::size_t kMinValueBytes = 2;  // tag and a boolean
// An actor number and two empty strings, 4 + 2 * 2 = 8 bytes. A list claiming 20 players with 100
// bytes left is refused at its count, since 20 * 8 = 160.
constexpr std::size_t kMinPlayerBytes = 4 + 2 * kMinStringBytes;
// Two empty strings and the online flag, 2 * 2 + 1 = 5 bytes. A field added to a friend entry
// raises this minimum.
constexpr std::size_t kMinFriendBytes = 2 * kMinStringBytes + 1;

// The order is the wire value: Int is 0, Bool 1, AbsentArray 2, Array 3. Count is never sent; it
// is the bound getValue checks against, so a new tag goes just before it, which leaves the
// existing values alone.
enum class ValueTag : std::uint8_t { Int, Bool, AbsentArray, Array, Count };

// ---- fields, written ----

void put(ByteWriter& w, const Value& value) {
    if (const auto* number = std::get_if<std::int32_t>(&value)) {
        w.u8(static_cast<std::uint8_t>(ValueTag::Int));
        w.i32(*number);
    } else if (const auto* flag = std::get_if<bool>(&value)) {
        w.u8(static_cast<std::uint8_t>(ValueTag::Bool));
        w.boolean(*flag);
    } else if (const auto& array = std::get<IntArray>(value); !array) {
        // The tag alone carries the meaning, and no count follows. An empty array takes the branch
        // below instead and is sent as an Array tag with a count of zero, so the receiver can tell
        // the two apart.
        w.u8(static_cast<std::uint8_t>(ValueTag::AbsentArray));
    } else {
        w.u8(static_cast<std::uint8_t>(ValueTag::Array));
        // Throws before an element is written when the array is longer than 64. The tag is already
        // in the buffer by then; appendMessage removes it with the rest of the frame.
        w.count(array->size(), kMaxArrayLength, "an array argument");
        for (std::int32_t element : *array) w.i32(element);
    }
}

void putArguments(ByteWriter& w, const std::vector<Value>& args) {
    w.count(args.size(), kMaxArguments, "a call's argument list");
    for (const Value& value : args) put(w, value);
}

// Names of every kind share one limit, and `what` only words the error for the field at hand.
void putName(ByteWriter& w, const std::string& name, std::string_view what) { w.string(name, kMaxNameBytes, what); }

void put(ByteWriter& w, const RoomOptions& options) {
    w.i32(options.maxPlayers);
    w.i32(options.playerTtlMs);
    // Visible goes before open here, while both room flag messages put open first. Swapping the
    // two would still decode, since each is a plain boolean, but with the meanings exchanged.
    w.boolean(options.isVisible);
    w.boolean(options.isOpen);
}

void put(ByteWriter& w, const Player& player) {
    w.i32(player.actorNumber);
    putName(w, player.userId, "a user id");
    putName(w, player.nickname, "a nickname");
}

void put(ByteWriter& w, const NetworkObjectInfo& object) {
    w.i32(object.viewId);
    w.i32(object.ownerActor);
    putName(w, object.templateName, "a template name");
    for (int i = 0; i < 3; ++i) w.f32(object.position[i]);
    // The w component leads, and getObject reads the four in the same order. All are floats, so a
    // mismatch would raise no fault and simply give a different rotation.
    w.f32(object.rotation.w);
    w.f32(object.rotation.x);
    w.f32(object.rotation.y);
    w.f32(object.rotation.z);
    w.i32(object.group);
}

// One byte when there is no value, two when there is: nothing is 0, false is 1 0, true is 1 1. A
// request can therefore change one room flag and leave the other unmentioned.
void putOptionalFlag(ByteWriter& w, const std::optional<bool>& flag) {
    w.boolean(flag.has_value());
    if (flag) w.boolean(*flag);
}

// ---- requests, written ----

void put(ByteWriter& w, const ConnectRequest& r) {
    putName(w, r.versionTag, "a version tag");
    putName(w, r.userId, "a user id");
    putName(w, r.nickname, "a nickname");
    putName(w, r.sessionKey, "a session key");
}
void put(ByteWriter&, const JoinLobbyRequest&) {}
void put(ByteWriter&, const JoinRandomRoomRequest&) {}
void put(ByteWriter& w, const CreateRoomRequest& r) {
    // The name is optional, so a presence byte comes first. An absent name is 0 and the options
    // follow at once, which differs from a name that is present but empty.
    w.boolean(r.name.has_value());
    if (r.name) putName(w, *r.name, "a room name");
    put(w, r.options);
}
void put(ByteWriter& w, const JoinRoomRequest& r) {
    putName(w, r.name, "a room name");
    w.boolean(r.heldSeatOnly);
}
void put(ByteWriter& w, const FindFriendsRequest& r) {
    w.count(r.userIds.size(), kMaxListLength, "a friend look-up");
    for (const std::string& id : r.userIds) putName(w, id, "a user id");
}
void put(ByteWriter& w, const SetRoomFlagsRequest& r) {
    putOptionalFlag(w, r.open);
    putOptionalFlag(w, r.visible);
}
void put(ByteWriter& w, const LoadLevelRequest& r) { putName(w, r.sceneName, "a scene name"); }
void put(ByteWriter& w, const InstantiateRequest& r) {
    put(w, r.object);
    w.i32(r.sceneGeneration);
}
void put(ByteWriter& w, const RpcRequest& r) {
    w.i32(r.viewId);
    putName(w, r.name, "a call name");
    // Sent as the enumerator's number. getRequest accepts only 0 and 1 here, so another RpcTarget
    // needs its bound raised as well.
    w.u8(static_cast<std::uint8_t>(r.target));
    putArguments(w, r.args);
}
void put(ByteWriter&, const DisconnectRequest&) {}

// ---- events, written ----

void put(ByteWriter& w, const ConnectedEvent& e) { putName(w, e.sessionKey, "a session key"); }
void put(ByteWriter&, const JoinedLobbyEvent&) {}
void put(ByteWriter& w, const JoinFailedEvent& e) {
    w.u8(static_cast<std::uint8_t>(e.operation));
    w.i16(e.code);
    w.string(e.message, kMaxTextBytes, "a failure message");
}
void put(ByteWriter& w, const JoinedRoomEvent& e) {
    putName(w, e.roomName, "a room name");
    put(w, e.options);
    w.count(e.players.size(), kMaxListLength, "a room's player list");
    for (const Player& player : e.players) put(w, player);
    w.i32(e.masterActor);
    w.i32(e.localActor);
    putName(w, e.sceneName, "a scene name");
    w.i32(e.sceneGeneration);
    w.boolean(e.seatTakenBack);
    // The away list has its own count and holds bare actor numbers, 4 bytes each, unlike the full
    // entries of the player list.
    w.count(e.awayActors.size(), kMaxListLength, "a room's list of players away");
    for (const int actor : e.awayActors) w.i32(actor);
}
void put(ByteWriter& w, const PlayerEnteredEvent& e) { put(w, e.player); }
void put(ByteWriter& w, const PlayerAwayEvent& e) {
    w.i32(e.actor);
    w.i32(e.leavesInMs);
}
void put(ByteWriter& w, const PlayerBackEvent& e) { w.i32(e.actor); }
void put(ByteWriter& w, const PlayerLeftEvent& e) {
    w.i32(e.actor);
    // The presence byte tells the receiver whether an actor number follows; without it the
    // departure leaves the master unmentioned.
    w.boolean(e.newMasterActor.has_value());
    if (e.newMasterActor) w.i32(*e.newMasterActor);
}
void put(ByteWriter& w, const MasterSwitchedEvent& e) { w.i32(e.masterActor); }
void put(ByteWriter& w, const RoomFlagsEvent& e) {
    w.boolean(e.open);
    w.boolean(e.visible);
}
void put(ByteWriter& w, const FriendListEvent& e) {
    w.count(e.friends.size(), kMaxListLength, "a friend list");
    for (const FriendInfo& info : e.friends) {
        putName(w, info.userId, "a user id");
        w.boolean(info.isOnline);
        putName(w, info.roomName, "a room name");
    }
}
void put(ByteWriter& w, const LevelLoadedEvent& e) {
    putName(w, e.sceneName, "a scene name");
    w.i32(e.sceneGeneration);
}
void put(ByteWriter& w, const ObjectCreatedEvent& e) { put(w, e.object); }
void put(ByteWriter& w, const RpcEvent& e) {
    w.i32(e.senderActor);
    w.i32(e.viewId);
    putName(w, e.name, "a call name");
    putArguments(w, e.args);
}
// A node's address counts as a name, so one longer than 64 bytes throws instead of being cut
// short.
void put(ByteWriter& w, const RedirectEvent& e) { putName(w, e.address, "a node's address"); }

// Writes one frame at the end of `out`, behind any frames already there. The length is known only
// after the payload is written, so a placeholder holds its place. Ordinary lookup from this point
// finds the put overloads, so a new one has to be declared above this template.
template <class Variant>
void appendMessage(std::vector<std::uint8_t>& out, FrameType type, const Variant& message) {
    const std::size_t start = out.size();
    try {
        ByteWriter w(out);
        w.u32(0);  // the length, patched below
        w.u8(kProtocolVersion);
        w.u8(static_cast<std::uint8_t>(type));
        std::visit([&](const auto& body) { put(w, body); }, message);
        // Counts the version, type and payload but not the prefix itself. A JoinLobbyRequest has
        // no payload, so it takes 6 bytes in the buffer and its length reads 2.
        const std::size_t length = out.size() - start - kLengthPrefixBytes;
        if (length > kMaxFrameBytes) throw EncodeError("a frame of " + std::to_string(length) + " bytes is too long");
        w.patchU32(start, static_cast<std::uint32_t>(length));
    } catch (const EncodeError&) {
        // Drops everything this call appended, so earlier frames in the buffer stay whole and the
        // stream does not carry half a message. The caller still gets the exception.
        out.resize(start);
        throw;
    }
}

// ---- fields, read ----

std::string getName(ByteReader& r, std::string_view what) { return r.string(kMaxNameBytes, what); }

// Reads the tag, then what belongs to it. The enumerator check admits 0 to 3, so Count is listed
// in the switch only to cover the enum; Array leaves the switch and is read below it.
Value getValue(ByteReader& r) {
    switch (static_cast<ValueTag>(r.enumerator(static_cast<std::uint8_t>(ValueTag::Count), "an argument's type"))) {
        case ValueTag::Int: return r.i32();
        case ValueTag::Bool: return r.boolean("a boolean argument");
        case ValueTag::AbsentArray: return IntArray{};
        case ValueTag::Array:
        case ValueTag::Count: break;
    }
    // The vector is sized only after the count has passed both checks: at most 64 elements, and 4
    // bytes left in the payload for each.
    std::vector<std::int32_t> numbers(r.count(kMaxArrayLength, 4, "an array argument"));
    for (std::int32_t& number : numbers) number = r.i32();
    // Wraps the vector even when it holds nothing, so an empty array comes back as present and
    // empty, not as absent.
    return IntArray{std::move(numbers)};
}

std::vector<Value> getArguments(ByteReader& r) {
    std::vector<Value> args;
    const std::size_t n = r.count(kMaxArguments, kMinValueBytes, "a call's argument list");
    // Stops at the first fault, since the reader would only hand out zeros from there on. The
    // shortened list goes no further, because decodeWith rejects the whole message.
    for (std::size_t i = 0; i < n && !r.failed(); ++i) args.push_back(getValue(r));
    return args;
}

RoomOptions getOptions(ByteReader& r) {
    RoomOptions options;
    options.maxPlayers = r.i32();
    options.playerTtlMs = r.i32();
    options.isVisible = r.boolean("a room's visible flag");
    options.isOpen = r.boolean("a room's open flag");
    return options;
}

Player getPlayer(ByteReader& r) {
    Player player;
    player.actorNumber = r.i32();
    player.userId = getName(r, "a user id");
    player.nickname = getName(r, "a nickname");
    return player;
}

NetworkObjectInfo getObject(ByteReader& r) {
    NetworkObjectInfo object;
    object.viewId = r.i32();
    object.ownerActor = r.i32();
    object.templateName = getName(r, "a template name");
    for (int i = 0; i < 3; ++i) object.position[i] = r.f32("a position");
    object.rotation.w = r.f32("a rotation");
    object.rotation.x = r.f32("a rotation");
    object.rotation.y = r.f32("a rotation");
    object.rotation.z = r.f32("a rotation");
    object.group = r.i32();
    return object;
}

// Reads the second byte only if the first is 1; reading it regardless would take the first byte of
// the next field. Both reads give the same `what` as the reason for a fault.
std::optional<bool> getOptionalFlag(ByteReader& r, std::string_view what) {
    if (!r.present(what)) return std::nullopt;
    return r.boolean(what);
}

// ---- requests, read ----

Request getRequest(ByteReader& r, FrameType type) {
    switch (type) {
        // Each read moves the reader on, so the order of these statements is the wire order and
        // has to match the put overload.
        case FrameType::Connect: {
            ConnectRequest c;
            c.versionTag = getName(r, "a version tag");
            c.userId = getName(r, "a user id");
            c.nickname = getName(r, "a nickname");
            c.sessionKey = getName(r, "a session key");
            return c;
        }
        case FrameType::JoinLobby: return JoinLobbyRequest{};
        case FrameType::JoinRandomRoom: return JoinRandomRoomRequest{};
        case FrameType::CreateRoom: {
            CreateRoomRequest c;
            if (r.present("a room name")) c.name = getName(r, "a room name");
            c.options = getOptions(r);
            return c;
        }
        case FrameType::JoinRoom: {
            JoinRoomRequest j;
            j.name = getName(r, "a room name");
            j.heldSeatOnly = r.boolean("the held-seat flag");
            return j;
        }
        case FrameType::FindFriends: {
            FindFriendsRequest f;
            const std::size_t n = r.count(kMaxListLength, kMinStringBytes, "a friend look-up");
            // Ends early on a fault, so that ids that were never sent are not added as empty
            // names.
            for (std::size_t i = 0; i < n && !r.failed(); ++i) f.userIds.push_back(getName(r, "a user id"));
            return f;
        }
        case FrameType::SetRoomFlags: {
            SetRoomFlagsRequest s;
            s.open = getOptionalFlag(r, "the open flag");
            s.visible = getOptionalFlag(r, "the visible flag");
            return s;
        }
        case FrameType::LoadLevel: return LoadLevelRequest{getName(r, "a scene name")};
        case FrameType::Instantiate: {
            InstantiateRequest i;
            i.object = getObject(r);
            i.sceneGeneration = r.i32();
            return i;
        }
        case FrameType::Rpc: {
            RpcRequest c;
            c.viewId = r.i32();
            c.name = getName(r, "a call name");
            c.target = static_cast<RpcTarget>(r.enumerator(2, "a call's target"));
            c.args = getArguments(r);
            return c;
        }
        case FrameType::Disconnect: return DisconnectRequest{};
        default: break;
    }
    // Reached for events, control frames and unknown numbers alike. A return value is still
    // needed, so an empty DisconnectRequest stands in; the fault just recorded makes decodeWith
    // discard it, and it is never taken for a real disconnect.
    r.fail("frame type " + std::to_string(static_cast<int>(type)) + " is not a request");
    return DisconnectRequest{};
}

// ---- events, read ----

Event getEvent(ByteReader& r, FrameType type) {
    switch (type) {
        case FrameType::Connected: return ConnectedEvent{getName(r, "a session key")};
        case FrameType::JoinedLobby: return JoinedLobbyEvent{};
        case FrameType::JoinFailed: {
            JoinFailedEvent f;
            // Admits 0 to 3. The writer casts the operation without a check, so a JoinOperation
            // numbered above 3 would be sent and then refused here.
            f.operation = static_cast<JoinOperation>(r.enumerator(4, "a failed operation"));
            f.code = r.i16();
            f.message = r.string(kMaxTextBytes, "a failure message");
            return f;
        }
        case FrameType::JoinedRoom: {
            JoinedRoomEvent j;
            j.roomName = getName(r, "a room name");
            j.options = getOptions(r);
            const std::size_t n = r.count(kMaxListLength, kMinPlayerBytes, "a room's player list");
            for (std::size_t i = 0; i < n && !r.failed(); ++i) j.players.push_back(getPlayer(r));
            j.masterActor = r.i32();
            j.localActor = r.i32();
            j.sceneName = getName(r, "a scene name");
            j.sceneGeneration = r.i32();
            j.seatTakenBack = r.boolean("the seat-taken-back flag");
            const std::size_t away = r.count(kMaxListLength, 4, "a room's list of players away");
            for (std::size_t i = 0; i < away && !r.failed(); ++i) j.awayActors.push_back(r.i32());
            return j;
        }
        case FrameType::PlayerEntered: return PlayerEnteredEvent{getPlayer(r)};
        case FrameType::PlayerLeft: {
            PlayerLeftEvent p;
            p.actor = r.i32();
            // Left unset when the presence byte is 0, which is how a receiver sees that this event
            // names no new master.
            if (r.present("a new master")) p.newMasterActor = r.i32();
            return p;
        }
        case FrameType::MasterSwitched: return MasterSwitchedEvent{r.i32()};
        case FrameType::PlayerAway: {
            PlayerAwayEvent p;
            p.actor = r.i32();
            p.leavesInMs = r.i32();
            return p;
        }
        case FrameType::PlayerBack: return PlayerBackEvent{r.i32()};
        case FrameType::RoomFlags: {
            RoomFlagsEvent f;
            f.open = r.boolean("the open flag");
            f.visible = r.boolean("the visible flag");
            return f;
        }
        case FrameType::FriendList: {
            FriendListEvent f;
            const std::size_t n = r.count(kMaxListLength, kMinFriendBytes, "a friend list");
            for (std::size_t i = 0; i < n && !r.failed(); ++i) {
                FriendInfo info;
                info.userId = getName(r, "a user id");
                info.isOnline = r.boolean("a friend's online flag");
                info.roomName = getName(r, "a room name");
                f.friends.push_back(std::move(info));
            }
            return f;
        }
        case FrameType::LevelLoaded: {
            LevelLoadedEvent l;
            l.sceneName = getName(r, "a scene name");
            l.sceneGeneration = r.i32();
            return l;
        }
        case FrameType::ObjectCreated: return ObjectCreatedEvent{getObject(r)};
        case FrameType::RpcDelivered: {
            RpcEvent c;
            c.senderActor = r.i32();
            c.viewId = r.i32();
            c.name = getName(r, "a call name");
            c.args = getArguments(r);
            return c;
        }
        case FrameType::Redirect: return RedirectEvent{getName(r, "a node's address")};
        default: break;
    }
    // As for requests, the event returned after this is only a placeholder that decodeWith throws
    // away.
    r.fail("frame type " + std::to_string(static_cast<int>(type)) + " is not an event");
    return ConnectedEvent{};
}

// The get functions may return a half-filled message after a fault, so nothing is handed on before
// finish() agrees. It also refuses leftover bytes: a JoinLobby frame with one byte of payload
// fails, although its branch reads nothing. `error` is written only on failure and keeps its old
// text otherwise.
template <class Message>
std::optional<Message> decodeWith(const FrameView& frame, std::string& error,
                                  Message (*get)(ByteReader&, FrameType)) {
    ByteReader reader(frame.payload);
    Message message = get(reader, frame.type);
    if (!reader.finish()) {
        error = reader.error();
        return std::nullopt;
    }
    return message;
}

}  // namespace

void appendFrame(std::vector<std::uint8_t>& out, const Request& request) {
    appendMessage(out, kRequestTypes[request.index()], request);
}

void appendFrame(std::vector<std::uint8_t>& out, const Event& event) {
    appendMessage(out, kEventTypes[event.index()], event);
}

// Built without appendMessage, because control frames belong to neither variant and their length
// is always 2. A KeepAlive is the six bytes 00 00 00 02 03 40. The type is not checked, so passing
// one that needs a payload would produce a frame the decoder refuses.
void appendControlFrame(std::vector<std::uint8_t>& out, FrameType type) {
    ByteWriter w(out);
    w.u32(kHeaderBytes);
    w.u8(kProtocolVersion);
    w.u8(static_cast<std::uint8_t>(type));
}

// To be asked before decoding: both decoders treat control frames as faults, so a KeepAlive given
// to decodeRequest fails as frame type 64.
bool isControl(FrameType type) { return type == FrameType::KeepAlive || type == FrameType::GoingAway; }

std::optional<Request> decodeRequest(const FrameView& frame, std::string& error) {
    return decodeWith<Request>(frame, error, getRequest);
}

std::optional<Event> decodeEvent(const FrameView& frame, std::string& error) {
    return decodeWith<Event>(frame, error, getEvent);
}

}  // namespace net::wire
