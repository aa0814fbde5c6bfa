/*
 * Checks how splitServicesFlags divides one command line between the player services and the room
 * server. Words the services know become typed settings, present only when --services is given;
 * the rest come back in otherWords in the order they were typed. The cases cover a full line, the
 * statistics and the public address with their defaults, a line for the rooms alone, and a table
 * of lines that must throw ServicesUsageError. No server is started: the tests look only at the
 * returned value or the exception.
 */
#include <gtest/gtest.h>

#include "services_settings.h"

namespace scopa::services {
namespace {

// The words are string literals, so the views that come back in otherWords stay valid after this
// vector is gone.
ServicesCommandLine split(std::vector<std::string_view> words) { return splitServicesFlags(words); }

TEST(ServicesFlags, TheServicesTakeTheirFlagsAndLeaveTheRoomFlagsInOrder) {
    const auto line = split({"--keep-alive", "3", "--services", "[::1]:0", "--data", "/tmp/d", "--rooms", "127.0.0.1:9",
                             "--title-id", "scopa-test", "--address-rate", "0", "--password-cost", "minimum",
                             "--http-max-body-bytes", "4096", "--login-failures", "10", "--help"});
    // An ASSERT, because the checks below read through line.services, which is empty when the
    // services were not asked for.
    ASSERT_TRUE(line.services);
    EXPECT_EQ(line.services->host, "::1");
    EXPECT_EQ(line.services->port, 0);
    EXPECT_EQ(line.services->dataDir, "/tmp/d");
    EXPECT_EQ(line.services->titleId, "scopa-test");
    EXPECT_EQ(line.services->perAddress.rate, 0.0);
    EXPECT_EQ(line.services->passwordCost, PasswordCost::Minimum);
    EXPECT_EQ(line.services->http.maxBodyBytes, 4096u);
    EXPECT_EQ(line.services->loginFailuresPerMinute, 10);
    EXPECT_TRUE(line.roomsAsked);
    // --rooms sets roomsAsked and still stays here with its value, so the room server's own
    // parsing can read it.
    EXPECT_EQ(line.otherWords, (std::vector<std::string_view>{"--keep-alive", "3", "--rooms", "127.0.0.1:9", "--help"}));
}

TEST(ServicesFlags, DeclaredStatisticsReplaceTheDefaultListAndThePublicUrlLosesItsTrailingSlash) {
    EXPECT_EQ(split({"--services", "127.0.0.1:0"}).services->statistics, defaultStatistics());
    EXPECT_EQ(defaultStatistics(), (std::vector<DeclaredStatistic>{{"total_score", DeclaredStatistic::Kind::Sum, 0, 20'200}}));
    const auto line = split({"--services", "127.0.0.1:0", "--statistic", "total_score:sum:0:500", "--statistic", "best_time:last:-5:86400",
                             "--services-public-url", "https://scopa.example/services/"});
    // A word reads name:kind:lowest:highest, so best_time:last:-5:86400 gives the bounds -5 and
    // 86400. The total_score declared here ends at 500 instead of the default 20200, and no
    // default entry remains beside it.
    EXPECT_EQ(line.services->statistics, (std::vector<DeclaredStatistic>{{"total_score", DeclaredStatistic::Kind::Sum, 0, 500},
                                                                          {"best_time", DeclaredStatistic::Kind::Last, -5, 86'400}}));
    EXPECT_EQ(line.services->publicUrl, "https://scopa.example/services");
    EXPECT_EQ(split({"--services", "127.0.0.1:0"}).services->publicUrl, "") << "the listening address, once known";
}

TEST(ServicesFlags, WithoutServicesTheRoomsAloneRun) {
    const auto line = split({"--rooms", "127.0.0.1:0"});
    EXPECT_FALSE(line.services);
    EXPECT_EQ(line.otherWords.size(), 2u);
}

TEST(ServicesFlags, BadValuesAndFlagsWithoutServicesAreRefused) {
    // Some refusals depend on context: total_score:last fails although best_time:last passes
    // above, a:sum:10:0 has its bounds reversed, and the name a cannot be declared twice even with
    // different kinds. --data is a good flag that fails only because --services is absent.
    const std::vector<std::vector<std::string_view>> refused{
        {"--services"},
        {"--services", "7451"},
        {"--services", "127.0.0.1:65536"},
        {"--services", "127.0.0.1:0", "--title-id", ""},
        {"--services", "127.0.0.1:0", "--title-id", "a/b"},
        {"--services", "127.0.0.1:0", "--http-threads", "0"},
        {"--services", "127.0.0.1:0", "--ticket-burst", "0"},
        {"--services", "127.0.0.1:0", "--token-days", "x"},
        {"--services", "127.0.0.1:0", "--login-failures", "0"},
        {"--services", "127.0.0.1:0", "--tickets-per-player", "0"},
        {"--services", "127.0.0.1:0", "--http-request-timeout", "0.5"},
        {"--services", "127.0.0.1:0", "--http-max-headers", "many"},
        {"--services", "127.0.0.1:0", "--http-connections-per-address", "-1"},
        {"--data", "/tmp/d"},
        {"--services", "127.0.0.1:0", "--statistic", "total_score"},
        {"--services", "127.0.0.1:0", "--statistic", "total_score:sum:0"},
        {"--services", "127.0.0.1:0", "--statistic", "total_score:max:0:10"},
        {"--services", "127.0.0.1:0", "--statistic", "total_score:last:0:10"},
        {"--services", "127.0.0.1:0", "--statistic", "bad name:sum:0:10"},
        {"--services", "127.0.0.1:0", "--statistic", "a:sum:10:0"},
        {"--services", "127.0.0.1:0", "--statistic", "a:sum:0:1e3"},
        {"--services", "127.0.0.1:0", "--statistic", "a:sum:0:1", "--statistic", "a:last:0:1"},
        {"--services", "127.0.0.1:0", "--services-public-url", "scopa.example"},
        {"--services", "127.0.0.1:0", "--services-public-url", "https://"},
        {"--services", "127.0.0.1:0", "--services-public-url", "https://scopa.example/?x=1"},
        {"--services", "127.0.0.1:0", "--services-public-url", "https://scopa example"},
    };
    // The last word identifies the row in a failure message, so a row needs at least one word:
    // back() on an empty vector is undefined.
    for (const auto& words : refused) EXPECT_THROW(split(words), ServicesUsageError) << words.back();
}

}  // namespace
}  // namespace scopa::services
