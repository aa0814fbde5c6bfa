// The text form of the ad-free deadline: it reads back to the same moment,
// to the second, in any season and in the hour a clock change repeats.

#include "promo/boost_time.h"

#include <ctime>

#include <gtest/gtest.h>

#include "engine/scoped_environment.h"

namespace scopa {
namespace {

using namespace std::chrono_literals;

// In Rome's time zone for the test, so that summer time changes happen.
class BoostTime : public ::testing::Test {
protected:
    BoostTime() {
        environment.set("TZ", "Europe/Rome");
        tzset();
    }
    ~BoostTime() override {
        environment.set("TZ", previous);
        tzset();
    }

    std::optional<std::string> previous = [] {
        const char* tz = std::getenv("TZ");
        return tz ? std::optional<std::string>(tz) : std::nullopt;
    }();
    engine::testing::ScopedEnvironment environment;
};

TEST_F(BoostTime, ReadsBackToTheSameSecondAllYearRound) {
    // 2024-10-27 00:30 UTC: 02:30 summer time; an hour later, 02:30 winter time.
    const LocalMoment firstHalfPastTwo{std::chrono::seconds{1729989000}};
    const struct {
        const char* name;
        LocalMoment moment;
        const char* text;
    } cases[] = {
        {"winter", LocalMoment{std::chrono::seconds{1710504007}}, "2024-03-15 13:00:07 +0100"},
        {"summer", LocalMoment{std::chrono::seconds{1720000000}}, "2024-07-03 11:46:40 +0200"},
        {"the repeated hour, first", firstHalfPastTwo, "2024-10-27 02:30:00 +0200"},
        {"the repeated hour, second", firstHalfPastTwo + 1h, "2024-10-27 02:30:00 +0100"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(boostTimeText(c.moment), c.text) << c.name;
        EXPECT_EQ(parseBoostTime(boostTimeText(c.moment)), c.moment) << c.name;
    }
}

TEST_F(BoostTime, ATextWithoutOffsetIsTheLocalTimeAndNonsenseReadsAsNothing) {
    EXPECT_EQ(parseBoostTime("2024-03-15 13:00:07"), LocalMoment{std::chrono::seconds{1710504007}});
    for (const char* text : {"", "domani", "2024-02-30 10:00:00 +0100", "2024-03-15 24:00:00", "2024-03-15 13:00:07 +01",
                             "2024-03-15 13:00:07 +0100 e poi", "2024-13-01 00:00:00", "15/03/2024 13:00:07"}) {
        EXPECT_FALSE(parseBoostTime(text)) << text;
    }
}

}  // namespace
}  // namespace scopa
