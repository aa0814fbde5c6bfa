/*
 * Checks that serverSetting reads its first text, or failing that its second, into a list of
 * ServerAddress nodes, and that malformed text raises BadServerSetting instead of yielding a
 * partial list.
 */
#include <gtest/gtest.h>

#include "net/server_address.h"

namespace net {
namespace {

using Nodes = std::vector<ServerAddress>;

TEST(ServerSetting, TheCommandLineWinsOverTheEnvironmentAndNeitherMeansTheEmbeddedService) {
    EXPECT_EQ(serverSetting("10.0.0.2:7450", "127.0.0.1:9000"), (Nodes{{"10.0.0.2", 7450}}));
    EXPECT_EQ(serverSetting(std::nullopt, "[::1]:9000"), (Nodes{{"::1", 9000}}));
    EXPECT_EQ(serverSetting(std::nullopt, "rooms.example:80"), (Nodes{{"rooms.example", 80}}));
    EXPECT_EQ(serverSetting(std::nullopt, ""), Nodes{});
    EXPECT_EQ(serverSetting(std::nullopt, nullptr), Nodes{});
}

TEST(ServerSetting, SeveralNodesOfOneServiceAreListedWithCommas) {
    EXPECT_EQ(serverSetting("10.0.0.2:7450,[::1]:7451,rooms.example:80", nullptr),
              (Nodes{{"10.0.0.2", 7450}, {"::1", 7451}, {"rooms.example", 80}}));
    // One empty or portless entry condemns the whole list: "a:1,b" throws although a:1 alone is
    // well formed.
    for (const char* bad : {"10.0.0.2:7450,", ",10.0.0.2:7450", "10.0.0.2:7450,,10.0.0.3:7450", "a:1,b"}) {
        EXPECT_THROW(serverSetting(bad, nullptr), BadServerSetting) << bad;
    }
}

TEST(ServerSetting, TextThatIsNoAddressIsRefusedNamingWhereItCameFrom) {
    // 0 and 65536 lie just outside the ports 1 to 65535; ::1:7450 lacks the brackets that part an
    // IPv6 host from its port.
    for (const char* bad : {"localhost", ":7450", "host:", "host:0", "host:65536", "host:12ab", "::1:7450"}) {
        EXPECT_THROW(serverSetting(bad, nullptr), BadServerSetting) << bad;
        try {
            serverSetting(std::nullopt, bad);
            ADD_FAILURE() << bad;
        } catch (const BadServerSetting& error) {
            EXPECT_NE(std::string(error.what()).find("SCOPA_SERVER"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace net
