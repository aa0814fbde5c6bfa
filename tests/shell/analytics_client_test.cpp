// The game's analytics client against a real collector: events wait on disk
// while the collector cannot be reached and reach it once, however often
// they are sent; batches hold at most 50; the player's switch stops it all.

#include <fstream>

#include "analytics_fixture.h"
#include "services/analytics_queue.h"

namespace scopa::testing {
namespace {

// The devices and the collector share one scratch folder but use separate directories in it. The
// folder is declared first because the collector's path is built from it, and it is destroyed
// last, after the server that uses it.
class Analytics : public ::testing::Test {
protected:
    std::filesystem::path data() const { return folder.path() / "devices"; }
    // "player" is the profile name AnalyticsRun gives its device, so this path must change with
    // it.
    std::filesystem::path queueFile() const { return data() / "player" / ::services::AnalyticsClient::kQueueFile; }

    engine::testing::ScratchFolder folder;
    TestCollector collector{folder.path() / "collector"};
};

TEST_F(Analytics, AnEventLoggedOfflineWaitsOnDiskAndIsDeliveredOnceAtALaterLaunch) {
    {
        AnalyticsRun offline(data(), kNobodyThere);
        offline.client->SetAnalyticsCollectionEnabled(true);
        offline.client->LogEvent("BOT_GAME_FAL");
        // Waiting for the log line proves that a send was tried and failed; without it the event
        // might be waiting only because no request had gone out.
        ASSERT_TRUE(offline.runUntil([&] { return offline.device.log().contains("cannot reach the collector"); }));
        EXPECT_EQ(offline.client->waiting(), 1u);
    }  // the game closes
    std::ifstream file(queueFile());
    ASSERT_TRUE(file) << "the event waits on disk";

    {
        AnalyticsRun online(data(), collector.baseUrl());
        // Counted before collection is enabled, so this 1 was read from the file of the earlier
        // run.
        EXPECT_EQ(online.client->waiting(), 1u);
        online.client->SetAnalyticsCollectionEnabled(true);
        ASSERT_TRUE(online.runUntil([&] { return online.client->waiting() == 0; }));
    }
    EXPECT_EQ(collector.count("BOT_GAME_FAL"), 1);
    {
        AnalyticsRun again(data(), collector.baseUrl());
        again.client->SetAnalyticsCollectionEnabled(true);
        EXPECT_EQ(again.client->waiting(), 0u);
        // The extra frames give a wrongly kept event time to be sent again before the count is
        // taken.
        engine::testing::runFrames(again.device, 20);
    }
    EXPECT_EQ(collector.count("BOT_GAME_FAL"), 1);
}

TEST_F(Analytics, AFailedSendIsTriedAgainLaterInTheSameRun) {
    AnalyticsRun run(data(), kNobodyThere);
    run.client->SetAnalyticsCollectionEnabled(true);
    run.client->LogEvent("ONLINE_GAME");
    ASSERT_TRUE(run.runUntil([&] { return run.device.log().contains("cannot reach the collector"); }));
    ::services::servicesConfig(run.device).baseUrl = collector.baseUrl();
    // Device time, not real time: at 0.1 s a frame the 5 s wait takes about 50 frames, well inside
    // the 10 s of real time runUntil allows.
    const double failedAt = run.device.time().time;
    ASSERT_TRUE(run.runUntil([&] { return run.client->waiting() == 0; }));
    EXPECT_GE(run.device.time().time - failedAt, 5.0) << "the first retry waits 5 s";
    EXPECT_EQ(collector.count("ONLINE_GAME"), 1);
}

TEST_F(Analytics, ABatchACrashLeftInFlightGoesAgainUnderItsIdAndCountsOnce) {
    {
        // A run that sent its batch, which the collector kept, and died before
        // the answer came back: the batch is still in flight on disk.
        engine::Log log("crashed");
        ::services::AnalyticsQueue queue(queueFile(), log, 100);
        queue.append({"BOT_GAME", kNowSeconds * 1000});
        // Taking the batch marks it as in flight on disk. The queue is then destroyed without
        // being told of an answer, which stands for the crash.
        const ::services::EventBatch* batch = queue.nextBatch(50, {});
        ASSERT_NE(batch, nullptr);
        // The body is built by hand with the batch's own id, because the collector can recognise
        // the second sending only by that id.
        const nlohmann::json body{{"batch_id", batch->id}, {"events", {{{"name", "BOT_GAME"}, {"at", kNowSeconds * 1000}}}}};
        ASSERT_EQ(collector.http().post(collector.baseUrl() + "/analytics/events", body.dump()).status, 200);
    }
    AnalyticsRun next(data(), collector.baseUrl());
    next.client->SetAnalyticsCollectionEnabled(true);
    // Events in flight still count as waiting, so the next launch knows it has one to deliver.
    ASSERT_EQ(next.client->waiting(), 1u);
    ASSERT_TRUE(next.runUntil([&] { return next.client->waiting() == 0; }));
    EXPECT_EQ(collector.count("BOT_GAME"), 1);
}

TEST_F(Analytics, EventsGoOutInBatchesOfFifty) {
    AnalyticsRun run(data(), collector.baseUrl());
    for (int i = 0; i < 120; ++i) run.client->LogEvent("BOT_GAME");
    run.device.step(0.1);
    EXPECT_EQ(run.client->waiting(), 120u) << "nothing leaves before collection is enabled";
    run.client->SetAnalyticsCollectionEnabled(true);
    std::vector<std::size_t> seen{120};
    ASSERT_TRUE(run.runUntil([&] {
        // Only changes are noted, since many frames pass between answers. Three batches of 50, 50
        // and 20 take the count from 120 to 70, 20 and 0; two batches finishing within one frame
        // would skip a value and fail the test.
        if (run.client->waiting() != seen.back()) seen.push_back(run.client->waiting());
        return run.client->waiting() == 0;
    }));
    EXPECT_EQ(seen, (std::vector<std::size_t>{120, 70, 20, 0}));
    EXPECT_EQ(collector.count("BOT_GAME"), 120);
}

TEST_F(Analytics, SwitchedOffNothingIsRecordedAndWhatWaitedIsErased) {
    {
        AnalyticsRun run(data(), kNobodyThere);
        run.client->LogEvent("BOT_GAME");
        run.client->LogEvent("ONLINE_GAME");
        ASSERT_EQ(run.client->waiting(), 2u);
        // This is the player's switch, apart from SetAnalyticsCollectionEnabled: events logged
        // before collection is enabled are queued, as above, but once the player refuses, the
        // queue is emptied and new events are dropped.
        run.client->setCollectionAllowed(false);
        EXPECT_EQ(run.client->waiting(), 0u);
        run.client->LogEvent("BOT_GAME");
        EXPECT_EQ(run.client->waiting(), 0u);
    }
    {
        AnalyticsRun next(data(), collector.baseUrl());
        EXPECT_FALSE(next.client->collectionAllowed()) << "the switch is the player's, kept across runs";
        // Enabling collection must not override the player's stored refusal, so the event logged
        // next is not recorded.
        next.client->SetAnalyticsCollectionEnabled(true);
        next.client->LogEvent("BOT_GAME");
        EXPECT_EQ(next.client->waiting(), 0u);
        next.client->setCollectionAllowed(true);
        next.client->LogEvent("ONLINE_GAME_FRD");
        ASSERT_TRUE(next.runUntil([&] { return next.client->waiting() == 0; }));
    }
    EXPECT_EQ(collector.count("BOT_GAME"), 0);
    EXPECT_EQ(collector.count("ONLINE_GAME"), 0);
    EXPECT_EQ(collector.count("ONLINE_GAME_FRD"), 1);
}

TEST_F(Analytics, ASecondGameOfTheProfileKeepsItsEventsInMemory) {
    AnalyticsRun first(data(), kNobodyThere);
    // Both devices are alive at once on the same folder and profile, so the second cannot share
    // the queue file the first is using.
    AnalyticsRun second(data(), kNobodyThere);
    EXPECT_TRUE(second.device.log().contains("kept in memory only"));
    first.client->LogEvent("BOT_GAME");
    second.client->LogEvent("ONLINE_GAME");
    EXPECT_EQ(first.client->waiting(), 1u);
    EXPECT_EQ(second.client->waiting(), 1u);
}

TEST(AnalyticsQueue, AFileThatCannotBeReadIsMovedAsideAndTheQueueStartsEmpty) {
    engine::testing::ScratchFolder folder;
    const auto file = folder.path() / "queue.json";
    // JSON cut off in the middle of an array, as a write that was interrupted could leave it.
    std::ofstream(file) << "{\"waiting\": [";
    engine::Log log("queue");
    log.setStderrLevel(engine::LogLevel::Error);
    ::services::AnalyticsQueue queue(file, log, 10);
    EXPECT_EQ(queue.size(), 0u);
    int aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        aside += entry.path().filename().string().starts_with("queue.json.corrupt-") ? 1 : 0;
    }
    // Exactly one file set aside: the unreadable content is kept under a new name rather than
    // overwritten.
    EXPECT_EQ(aside, 1);
}

TEST(AnalyticsQueue, BeyondItsBoundTheOldestWaitingEventsMakeRoom) {
    engine::testing::ScratchFolder folder;
    engine::Log log("queue");
    log.setStderrLevel(engine::LogLevel::Error);
    {
        ::services::AnalyticsQueue queue(folder.path() / "queue.json", log, 3);
        for (const char* name : {"A", "B", "C", "D"}) queue.append({name, 0});
        EXPECT_EQ(queue.size(), 3u);
    }
    ::services::AnalyticsQueue reopened(folder.path() / "queue.json", log, 3);
    const ::services::EventBatch* batch = reopened.nextBatch(50, {});
    ASSERT_NE(batch, nullptr);
    std::vector<std::string> names;
    for (const auto& event : batch->events) names.push_back(event.name);
    EXPECT_EQ(names, (std::vector<std::string>{"B", "C", "D"}));
}

}  // namespace
}  // namespace scopa::testing
