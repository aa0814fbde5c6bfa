// What the device's facts read from the system: whether there is a network
// at all (the kernel's route tables and the settings' override), the local
// date and its override, how the program was installed, and the close
// request of the window.

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/facts.h"
#include "engine/installation.h"
#include "engine/network_reachability.h"
#include "engine/scratch_folder.h"

namespace engine {
namespace {

// Column titles that open the IPv4 table. The test puts them before every IPv4 row, so "ipv4Empty"
// is a table with titles and no routes; the IPv6 rows are passed without any.
constexpr const char* kIpv4Header =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

struct RouteCase {
    const char* name;
    const char* table;
    // Chooses both the parser and whether the column titles are put in front.
    bool ipv6;
    bool defaultRoute;
};

class RouteTables : public ::testing::TestWithParam<RouteCase> {};

TEST_P(RouteTables, ADefaultRouteIsOneToEverywhereThroughADeviceOtherThanLoopback) {
    std::istringstream table(GetParam().ipv6 ? std::string(GetParam().table) : kIpv4Header + std::string(GetParam().table));
    EXPECT_EQ(GetParam().ipv6 ? hasIpv6DefaultRoute(table) : hasIpv4DefaultRoute(table), GetParam().defaultRoute);
}

// The IPv4 default route has zeros for both destination and mask, while the local one has neither
// at zero and so leads to a single network only.
INSTANTIATE_TEST_SUITE_P(
    Cases, RouteTables,
    ::testing::Values(
        RouteCase{"ipv4Default", "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n", false, true},
        RouteCase{"ipv4LocalOnly", "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n", false, false},
        RouteCase{"ipv4Empty", "", false, false},
        RouteCase{"ipv6Default",
                  "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
                  "fd000000000000000000000000000001 00000400 00000002 00000000 00000003     eth0\n",
                  true, true},
        // With no route the kernel lists a rejecting ::/0 through lo.
        RouteCase{"ipv6RejectOnly",
                  "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
                  "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200       lo\n",
                  true, false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(NetworkMode, TheSettingFixesTheAnswerAndAutoAsksTheSystem) {
    Log log("facts-test");
    Facts facts({}, log);
    EXPECT_EQ(facts.networkMode(), NetworkMode::Auto);
    // Compared with a live query, so the test holds on a machine with or without a network.
    EXPECT_EQ(facts.isNetworkReachable(), systemHasNetwork());
    facts.setNetworkMode(NetworkMode::Offline);
    EXPECT_FALSE(facts.isNetworkReachable());
    facts.setNetworkMode(NetworkMode::Online);
    EXPECT_TRUE(facts.isNetworkReachable());
    // Names are matched by exact case: "offline" is known, "Online" gives an empty optional.
    EXPECT_EQ(networkModeNamed("offline"), NetworkMode::Offline);
    EXPECT_EQ(networkModeNamed("Online"), std::nullopt);
}

TEST(LocalDate, OnlyDaysThatExistAreRead) {
    EXPECT_EQ(parseLocalDate("2025-03-05"), (LocalDate{2025, 3, 5}));
    EXPECT_EQ(parseLocalDate("2024-02-29"), (LocalDate{2024, 2, 29}));
    // Covers days missing from the calendar (29 February outside a leap year, month 13, 31 April)
    // and text of the wrong form: unpadded numbers, a trailing character, nothing at all, letters.
    for (const char* bad : {"2025-02-29", "2025-13-01", "2025-04-31", "2025-3-5", "2025-03-05x", "", "yyyy-mm-dd"}) {
        EXPECT_EQ(parseLocalDate(bad), std::nullopt) << bad;
    }
}

TEST(LocalDate, APinnedDateIsTodayUntilUnpinned) {
    Log log("facts-test");
    Facts facts({.today = LocalDate{2025, 4, 5}}, log);
    EXPECT_EQ(facts.today(), (LocalDate{2025, 4, 5}));
    // Removing the pin returns to the system's date, which differs from run to run, so only lower
    // bounds are checked. The year check needs a machine whose clock is set.
    facts.setToday(std::nullopt);
    const LocalDate system = facts.today();
    EXPECT_GE(system.year, 2024);
    EXPECT_GE(system.day, 1);
}

TEST(CloseRequest, QuitsUnlessSomeoneAsksFirst) {
    Log log("facts-test");
    Facts facts({}, log);
    int asked = 0;
    // While a handler is set it is called in place of quitting, so the request leaves
    // quitRequested false. Once it is cleared, the same request quits.
    facts.onCloseRequest = [&asked] { ++asked; };
    facts.requestClose();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(facts.quitRequested());
    facts.onCloseRequest = nullptr;
    facts.requestClose();
    EXPECT_TRUE(facts.quitRequested());
}

TEST(Installation, AProgramThatAPackageListsCameWithThatPackage) {
    testing::ScratchFolder folder;
    const std::filesystem::path info = folder.path() / "info";
    std::filesystem::create_directories(info);
    std::ofstream(info / "other.list") << "/usr/bin/other\n";
    // The file name carries an architecture after the colon, but the package is reported as plain
    // "scopa". The list also names the folders above the program.
    std::ofstream(info / "scopa:amd64.list") << "/usr\n/usr/games\n/usr/games/scopa\n";
    // Names scopa2 in a file that doesn't end in .list, so the lookup below must not count it as
    // packaged.
    std::ofstream(info / "scopa:amd64.md5sums") << "/usr/games/scopa2\n";

    const Installation packaged = findInstallation("/usr/games/scopa", info);
    EXPECT_EQ(packaged.kind, Installation::Kind::DebianPackage);
    EXPECT_EQ(packaged.package, "scopa");
    // No list names this path, so it counts as built from source and the folder is the one that
    // holds the program.
    const Installation built = findInstallation("/home/me/scopa/build/src/scopa", info);
    EXPECT_EQ(built.kind, Installation::Kind::Source);
    EXPECT_EQ(built.folder, "/home/me/scopa/build/src");
    EXPECT_EQ(findInstallation("/usr/games/scopa2", info).kind, Installation::Kind::Source);
    // A missing package folder is no error; the answer falls back to Source.
    EXPECT_EQ(findInstallation("/usr/games/scopa", folder.path() / "missing").kind, Installation::Kind::Source);
}

}  // namespace
}  // namespace engine
