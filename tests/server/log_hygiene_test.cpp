/*
 * Feeds a real server hostile names and malformed frames through raw clients, then stops it and
 * inspects the lines its log kept. The first test sends control bytes in each kind of name a
 * client can pick here, from nickname to method name, and looks for their escaped form. The second
 * provokes the same refusal over and over and counts how many lines it left.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "net/wire/limits.h"
#include "server_fixture.h"

// What clients choose to call things reaches the log escaped, and refusals,
// which anyone can cause at will, are logged at a bounded rate.
namespace scopa::server::testing {
namespace {

bool hasControlBytes(const std::string& line) {
    // Without the cast, a platform with signed char would see the bytes of accented letters as
    // negative: 0xC3 becomes -61, which is below 0x20 and would be flagged.
    return std::any_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

TEST(ServerLog, ClientChosenNamesAreEscapedSoNoneCanForgeALine) {
    RunningServer server;
    const std::string forged = "Tavolo\nconnection 1 from 6.6.6.6 closed: forged";
    RawClient master(server.endpoint);
    RawClient guest(server.endpoint);
    // ESC [2J clears a terminal, and the ESC ]0; sequence further down sets its title.
    master.send(net::ConnectRequest{"1Classica\r", "MARCO\x1b[2J", "Marco"});
    guest.send(net::ConnectRequest{"1Classica\r", "LUCA", "Luca"});
    ASSERT_TRUE(master.nextOf<net::ConnectedEvent>());
    ASSERT_TRUE(guest.nextOf<net::ConnectedEvent>());
    master.send(net::CreateRoomRequest{forged, net::RoomOptions{2, 10'000, true, true}});
    ASSERT_TRUE(master.nextOf<net::JoinedRoomEvent>());
    guest.send(net::JoinRoomRequest{forged});
    ASSERT_TRUE(guest.nextOf<net::JoinedRoomEvent>());
    // Refused requests quote what they were sent, too.
    guest.send(net::LoadLevelRequest{"Scene\n\x1b]0;title\x07"});
    guest.send(net::InstantiateRequest{net::NetworkObjectInfo{5, 0, "T\n"}, 0});
    master.send(net::RpcRequest{1001, "Note\n", net::RpcTarget::All, {}});
    ASSERT_TRUE(guest.nextOf<net::RpcEvent>());
    server.stop();

    for (const std::string& line : server.log.recent()) EXPECT_FALSE(hasControlBytes(line)) << line;
    // In a raw string \x0a is four plain characters, which is how the log must show the newline.
    EXPECT_TRUE(server.log.contains(R"("Tavolo\x0aconnection 1 from 6.6.6.6 closed: forged")"));
    EXPECT_TRUE(server.log.contains(R"("Scene\x0a\x1b]0;title\x07")"));
}

TEST(ServerLog, RefusedFramesAreLoggedAtABoundedRateWithACountOfTheLinesLeftOut) {
    RunningServer server;
    constexpr int kRefusals = 300;
    for (int i = 0; i < kRefusals; ++i) {
        RawClient intruder(server.endpoint);
        // The version is the server's own, so it is the type that gets the frame refused.
        intruder.sendBytes({0, 0, 0, 2, net::wire::kProtocolVersion, 0x7e});  // no such type
        ASSERT_TRUE(intruder.closedWithin(2000ms));
    }
    server.stop();
    const auto& lines = server.log.recent();
    const auto refusals = std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("rejected frame") != std::string::npos;
    });
    EXPECT_GT(refusals, 0);
    // Fewer than 100 lines for 300 refusals.
    EXPECT_LT(refusals, kRefusals / 3);
    EXPECT_TRUE(server.log.contains("left out")) << "no count of the lines left out";
}

}  // namespace
}  // namespace scopa::server::testing
