// The analytics start-up: the check answers on a later frame, collection
// is enabled only when it found a collector, and what was logged before the
// answer goes out after it.

#include "analytics_fixture.h"
#include "shell/fire_bas_check.h"

namespace scopa::testing {
namespace {

TEST(FireBasCheck, EventsLoggedBeforeTheCheckAnswersGoOutOnceItHas) {
    engine::testing::ScratchFolder folder;
    TestCollector collector(folder.path() / "collector");
    AnalyticsRun run(folder.path() / "devices", collector.baseUrl());
    // The test itself never enables collection, so the event can leave only if this component does
    // so after its check.
    FireBasCheck& check = run.device.createObject("FireBasCheck").addComponent<FireBasCheck>();
    run.client->LogEvent("STRT_BG_1_MZ_1");
    run.device.step(0.1);  // Start asks
    EXPECT_FALSE(check.firebaseInitialized) << "the answer comes at a later frame";
    // An empty queue means the whole chain ran: the check found the collector, enabled collection,
    // and the event logged earlier was delivered.
    ASSERT_TRUE(run.runUntil([&] { return run.client->waiting() == 0; }));
    EXPECT_TRUE(check.firebaseInitialized);
    EXPECT_EQ(check.dependencyStatus, ::services::DependencyStatus::Available);
    EXPECT_EQ(collector.count("STRT_BG_1_MZ_1"), 1);
}

TEST(FireBasCheck, WithoutACollectorItSaysWhyAndTheEventsWait) {
    engine::testing::ScratchFolder folder;
    // The empty address means no collector is configured, unlike kNobodyThere, which names one
    // that refuses connections. The check therefore reports UnavailableNoCollector.
    AnalyticsRun run(folder.path(), "");
    FireBasCheck& check = run.device.createObject("FireBasCheck").addComponent<FireBasCheck>();
    run.client->LogEvent("BOT_GAME");
    // A few frames are enough for Start to ask and for the answer to arrive on a later one.
    engine::testing::runFrames(run.device, 3);
    EXPECT_EQ(check.dependencyStatus, ::services::DependencyStatus::UnavailableNoCollector);
    EXPECT_FALSE(check.firebaseInitialized);
    EXPECT_TRUE(run.device.log().contains("Could not resolve all analytics dependencies"));
    EXPECT_EQ(run.client->waiting(), 1u) << "kept for a run that finds its collector";
}

TEST(FireBasCheck, ADeviceWithoutAnalyticsChecksNothing) {
    engine::testing::ScratchFolder folder;
    // A bare device instead of an AnalyticsRun, so no AnalyticsClient is attached and of() gives
    // null. The component must get through its frames without one and leave firebaseInitialized
    // false.
    engine::Device device(engine::testing::testDeviceOptions(folder.path()));
    FireBasCheck& check = device.createObject("FireBasCheck").addComponent<FireBasCheck>();
    engine::testing::runFrames(device, 3);
    EXPECT_EQ(check.dependencyStatus, ::services::DependencyStatus::UnavailableOther);
    EXPECT_FALSE(check.firebaseInitialized);
    EXPECT_EQ(::services::AnalyticsClient::of(device), nullptr);
}

}  // namespace
}  // namespace scopa::testing
