#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "net/wire/byte_writer.h"
#include "net/wire/limits.h"
#include "server_fixture.h"

// A hostile third player in a room of two honest ones, talking raw frames:
// whatever it sends, the honest pair's session goes on, and nothing it forged
// reaches them.
namespace scopa::server::testing {
namespace {

using net::wire::FrameType;

constexpr int kMaster = 1, kGuest = 2, kIntruder = 3;

Bytes handMade(FrameType type, std::uint8_t version, const std::function<void(net::wire::ByteWriter&)>& body) {
    Bytes out;
    net::wire::ByteWriter w(out);
    w.u32(0);
    w.u8(version);
    w.u8(static_cast<std::uint8_t>(type));
    body(w);
    w.patchU32(0, static_cast<std::uint32_t>(out.size() - net::wire::kLengthPrefixBytes));
    return out;
}

enum class Outcome {
    IntruderClosed,   // a frame no honest client sends: the connection goes
    Refused,          // well-formed but not the guest's to ask: refused by the room
    StampedAndPassed, // a plain call, passed on under the intruder's own actor
};

struct Attack {
    const char* name;
    std::function<Bytes()> frames;
    Outcome outcome;
    const char* logLine;  // what the server's log says of it
};

std::vector<Attack> attacks() {
    const auto call = [](std::string name) {
        return net::RpcRequest{1001, std::move(name), net::RpcTarget::All, {std::int32_t{7}, net::IntArray{}}};
    };
    return {
        {"a delivered call stamped with the guest as sender",
         [] { return net::wire::encodeFrame(net::Event{net::RpcEvent{kGuest, 1001, "RiceviMossa", {}}}); },
         Outcome::IntruderClosed, "not a request"},
        {"a frame claiming a megabyte",
         [] { return Bytes{0x00, 0x10, 0x00, 0x00, net::wire::kProtocolVersion, 0x0A, 1, 2, 3}; },
         Outcome::IntruderClosed, "frame length 1048576"},
        {"a truncated call",
         [] {
             return handMade(FrameType::Rpc, net::wire::kProtocolVersion, [](net::wire::ByteWriter& w) {
                 w.i32(1001);
                 w.u16(11);  // a name of 11 bytes, 3 sent
                 w.u8('R');
                 w.u8('i');
                 w.u8('c');
             });
         },
         Outcome::IntruderClosed, "more than the frame holds"},
        {"an unknown frame type",
         [] { return handMade(static_cast<FrameType>(0x7f), net::wire::kProtocolVersion, [](auto&) {}); },
         Outcome::IntruderClosed, "type 0x7f"},
        {"another protocol version",
         [] { return handMade(FrameType::JoinLobby, net::wire::kProtocolVersion + 1, [](auto&) {}); },
         Outcome::IntruderClosed, "protocol version 4"},
        {"a flood beyond the frame budget",
         [] {
             Bytes flood;
             for (int i = 0; i < 200; ++i) net::wire::appendControlFrame(flood, FrameType::KeepAlive);
             return flood;
         },
         Outcome::IntruderClosed, "frames per second"},
        {"master-only operations from a guest",
         [] {
             Bytes frames = net::wire::encodeFrame(net::Request{net::SetRoomFlagsRequest{false, false}});
             net::wire::appendFrame(frames, net::Request{net::LoadLevelRequest{"LauncherScene"}});
             return frames;
         },
         Outcome::Refused, "from actor 3, who is not the master client"},
        {"an honest-looking call, which goes out stamped with the intruder",
         [=] { return net::wire::encodeFrame(net::Request{call("RiceviMossa")}); }, Outcome::StampedAndPassed,
         R"(joined room "Tavolo" as actor 3)"},
    };
}

class ForgedFrameTest : public ::testing::TestWithParam<Attack> {
protected:
    static ServerSettings settings() {
        ServerSettings s = loopbackSettings();
        s.framesPerSecond = 20;
        s.frameBurst = 50;
        return s;
    }

    void seat(RawClient& client, const std::string& userId, bool creates) {
        client.send(net::ConnectRequest{"1Classica", userId, userId});
        ASSERT_TRUE(client.nextOf<net::ConnectedEvent>());
        if (creates) {
            client.send(net::CreateRoomRequest{"Tavolo", net::RoomOptions{3, 10'000, true, true}});
        } else {
            client.send(net::JoinRoomRequest{"Tavolo"});
        }
        ASSERT_TRUE(client.nextOf<net::JoinedRoomEvent>());
    }

    void SetUp() override {
        seat(master, "MARCO", true);
        seat(guest, "LUCA", false);
        ASSERT_TRUE(master.nextOf<net::PlayerEnteredEvent>());
        seat(intruder, "MALLORY", false);
        ASSERT_TRUE(master.nextOf<net::PlayerEnteredEvent>());
        ASSERT_TRUE(guest.nextOf<net::PlayerEnteredEvent>());
    }

    // The next call the client hears must be this one, from this sender.
    static void expectCall(RawClient& client, const std::string& name, int sender) {
        auto call = client.nextOf<net::RpcEvent>();
        ASSERT_TRUE(call) << "no call " << name;
        EXPECT_EQ(call->name, name);
        EXPECT_EQ(call->senderActor, sender);
    }

    RunningServer server{settings()};
    RawClient master{server.endpoint};
    RawClient guest{server.endpoint};
    RawClient intruder{server.endpoint};
};

TEST_P(ForgedFrameTest, ReachesNoHonestPlayerAndTheirSessionGoesOn) {
    const Attack& attack = GetParam();
    intruder.sendBytes(attack.frames());
    if (attack.outcome == Outcome::IntruderClosed) {
        EXPECT_TRUE(intruder.closedWithin(2000ms));
        // Its link is gone without a goodbye: the others hear its seat held.
        for (RawClient* honest : {&master, &guest}) {
            const auto away = honest->nextOf<net::PlayerAwayEvent>();
            ASSERT_TRUE(away);
            EXPECT_EQ(away->actor, kIntruder);
        }
    } else {
        EXPECT_FALSE(intruder.closedWithin(200ms));
    }
    if (attack.outcome == Outcome::StampedAndPassed) {
        // The payload names no sender: the server stamps the connection's own.
        expectCall(master, "RiceviMossa", kIntruder);
        expectCall(guest, "RiceviMossa", kIntruder);
    }

    // The pair's next frames are each other's: no flag change, scene load or
    // forged call came before them (only the word that the intruder is away).
    guest.send(net::RpcRequest{1001, "MasterCalledMove", net::RpcTarget::MasterClient, {std::int32_t{12}}});
    expectCall(master, "MasterCalledMove", kGuest);
    master.send(net::RpcRequest{1001, "ChangeTurn", net::RpcTarget::All, {true}});
    expectCall(guest, "ChangeTurn", kMaster);

    server.stop();
    EXPECT_TRUE(server.log.contains(attack.logLine));
    EXPECT_EQ(server.log.contains("rejected frame"), attack.outcome == Outcome::IntruderClosed);
}

INSTANTIATE_TEST_SUITE_P(Server, ForgedFrameTest, ::testing::ValuesIn(attacks()),
                         [](const ::testing::TestParamInfo<Attack>& param) { return "Attack" + std::to_string(param.index); });

}  // namespace
}  // namespace scopa::server::testing
