/*
 * Exercises the message encoding by round trips, by cutting streams into pieces and by feeding bad
 * bytes. Encoded messages go through a FrameReader, which hands over whole frames, and then
 * through a decoder; readAll packs that path into one call. Sample requests and events serve as
 * good input, while malformedStreams supplies what must be refused. Round-tripped messages are
 * compared by encoding them again, byte against byte. A refusal can come from the reader or from
 * the decoder, and readAll reports either as one text.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "net/wire/byte_writer.h"
#include "net/wire/frame_reader.h"
#include "net/wire/limits.h"
#include "net/wire/message_codec.h"

namespace net::wire {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Every frame whole in the stream, decoded with `decode`.
template <class Message, class Decode>
std::vector<Message> readAll(const Bytes& stream, Decode decode, std::string* error = nullptr) {
    std::vector<Message> messages;
    FrameReader reader;
    std::string why;
    const bool ok = reader.feed(stream, [&](const FrameView& frame) {
        // An empty result means decode refused the frame and has put its reason in why.
        if (auto message = decode(frame, why)) {
            messages.push_back(std::move(*message));
        } else {
            // Ends the reading at the first bad frame, so that why keeps the reason for that one.
            reader.stop();
        }
    });
    // The reader's own text is used when feed fails; otherwise the caller gets whatever decode
    // left in why.
    if (error) *error = ok ? why : reader.error();
    return messages;
}

// Shared by the instantiate request and the object-created event. The hand-written payload with
// the NaN position follows the same order: two integers, a name, three floats of position, four of
// rotation, one more integer.
const NetworkObjectInfo kObject{1001, 1, "CustomScripts", {0.0f, 5.0f, -1.5f}, {0.5f, 0.5f, -0.5f, 0.5f}, 3};

// Optional parts appear both set and unset, and the calls carry an absent array as well as an
// empty one. The smallest 32-bit integer is spelled as -2'147'483'647 - 1 because 2'147'483'648
// does not fit an int.
std::vector<Request> everyRequest() {
    return {
        ConnectRequest{"1Classica", "MARCO", "Marco"},
        ConnectRequest{"1Classica", "MARCO", "Marco", "0123456789abcdef0123456789abcdef"},
        JoinLobbyRequest{},
        JoinRandomRoomRequest{},
        CreateRoomRequest{std::nullopt, RoomOptions{4, 10'000, true, true}},
        CreateRoomRequest{"ABCDEFGHIJKLMNOPQRST", RoomOptions{0, 0, false, true}},
        JoinRoomRequest{"Tavolo"},
        JoinRoomRequest{"Tavolo", true},
        FindFriendsRequest{{"LUCA", "anna"}},
        SetRoomFlagsRequest{false, std::nullopt},
        SetRoomFlagsRequest{std::nullopt, true},
        LoadLevelRequest{"TableScene2"},
        InstantiateRequest{kObject, 7},
        RpcRequest{1001, "MasterCalledMove", RpcTarget::MasterClient,
                   {std::int32_t{17}, IntArray{}, true, false}},
        RpcRequest{1001, "RiceviMossa", RpcTarget::All,
                   {IntArray{std::vector<std::int32_t>{}}, std::int32_t{-2'147'483'647 - 1}, false, true}},
        DisconnectRequest{},
    };
}

// ConnectedEvent must stay first, since the split-stream test expects the first frame to be of
// type Connected. In the last RpcEvent argument, the parentheses in (30, 40) make thirty elements
// of value 40, where braces would make a list of two.
std::vector<Event> everyEvent() {
    return {
        ConnectedEvent{"0123456789abcdef0123456789abcdef"},
        JoinedLobbyEvent{},
        JoinFailedEvent{JoinOperation::CreateRoom, -5, "a room named Tavolo already exists"},
        JoinFailedEvent{JoinOperation::FindFriends, 9, "the room directory cannot be reached"},
        JoinedRoomEvent{"room-3", RoomOptions{2, 10'000, true, false},
                        {Player{1, "MARCO", "Marco"}, Player{2, "LUCA", "luca"}}, 1, 2, "TableScene2", 4, false, {}},
        JoinedRoomEvent{"room-3", RoomOptions{2, 10'000, true, false},
                        {Player{1, "MARCO", "Marco"}, Player{2, "LUCA", "luca"}}, 1, 2, "TableScene2", 4, true, {1}},
        PlayerAwayEvent{1, 10'000},
        PlayerBackEvent{1},
        PlayerEnteredEvent{Player{2, "LUCA", "Luca"}},
        PlayerLeftEvent{1, 2},
        PlayerLeftEvent{2, std::nullopt},
        MasterSwitchedEvent{2},
        RoomFlagsEvent{false, true},
        FriendListEvent{{FriendInfo{"LUCA", true, "room-3"}, FriendInfo{"ANNA", false, ""}}},
        LevelLoadedEvent{"TableScene1", 2},
        ObjectCreatedEvent{kObject},
        RpcEvent{2, 1001, "Ricevi3Carte",
                 {std::int32_t{1}, IntArray{std::vector<std::int32_t>{1, 2, 3}}, IntArray{std::vector<std::int32_t>(30, 40)}}},
        RedirectEvent{"[::1]:7451"},
    };
}

TEST(WireFormat, EveryRequestAndEventComesBackAsItWasSent) {
    // Decoding is strict (exact booleans, tags and lengths), so a message
    // that decodes and encodes to the same bytes came back whole.
    for (const Request& request : everyRequest()) {
        const Bytes frame = encodeFrame(request);
        std::string error;
        const auto decoded = readAll<Request>(frame, decodeRequest, &error);
        // An assertion, not an expectation: decoded[0] below would be out of bounds if nothing
        // came back. The index names the failing alternative.
        ASSERT_EQ(decoded.size(), 1u) << "request " << request.index() << ": " << error;
        EXPECT_EQ(decoded[0].index(), request.index());
        EXPECT_EQ(encodeFrame(decoded[0]), frame) << "request " << request.index();
    }
    for (const Event& event : everyEvent()) {
        const Bytes frame = encodeFrame(event);
        std::string error;
        const auto decoded = readAll<Event>(frame, decodeEvent, &error);
        ASSERT_EQ(decoded.size(), 1u) << "event " << event.index() << ": " << error;
        EXPECT_EQ(decoded[0].index(), event.index());
        EXPECT_EQ(encodeFrame(decoded[0]), frame) << "event " << event.index();
    }
}

TEST(WireFormat, AnAbsentArrayStaysApartFromAnEmptyOneAndArgumentsKeepTheirTypes) {
    const RpcRequest sent{1001, "RiceviMossa", RpcTarget::All,
                          {IntArray{}, IntArray{std::vector<std::int32_t>{}}, std::int32_t{0}, false}};
    const auto decoded = readAll<Request>(encodeFrame(Request{sent}), decodeRequest);
    ASSERT_EQ(decoded.size(), 1u);
    // std::get throws when the variant holds another type, so the reads below check each
    // argument's type as well as its value.
    const auto& args = std::get<RpcRequest>(decoded[0]).args;
    ASSERT_EQ(args.size(), 4u);
    EXPECT_FALSE(std::get<IntArray>(args[0]).has_value());
    ASSERT_TRUE(std::get<IntArray>(args[1]).has_value());
    EXPECT_TRUE(std::get<IntArray>(args[1])->empty());
    EXPECT_EQ(std::get<std::int32_t>(args[2]), 0);
    EXPECT_FALSE(std::get<bool>(args[3]));
}

TEST(WireFormat, FramesSplitAnywhereInTheStreamArriveWholeAndInOrder) {
    Bytes stream;
    // All the events go into one buffer back to back, and a keep-alive closes it: were a frame
    // boundary misjudged, the count or the last type would be wrong.
    for (const Event& event : everyEvent()) appendFrame(stream, event);
    appendControlFrame(stream, FrameType::KeepAlive);
    // Chunks of one byte split even the length prefix; larger ones can end one frame and begin the
    // next in a single feed. Each size gets a fresh reader, so nothing carries over.
    for (std::size_t chunk : {1u, 3u, 7u, 64u}) {
        FrameReader reader;
        std::vector<FrameType> types;
        for (std::size_t at = 0; at < stream.size(); at += chunk) {
            // The last piece may be shorter: a stream of 10 bytes in chunks of 7 is fed as 7 and
            // then 3.
            const std::size_t n = std::min(chunk, stream.size() - at);
            ASSERT_TRUE(reader.feed({stream.data() + at, n}, [&](const FrameView& f) { types.push_back(f.type); }));
        }
        ASSERT_EQ(types.size(), everyEvent().size() + 1) << "chunks of " << chunk;
        EXPECT_EQ(types.front(), FrameType::Connected);
        EXPECT_EQ(types.back(), FrameType::KeepAlive);
        // The stream ends on a frame boundary, so no byte may be left waiting.
        EXPECT_EQ(reader.pendingBytes(), 0u);
    }
}

TEST(WireFormat, TheEncoderRefusesWhatTheDecoderWouldAndLeavesTheBufferAsItWas) {
    // Starts from a buffer that already holds a frame, so that a failed append can be seen to keep
    // earlier output and to leave no half-written frame behind it.
    Bytes out = encodeFrame(Request{JoinLobbyRequest{}});
    const Bytes before = out;
    // Each entry exceeds one limit by exactly one: name bytes, list length, argument count, array
    // length.
    const std::vector<Request> tooBig = {
        ConnectRequest{"1Classica", std::string(kMaxNameBytes + 1, 'A'), "x"},
        FindFriendsRequest{std::vector<std::string>(kMaxListLength + 1, "A")},
        RpcRequest{1, "x", RpcTarget::All, std::vector<Value>(kMaxArguments + 1, Value{true})},
        RpcRequest{1, "x", RpcTarget::All, {IntArray{std::vector<std::int32_t>(kMaxArrayLength + 1)}}},
    };
    for (const Request& request : tooBig) {
        EXPECT_THROW(appendFrame(out, request), EncodeError) << "request " << request.index();
        EXPECT_EQ(out, before);
    }
}

// A payload written by hand behind a correct header.
Bytes frameOf(FrameType type, const std::function<void(ByteWriter&)>& body) {
    Bytes out;
    ByteWriter w(out);
    // Holds the place of the length, which is unknown until the body has been written.
    w.u32(0);
    w.u8(kProtocolVersion);
    w.u8(static_cast<std::uint8_t>(type));
    body(w);
    // The length counts the version, the type and the payload but not its own four bytes: an empty
    // body makes 6 bytes in all and a length of 2.
    w.patchU32(0, static_cast<std::uint32_t>(out.size() - kLengthPrefixBytes));
    return out;
}

// One stream that must be refused; name appears in the failure message to tell the cases apart.
struct Malformed {
    const char* name;
    Bytes stream;
    // Only a fragment, so that the rest of the wording can change without breaking the test.
    const char* reason;  // a fragment of the error
};

// Each stream is meant to break one rule, so that the reason found can be tied to it. The overlong
// name is written with a limit of 1000 of its own, which lets it past the writer and on to the
// decoder.
std::vector<Malformed> malformedStreams() {
    const Bytes connect = encodeFrame(Request{ConnectRequest{"1Classica", "MARCO", "Marco"}});
    Bytes truncated = connect;
    // The length is big-endian, so index 3 is its lowest byte; this small frame's length fits in
    // that byte alone.
    truncated[3] -= 3;  // the length says less than the payload holds
    Bytes badVersion = connect;
    // Index 4 is the first byte after the length prefix, where the version stands.
    badVersion[4] = kProtocolVersion + 1;
    Bytes oversized = {0x00, 0x01, 0x00, 0x00};  // 64 KiB claimed, nothing sent
    // A length of 1 covers the version but leaves no room for the type, so the two header bytes
    // cannot fit.
    Bytes tooShort = {0x00, 0x00, 0x00, 0x01, kProtocolVersion};
    return {
        {"a length shorter than the payload", truncated, "more than the frame holds"},
        {"a length longer than the frame limit", oversized, "outside"},
        {"a length too short for a header", tooShort, "outside"},
        {"another protocol version", badVersion, "protocol version"},
        {"an unknown frame type", frameOf(static_cast<FrameType>(0x7f), [](ByteWriter&) {}), "not a request"},
        {"an event sent as a request", encodeFrame(Event{RpcEvent{1, 1001, "RiceviMossa", {}}}), "not a request"},
        {"bytes after the payload", frameOf(FrameType::JoinLobby, [](ByteWriter& w) { w.u8(0); }), "left over"},
        {"a string longer than the frame",
         frameOf(FrameType::JoinRoom, [](ByteWriter& w) { w.u16(40); w.u8('A'); }), "more than the frame holds"},
        {"a name over the limit",
         frameOf(FrameType::JoinRoom, [](ByteWriter& w) { w.string(std::string(kMaxNameBytes + 1, 'A'), 1000, "n"); }),
         "limit"},
        {"an array count that lies",
         frameOf(FrameType::Rpc,
                 [](ByteWriter& w) {
                     w.i32(1001);
                     w.string("RiceviMossa", 64, "n");
                     w.u8(0);
                     w.u16(1);
                     // Tag 3 announces an integer array: a 16-bit count and then the elements.
                     w.u8(3);
                     // 60 integers need 240 bytes, but only 4 follow, so the count has to be
                     // checked against what the frame still holds.
                     w.u16(60);  // 60 integers claimed, one sent
                     w.i32(1);
                 }),
         "more than the frame holds"},
        {"a boolean that is neither 0 nor 1",
         frameOf(FrameType::SetRoomFlags, [](ByteWriter& w) { w.u8(1); w.u8(2); w.u8(0); }), "not a boolean"},
        {"an unknown call target",
         frameOf(FrameType::Rpc, [](ByteWriter& w) { w.i32(1); w.string("x", 64, "n"); w.u8(9); w.u16(0); }),
         "call's target"},
        {"an unknown argument type",
         frameOf(FrameType::Rpc,
                 [](ByteWriter& w) { w.i32(1); w.string("x", 64, "n"); w.u8(0); w.u16(1); w.u8(4); w.u8(0); }),
         "argument's type"},
        {"a position that is not a number",
         frameOf(FrameType::Instantiate,
                 [](ByteWriter& w) {
                     w.i32(1001);
                     w.i32(1);
                     w.string("T", 64, "n");
                     w.f32(std::numeric_limits<float>::quiet_NaN());
                     // The other two position floats and the four of the rotation, which keep the
                     // payload at its full size.
                     for (int i = 0; i < 6; ++i) w.f32(0.0f);
                     w.i32(0);
                     w.i32(0);
                 }),
         "finite"},
    };
}

TEST(WireFormat, MalformedStreamsAreRefusedWithAReasonAndNothingDecoded) {
    for (const Malformed& bad : malformedStreams()) {
        std::string error;
        const auto decoded = readAll<Request>(bad.stream, decodeRequest, &error);
        EXPECT_TRUE(decoded.empty()) << bad.name;
        // The text may come from the reader, as for a bad length, or from the decoder, as for a
        // bad boolean.
        EXPECT_THAT(error, ::testing::HasSubstr(bad.reason)) << bad.name;
    }
}

TEST(WireFormat, ALyingLengthIsRefusedAsSoonAsItsFourBytesArrive) {
    FrameReader reader;
    // Two bytes are not yet a length, so the reader can only wait and must not report an error.
    EXPECT_TRUE(reader.feed(Bytes{0x7f, 0xff}, [](const FrameView&) {}));
    // The prefix now reads 0x7fffffff, about 2 GiB. It has to be refused here, before any payload,
    // or the reader would go on buffering towards that size.
    EXPECT_FALSE(reader.feed(Bytes{0xff, 0xff}, [](const FrameView&) {}));
    EXPECT_EQ(reader.pendingBytes(), 0u);  // nothing kept of a bad stream
    // A refusal is final: even a well-formed frame is turned away afterwards, and FAIL would fire
    // if it were delivered.
    EXPECT_FALSE(reader.feed(encodeFrame(Request{JoinLobbyRequest{}}), [](const FrameView&) { FAIL(); }));
}

}  // namespace
}  // namespace net::wire
