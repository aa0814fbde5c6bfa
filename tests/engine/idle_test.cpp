// Skipping idle frames: the bounds on counts kept frame by frame, and a
// device that skips the frames it says are idle living through the same
// frames as one that runs every frame.

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/device.h"
#include "engine/idle.h"
#include "engine/random.h"
#include "scratch_folder.h"
#include "support/test_device.h"

namespace engine {
namespace {

constexpr int kNoLimit = std::numeric_limits<int>::max();

// --- Bounds on counts ---------------------------------------------------

// The first frame (from 1) on which a count gaining the step `times` times
// a frame, one float addition at a time, reaches the mark.
int frameReaching(float count, float mark, double step, int times) {
    for (int frame = 1;; ++frame) {
        for (int i = 0; i < times; ++i) count += static_cast<float>(step);
        if (count >= mark) return frame;
    }
}

TEST(CountBounds, NeverSkipTheFrameThatReachesTheMarkAndStayClose) {
    Random random(7);
    for (const double step : {0.05, 1.0 / 60.0, 0.001, 0.1}) {
        for (int trial = 0; trial < 400; ++trial) {
            const float count = random.range(-50.0f, 50.0f);
            const float mark = count + random.range(0.0f, 60.0f) * static_cast<float>(step / 0.05);
            const int times = trial % 5 == 0 ? 2 : 1;
            const double now = random.range(0.0, 1000.0);
            const int reached = frameReaching(count, mark, step, times);
            const int skippable = framesBefore(now, countUpReachesAt(now, count, mark, step, times), step, kNoLimit);
            ASSERT_LT(skippable, reached) << "count " << count << " mark " << mark << " step " << step;
            // The allowance for rounding grows with the count against the step.
            EXPECT_GE(skippable, reached - 2 - reached / 200) << "count " << count << " mark " << mark << " step " << step;
        }
    }
}

TEST(CountBounds, CountingDownIsCountingUpTheOtherWay) {
    float count = 3.0f;
    const double wake = countDownReachesAt(10.0, count, 0.0f, 0.05);
    const int skippable = framesBefore(10.0, wake, 0.05, kNoLimit);
    int frame = 0;
    while (count > 0.0f) {
        count -= 0.05f;
        ++frame;
    }
    EXPECT_LT(skippable, frame);
    EXPECT_GE(skippable, frame - 2);
    EXPECT_EQ(countDownReachesAt(10.0, 0.0f, 0.0f, 0.05), kNextFrame) << "a count at its mark acts at once";
    EXPECT_EQ(countUpReachesAt(10.0, 0.0f, 1.0f, 0.0), kNoWork) << "a count that never moves never arrives";
}

TEST(CountBounds, FramesBeforeLeavesTheFrameAtTheWakeToRun) {
    EXPECT_EQ(framesBefore(0.0, 0.5, 0.1, kNoLimit), 4) << "0.5 itself has the work";
    EXPECT_EQ(framesBefore(0.0, 0.55, 0.1, kNoLimit), 5);
    EXPECT_EQ(framesBefore(0.0, kNextFrame, 0.1, kNoLimit), 0);
    EXPECT_EQ(framesBefore(0.0, kNoWork, 0.1, 30), 30);
}

// --- A device that skips idle frames -----------------------------------

using Journal = std::vector<std::string>;

// Notes what happens on which frame.
class Noter : public Component {
public:
    Journal* journal = nullptr;
    void note(const std::string& what) { journal->push_back(std::to_string(time().frameCount) + " " + what); }
};

// Timed sequences of every kind a headless run can see through.
class Sequences : public Noter {
public:
    bool flag = false;
    float countdown = 0.0f;

    void Start() override {
        StartCoroutine(waitAndNote());
        StartCoroutine(countDown());
        StartCoroutine(lengthen());
        StartCoroutine(raiseFlag());
        StartCoroutine(waitForFlag());
    }

private:
    Coroutine waitAndNote() {
        co_await WaitSeconds{0.7};
        note("seconds");
    }
    Coroutine countDown() {
        countdown = 1.3f;
        co_await WaitCountdown{countdown};
        note("countdown");
    }
    // Read anew each frame: another sequence lengthens it on the way.
    Coroutine lengthen() {
        co_await WaitSeconds{0.5};
        countdown += 0.4f;
    }
    Coroutine raiseFlag() {
        co_await WaitSeconds{2.25};
        flag = true;
    }
    Coroutine waitForFlag() {
        co_await WaitUntil{[this] { return flag; }};
        note("flag");
    }
};

// A per-frame count in Update, told to the frame loop.
class Stopwatch : public Noter {
public:
    float elapsed = 0.0f;
    bool rang = false;

    void Update() override {
        elapsed += static_cast<float>(time().deltaTime);
        if (elapsed >= 3.0f && !rang) {
            rang = true;
            note("stopwatch");
        }
    }
    double updateIdleUntil(double frameStep) const override {
        return rang ? kNoWork : countUpReachesAt(time().time, elapsed, 3.0f, frameStep);
    }
    void skipUpdates(int frames, double frameStep) override { elapsed = countUp(elapsed, frames, frameStep); }
};

// Work that only the picture sees: it never holds the clock.
class Fader : public Component {
public:
    float alpha = 1.0f;
    void Update() override { alpha *= 0.9f; }
    double updateIdleUntil(double) const override { return kNoWork; }
};

struct Scenario {
    explicit Scenario(const std::filesystem::path& folder, const char* name)
        : device(testing::testDeviceOptions(folder, name)) {
        GameObject& object = device.createObject("scenario");
        for (Noter* part : std::initializer_list<Noter*>{&object.addComponent<Sequences>(),
                                                         &object.addComponent<Stopwatch>()}) {
            part->journal = &journal;
        }
        object.addComponent<Fader>();
    }

    // Runs until `seconds` of game time, every frame or skipping the idle
    // ones the way the simulator does; returns the frames that ran.
    int play(double seconds, bool skipping) {
        int ran = 0;
        while (device.time().time + kStep < seconds + 1e-9) {
            if (skipping) {
                const int allowed = framesBefore(device.time().time, seconds, kStep, kNoLimit);
                device.skipFrames(framesBefore(device.time().time, device.idleUntil(kStep), kStep, allowed), kStep);
                if (device.time().time + kStep >= seconds + 1e-9) break;
            }
            device.step(kStep);
            ++ran;
        }
        return ran;
    }

    static constexpr double kStep = 0.05;
    Journal journal;
    Device device;
};

class SkippingDevice : public ::testing::Test {
protected:
    testing::ScratchFolder folder;
};

TEST_F(SkippingDevice, LivesThroughTheSameFramesAsOneThatRunsThemAll) {
    Scenario everyFrame(folder.path(), "every-frame");
    Scenario skipping(folder.path(), "skipping");
    const int allFrames = everyFrame.play(4.0, false);
    const int ran = skipping.play(4.0, true);

    ASSERT_EQ(everyFrame.journal.size(), 4u) << ::testing::PrintToString(everyFrame.journal);
    EXPECT_EQ(skipping.journal, everyFrame.journal);
    EXPECT_EQ(skipping.device.time().frameCount, everyFrame.device.time().frameCount);
    EXPECT_EQ(skipping.device.time().time, everyFrame.device.time().time) << "the clock sums the very same steps";
    auto* watch = skipping.device.world().findObjectOfType<Stopwatch>();
    EXPECT_EQ(watch->elapsed, everyFrame.device.world().findObjectOfType<Stopwatch>()->elapsed);
    EXPECT_LT(ran, allFrames / 4) << "of " << allFrames << " frames";
    EXPECT_EQ(skipping.device.log().count(LogLevel::Error), 0u);
}

// A condition that reads the clock cannot be seen through; the device says
// so once it has skipped past it.
TEST_F(SkippingDevice, ReportsAConditionThatReadsTheClock) {
    Device device(testing::testDeviceOptions(folder.path()));
    struct Careless : Component {
        void Start() override { StartCoroutine(wait()); }
        Coroutine wait() {
            co_await WaitUntil{[this] { return time().time > 1.0; }};
        }
    };
    device.createObject("careless").addComponent<Careless>();
    device.step(0.05);
    ASSERT_EQ(device.idleUntil(0.05), kNoWork);
    device.skipFrames(40, 0.05);
    EXPECT_EQ(device.log().count(LogLevel::Error), 1u);
}

TEST_F(SkippingDevice, ADeviceThatDrawsOrLoadsAlwaysNeedsItsNextFrame) {
    Device device(testing::testDeviceOptions(folder.path()));
    device.scenes().add("Empty", [](Device&) {});
    device.step(0.05);
    EXPECT_EQ(device.idleUntil(0.05), kNoWork);
    device.scenes().load("Empty");
    EXPECT_EQ(device.idleUntil(0.05), kNextFrame);
    device.step(0.05);
    device.setDrawHook([] {});
    EXPECT_EQ(device.idleUntil(0.05), kNextFrame);
}

// --- Updates taken off the frame loop ----------------------------------

class Counter : public Component {
public:
    int updates = 0;
    void Update() override { ++updates; }
};

// Wakes the other one during the update phase, before its turn comes.
class Waker : public Component {
public:
    Counter* other = nullptr;
    bool wake = false;
    void Update() override {
        if (wake) other->resumeUpdates();
    }
};

TEST_F(SkippingDevice, APausedUpdateCostsNothingAndResumesInItsOwnTurn) {
    Device device(testing::testDeviceOptions(folder.path()));
    Waker& waker = device.createObject("waker").addComponent<Waker>();
    Counter& counter = device.createObject("counter").addComponent<Counter>();
    waker.other = &counter;
    waker.pauseUpdates();
    device.step(0.05);
    ASSERT_EQ(counter.updates, 1);
    counter.pauseUpdates();
    testing::runFrames(device, 3, 0.05);
    EXPECT_EQ(counter.updates, 1);
    EXPECT_EQ(device.idleUntil(0.05), kNoWork) << "paused Updates hold nothing";
    waker.resumeUpdates();
    waker.wake = true;
    device.step(0.05);
    EXPECT_EQ(counter.updates, 2) << "woken before its turn in the same frame";
}

// Pauses itself at its first Update, as a card coming to rest does.
class OneShot : public Counter {
public:
    void Update() override {
        Counter::Update();
        pauseUpdates();
    }
};

// Leaving and rejoining the frame loop in the middle of the update phase
// changes no one else's turn.
TEST_F(SkippingDevice, LeavingOrRejoiningMidFrameKeepsEveryoneElsesTurn) {
    Device device(testing::testDeviceOptions(folder.path()));
    Counter& before = device.createObject("before").addComponent<Counter>();
    OneShot& resting = device.createObject("resting").addComponent<OneShot>();
    Counter& next = device.createObject("next").addComponent<Counter>();
    Waker& late = device.createObject("late").addComponent<Waker>();
    late.other = &before;
    device.step(0.05);
    EXPECT_EQ(next.updates, 1) << "the one after a component that paused itself still updates";
    before.pauseUpdates();
    late.wake = true;  // wakes `before`, whose turn has passed
    device.step(0.05);
    EXPECT_EQ(before.updates, 1) << "woken after its turn: it waits for the next frame";
    EXPECT_EQ(resting.updates, 1);
    EXPECT_EQ(next.updates, 2);
    late.wake = false;
    device.step(0.05);
    EXPECT_EQ(before.updates, 2);
    EXPECT_EQ(next.updates, 3);
    resting.resumeUpdates();
    device.step(0.05);
    EXPECT_EQ(resting.updates, 2);
}

}  // namespace
}  // namespace engine
