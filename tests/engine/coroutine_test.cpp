/*
 * Pins down when a coroutine resumes, how one runs inside another, and what ends it. The device is
 * stepped by hand, so the frame on which something happens can be stated exactly. A test starts a
 * sequence on a component, runs some frames and then reads the flags, counters or trace that the
 * sequence wrote through references or pointers. Two groups are driven by tables: one lists waits
 * with the frame each must end on, the other lists ways of stopping the owner.
 */
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/device.h"
#include "scratch_folder.h"
#include "support/test_device.h"

namespace engine {
namespace {

// Sets a flag when destroyed: shows that a sequence's locals went away.
struct Witness {
    bool* destroyed;
    explicit Witness(bool* flag) : destroyed(flag) {}
    // Copying is ruled out so that the flag is set by the one witness inside the sequence, not by
    // a temporary copy.
    Witness(const Witness&) = delete;
    ~Witness() { *destroyed = true; }
};

// Adds no behaviour; it only gives the sequences an owner that can be disabled or destroyed.
class Host : public Component {};

class CoroutineTest : public ::testing::Test {
protected:
    Host& makeHost(const std::string& name = "host") { return device.createObject(name).addComponent<Host>(); }

    // Comes before the device, which is built from its path and must be destroyed first.
    testing::ScratchFolder folder;
    Device device{testing::testDeviceOptions(folder.path())};
};

// --- When does a wait end? -------------------------------------------------

enum class Kind { Seconds, NextFrame, EndOfFrame, Until, While };

struct ResumeCase {
    const char* name;
    Kind kind;
    double seconds;
    double step;
    bool startInsideFrame;  // started from frame 1 instead of before the first frame
    // The first step is frame 1, which leaves 0 free to mean that the sequence has not resumed.
    std::uint64_t expectedFrame;
};

class ResumeFrame : public CoroutineTest, public ::testing::WithParamInterface<ResumeCase> {};

// The case and the clock are references used after the wait, so both must outlive the sequence.
Coroutine waitThenRecord(const ResumeCase& c, const Time& time, std::uint64_t& resumedAt) {
    switch (c.kind) {
        case Kind::Seconds: co_await WaitSeconds{c.seconds}; break;
        case Kind::NextFrame: co_await NextFrame{}; break;
        case Kind::EndOfFrame: co_await EndOfFrame{}; break;
        case Kind::Until: co_await WaitUntil{[&time] { return time.frameCount >= 3; }}; break;
        case Kind::While: co_await WaitWhile{[&time] { return time.frameCount < 5; }}; break;
    }
    resumedAt = time.frameCount;
}

TEST_P(ResumeFrame, ResumesOnTheExpectedFrame) {
    const ResumeCase& c = GetParam();
    Host& host = makeHost();
    std::uint64_t resumedAt = 0;
    // One frame has then passed, and the wait counts from there: 0.3 s in steps of 0.1 s ends on
    // frame 4 instead of 3.
    if (c.startInsideFrame) device.step(c.step);
    host.StartCoroutine(waitThenRecord(c, device.time(), resumedAt));
    // The limit of 200 frames turns a wait that never ends into a failed comparison with 0 instead
    // of a hang.
    for (int i = 0; i < 200 && resumedAt == 0; ++i) device.step(c.step);
    EXPECT_EQ(resumedAt, c.expectedFrame);
}

// A wait ends on the first frame that reaches its time: with steps of 0.1 s, 0.29 s ends on frame
// 3 and 0.31 s on frame 4. Summed steps are seldom exact in binary, so the cases of 0.3 s and of
// sixty steps of 1/60 s demand that rounding does not push the end one frame later.
INSTANTIATE_TEST_SUITE_P(
    Waits, ResumeFrame,
    ::testing::Values(ResumeCase{"ZeroSecondsIsNextFrame", Kind::Seconds, 0.0, 0.1, false, 1},
                      ResumeCase{"ExactlyReachedAfterSummedSteps", Kind::Seconds, 0.3, 0.1, false, 3},
                      ResumeCase{"JustBelowABoundary", Kind::Seconds, 0.29, 0.1, false, 3},
                      ResumeCase{"JustAboveABoundary", Kind::Seconds, 0.31, 0.1, false, 4},
                      ResumeCase{"ShorterThanOneStep", Kind::Seconds, 0.05, 0.2, false, 1},
                      ResumeCase{"OneSecondAtSixtyFramesASecond", Kind::Seconds, 1.0, 1.0 / 60.0, false, 60},
                      ResumeCase{"CountsFromTheFrameTheWaitBegan", Kind::Seconds, 0.3, 0.1, true, 4},
                      ResumeCase{"ZeroSecondsInsideAFrame", Kind::Seconds, 0.0, 0.1, true, 2},
                      ResumeCase{"NextFrame", Kind::NextFrame, 0, 0.1, true, 2},
                      ResumeCase{"EndOfFrame", Kind::EndOfFrame, 0, 0.1, false, 1},
                      ResumeCase{"UntilChecksEachFrame", Kind::Until, 0, 0.1, false, 3},
                      ResumeCase{"WhileChecksEachFrame", Kind::While, 0, 0.1, false, 5}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// Starts, from its first Update, a sequence that waits for the end of the frame.
class EndOfFrameStarter : public Component {
public:
    std::uint64_t startedAt = 0, resumedAt = 0;
    void Update() override {
        // Update runs again on later frames; without this check each would start another sequence
        // and overwrite startedAt.
        if (startedAt != 0) return;
        startedAt = time().frameCount;
        StartCoroutine(record());
    }

private:
    Coroutine record() {
        co_await EndOfFrame{};
        resumedAt = time().frameCount;
    }
};

TEST_F(CoroutineTest, EndOfFrameAwaitedDuringAFrameResumesInThatFrame) {
    auto& starter = device.createObject("starter").addComponent<EndOfFrameStarter>();
    // Frames 2 and 3 are there so that a late resume would be recorded with its own number and
    // fail the comparison.
    testing::runFrames(device, 3);
    EXPECT_EQ(starter.startedAt, 1u);
    EXPECT_EQ(starter.resumedAt, 1u);
}

// --- Sequences inside sequences ---------------------------------------------

Coroutine inner(std::vector<std::string>& trace) {
    trace.push_back("inner starts");
    co_await WaitSeconds{0.2};
    trace.push_back("inner ends");
}

Coroutine outer(std::vector<std::string>& trace, const Time& time) {
    trace.push_back("outer starts");
    co_await inner(trace);
    trace.push_back("outer goes on at frame " + std::to_string(time.frameCount));
}

TEST_F(CoroutineTest, AnAwaitedSequenceRunsInsideTheAwaitingOne) {
    std::vector<std::string> trace;
    makeHost().StartCoroutine(outer(trace, device.time()));
    EXPECT_EQ(trace, (std::vector<std::string>{"outer starts", "inner starts"})) << "runs at once until its first wait";
    // The inner wait of 0.2 s ends on frame 2, and the outer sequence goes on in that same frame,
    // so returning from an inner sequence costs no extra frame.
    testing::runFrames(device, 3);
    EXPECT_EQ(trace,
              (std::vector<std::string>{"outer starts", "inner starts", "inner ends", "outer goes on at frame 2"}));
    EXPECT_EQ(device.coroutines().liveCount(), 0u);
}

// --- Nothing resumes on a dead owner ------------------------------------------

Coroutine guarded(bool* localsGone, int* resumes) {
    Witness witness(localsGone);
    // The loop has no exit, so the witness can only go when the sequence is destroyed from
    // outside.
    for (;;) {
        co_await NextFrame{};
        ++*resumes;
    }
}

// The owner starts only this outer sequence, so a stop has to reach through it to destroy the
// inner one's locals too.
Coroutine nestedGuarded(bool* outerGone, bool* innerGone, int* resumes) {
    Witness witness(outerGone);
    co_await guarded(innerGone, resumes);
}

struct StopCase {
    const char* name;
    void (*stop)(Device&, GameObject&, Host&);
    bool endsAtOnce;  // false: at the end of the next frame
};

class StoppingOwner : public CoroutineTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(StoppingOwner, EndsTheSequencesAndDestroysTheirLocals) {
    Host& host = makeHost();
    bool outerGone = false, innerGone = false;
    int resumes = 0;
    host.StartCoroutine(nestedGuarded(&outerGone, &innerGone, &resumes));
    device.step(0.1);
    // One resume shows that the sequence was past its first wait and truly running before it is
    // stopped.
    ASSERT_EQ(resumes, 1);

    GetParam().stop(device, host.gameObject(), host);
    // Destruction is deferred: right after the call the locals are still there, and the next step
    // removes them.
    if (!GetParam().endsAtOnce) {
        EXPECT_FALSE(outerGone);
        device.step(0.1);
    }
    EXPECT_TRUE(outerGone);
    EXPECT_TRUE(innerGone);
    // Read only now, since a sequence whose owner is being destroyed may still resume during that
    // last frame.
    const int resumesWhenStopped = resumes;
    testing::runFrames(device, 5);
    EXPECT_EQ(resumes, resumesWhenStopped);
    EXPECT_EQ(device.coroutines().liveCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, StoppingOwner,
    ::testing::Values(StopCase{"Deactivate", [](Device&, GameObject& o, Host&) { o.setActive(false); }, true},
                      StopCase{"DeactivateParent",
                               [](Device& d, GameObject& o, Host&) {
                                   auto& parent = d.createObject("parent");
                                   o.setParent(&parent);
                                   // The host's own active flag is untouched here; being inactive
                                   // through a parent must end its sequences as well.
                                   parent.setActive(false);
                               },
                               true},
                      StopCase{"DisableComponent", [](Device&, GameObject&, Host& h) { h.setEnabled(false); }, true},
                      StopCase{"StopAll", [](Device&, GameObject&, Host& h) { h.StopAllCoroutines(); }, true},
                      StopCase{"DestroyObject", [](Device& d, GameObject& o, Host&) { d.destroy(o); }, false},
                      StopCase{"DestroyComponent", [](Device& d, GameObject&, Host& h) { d.world().destroy(h); },
                               false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

Coroutine deactivatesItsOwnObject(GameObject& self, std::vector<std::string>& trace, bool* localsGone) {
    Witness witness(localsGone);
    co_await NextFrame{};
    // The sequence is running at this moment and cannot be destroyed under itself, so the next
    // line still executes and the end comes at the following co_await.
    self.setActive(false);
    trace.push_back("runs on to the next wait");
    co_await NextFrame{};
    trace.push_back("never reached");
}

TEST_F(CoroutineTest, ASequenceThatStopsItselfEndsAtItsNextWait) {
    Host& host = makeHost();
    std::vector<std::string> trace;
    bool localsGone = false;
    host.StartCoroutine(deactivatesItsOwnObject(host.gameObject(), trace, &localsGone));
    // Four frames are more than the two waits need, so a sequence that survived would have added
    // its last entry.
    testing::runFrames(device, 4);
    EXPECT_EQ(trace, std::vector<std::string>{"runs on to the next wait"});
    EXPECT_TRUE(localsGone);
}

TEST_F(CoroutineTest, StopCoroutineEndsOnlyThatSequence) {
    Host& host = makeHost();
    bool firstGone = false, secondGone = false;
    int firstResumes = 0, secondResumes = 0;
    const CoroutineHandle first = host.StartCoroutine(guarded(&firstGone, &firstResumes));
    host.StartCoroutine(guarded(&secondGone, &secondResumes));
    // Stopped before any frame has run, so the first sequence never resumes, while the second, on
    // the same host, resumes once in each of the three frames.
    host.StopCoroutine(first);
    testing::runFrames(device, 3);
    EXPECT_TRUE(firstGone);
    EXPECT_FALSE(secondGone);
    EXPECT_EQ(firstResumes, 0);
    EXPECT_EQ(secondResumes, 3);
}

TEST_F(CoroutineTest, StartingOnAnInactiveComponentIsRefused) {
    Host& host = makeHost();
    host.gameObject().setActive(false);
    bool gone = false;
    int resumes = 0;
    // A refused start returns a handle that tests false.
    EXPECT_FALSE(host.StartCoroutine(guarded(&gone, &resumes)));
    // Running frames shows that the sequence was turned down and not merely put off.
    testing::runFrames(device, 2);
    EXPECT_EQ(resumes, 0);
    EXPECT_TRUE(device.log().contains("StartCoroutine refused"));
}

Coroutine throwsLater() {
    co_await NextFrame{};
    throw std::runtime_error("deal failed");
}

TEST_F(CoroutineTest, AnExceptionEndsTheSequenceWithALogLine) {
    makeHost().StartCoroutine(throwsLater());
    // The exception must not escape from the step, or the test would end here before it reads the
    // log.
    testing::runFrames(device, 2);
    EXPECT_TRUE(device.log().contains("deal failed"));
    EXPECT_EQ(device.coroutines().liveCount(), 0u);
}

// A countdown another component can lengthen or end while it runs.
Coroutine countdown(double& remaining, const Time& time, bool& done) {
    // The remaining time is a reference, so a value written between two frames counts from the
    // next pass on.
    while (remaining > 0) {
        co_await NextFrame{};
        remaining -= time.deltaTime;
    }
    done = true;
}

TEST_F(CoroutineTest, AFieldCountdownCanBeLengthenedMidWait) {
    double remaining = 0.3;
    bool done = false;
    makeHost().StartCoroutine(countdown(remaining, device.time(), done));
    testing::runFrames(device, 2);
    // Two frames of about 0.1 s leave 0.1 s of the original 0.3 s. From 1.0 s, nine more frames
    // still leave about 0.1 s, and two further ones pass zero with a frame to spare for rounding.
    remaining = 1.0;
    testing::runFrames(device, 9);
    EXPECT_FALSE(done);
    testing::runFrames(device, 2);
    EXPECT_TRUE(done);
}

}  // namespace
}  // namespace engine
