/*
 * Tests how cards travel and turn, stepping a device frame by frame so that an arrival or a
 * release can be pinned to an exact frame. An order changes a card's destination at once or after
 * a countdown, and the frames then carry the card there at a fixed speed. A per-device list of
 * moving cards tells whether the table has settled. Each card test creates its cards and steps one
 * frame before giving them orders.
 */
#include <functional>
#include <ostream>

#include <gtest/gtest.h>

#include "engine/space/math.h"
#include "table/card_properties.h"
#include "table/orientations.h"
#include "table_fixture.h"

namespace scopa::testing {
namespace {

using engine::Vector3;

class CardMotion : public TableFixture {};

TEST_F(CardMotion, GlidesAtConstantSpeedWithoutOvershootAndLeavesTheMovingListOnceThere) {
    CardProperties& card = makeCard();
    frames(1);
    const Vector3 target{9.0f, 0.0f, 0.0f};
    card.SetDesination(target, 0.0f);
    EXPECT_TRUE(isMoving(card));

    // 45 units/s cover 9 units in 0.2 s: at 1/64 s a frame that is the 13th frame.
    for (int frame = 1; frame <= 12; ++frame) {
        frames(1);
        const float x = card.transform().position().x;
        EXPECT_NEAR(x, 45.0f * frame / 64.0f, 1e-4f) << "frame " << frame;
    }
    // 12 frames cover 12 × 0.703125 = 8.4375 units and leave 0.5625, still outside the 0.2 units.
    // A full 13th step would reach 9.140625, so that step has to be cut short.
    EXPECT_GT(engine::distance(card.transform().position(), target), 0.2f);
    EXPECT_TRUE(isMoving(card));

    frames(1);
    EXPECT_EQ(card.transform().position(), target) << "the last step stops on the destination";
    frames(1);
    EXPECT_FALSE(isMoving(card)) << "the frame that finds it within 0.2 units takes it off the list";
    frames(10);
    EXPECT_EQ(card.transform().position(), target);
}

TEST_F(CardMotion, AHalfTurnTakesThreeTenthsOfASecond) {
    CardProperties& card = makeCard();
    card.transform().setEulerAngles(FacciaSopraMani);
    frames(1);
    const engine::Quaternion halfTurn = engine::eulerToQuaternion({90.0f, 180.0f, 0.0f});
    card.ForceDirOrientation({90.0f, 180.0f, 0.0f});

    // 600 degrees/s turn 9.375 degrees a frame: 19 frames fall short, 20 arrive.
    frames(19);
    // 19 × 9.375 = 178.125 degrees, so 1.875 remain; a full 20th step would overshoot to 187.5.
    EXPECT_NEAR(engine::angle(card.transform().rotation(), halfTurn), 180.0f - 19 * 9.375f, 1e-2f);
    frames(1);
    EXPECT_LE(engine::angle(card.transform().rotation(), halfTurn), 1e-3f);
}

TEST_F(CardMotion, ForcedPlacementIsImmediateAndSticks) {
    CardProperties& card = makeCard();
    frames(1);
    card.ForceOrientation(FacciaSotto);
    card.ForceDestination({3.0f, 1.0f, -2.0f});
    EXPECT_EQ(card.transform().position(), Vector3(3.0f, 1.0f, -2.0f));
    EXPECT_LE(engine::angle(card.transform().rotation(), engine::eulerToQuaternion(FacciaSotto)), 1e-3f);
    // Shows that the forced place also replaced the destination: otherwise these frames would
    // carry the card away again.
    frames(5);
    EXPECT_EQ(card.transform().position(), Vector3(3.0f, 1.0f, -2.0f));
    EXPECT_FALSE(isMoving(card));
}

// --- Delayed moves and the shared countdowns -------------------------------

struct HoldCase {
    // Also the suffix of the generated test's name, so it must be unique and hold only letters,
    // digits or underscores.
    const char* name;
    std::function<void(engine::Device&)> atOneSecond;
    double secondsAfterCall;  // when the 20 s move begins, counted from the call at 1 s
};

void PrintTo(const HoldCase& c, std::ostream* out) { *out << c.name; }

// WithParamInterface adds just the parameter, because TableFixture already brings GoogleTest's
// Test base.
class DelayedMove : public TableFixture, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(DelayedMove, BeginsWhenItsCountdownRunsOut) {
    const HoldCase& c = GetParam();
    CardProperties& card = makeCard();
    frames(1);
    const Vector3 target{1.0f, 0.0f, 0.0f};
    card.SetDesination(target, 20.0f);
    card.SetOrientation(FacciaSotto, 20.0f);
    EXPECT_TRUE(isMoving(card)) << "a scheduled move counts as moving";
    seconds(1.0);
    c.atOneSecond(device);

    // Stops one frame before the release: 19 s is 1216 frames, so 1215 run here. For the one-frame
    // case none run, which checks that stopping the countdowns does not itself change the
    // destination. The destination is watched because it changes on release, while the position
    // only follows.
    frames(framesIn(c.secondsAfterCall) - 1);
    EXPECT_EQ(card.destination, Vector3(0.0f)) << "one frame early";
    EXPECT_EQ(card.transform().position(), Vector3(0.0f));
    frames(1);
    EXPECT_EQ(card.destination, target) << "on the frame";
    EXPECT_LE(engine::angle(card.Angledestination, engine::eulerToQuaternion(FacciaSotto)), 1e-3f)
        << "the pending turn is held and released with the move";
}

// The 20 s wait has used 1 s when the action runs: untouched, 19 s remain; reset to 14 s, the move
// begins 15 s after it was ordered.
INSTANTIATE_TEST_SUITE_P(
    Holds, DelayedMove,
    ::testing::Values(HoldCase{"Untouched", [](engine::Device&) {}, 19.0},
                      HoldCase{"SetTimeAllRestartsFromTheCall",
                               [](engine::Device& d) { CardProperties::SetTimeAllCorutineCards(d, 14.0f); }, 14.0},
                      HoldCase{"StopAllCompletesOnTheNextFrame",
                               [](engine::Device& d) { CardProperties::StopAllCorutineCards(d); }, kFrame}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(CardMotion, HoldingTheTableReachesEveryCard) {
    CardProperties& first = makeCard({0.0f, 0.0f, 0.0f}, "first");
    CardProperties& second = makeCard({0.0f, 5.0f, 0.0f}, "second");
    frames(1);
    first.SetDesination({1.0f, 0.0f, 0.0f}, 20.0f);
    second.SetDesination({1.0f, 5.0f, 0.0f}, 2.0f);
    CardProperties::SetTimeAllCorutineCards(device, 4.0f);
    // Both waits become 4 s, or 256 frames, so after 255 neither may have begun, although the
    // second card's own 2 s are long over.
    seconds(4.0 - kFrame);
    EXPECT_EQ(second.destination, Vector3(0.0f, 5.0f, 0.0f)) << "the shorter wait was lengthened too";
    frames(1);
    EXPECT_EQ(first.destination, Vector3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(second.destination, Vector3(1.0f, 5.0f, 0.0f));
}

// The moving list is about motion: a card that sits on its old destination
// while a delayed move counts down drops off it on the next frame and joins
// again when the move begins. The match's end-of-move waits are timed on
// that (a captured card resting at its show place does not hold them up).
TEST_F(CardMotion, ACardWaitingInPlaceForItsMoveIsNotMoving) {
    CardProperties& card = makeCard();
    frames(1);
    card.SetDesination({2.0f, 0.0f, 0.0f}, 1.0f);
    EXPECT_TRUE(isMoving(card));
    frames(1);
    EXPECT_FALSE(isMoving(card));
    EXPECT_TRUE(CardProperties::NessunaCartaInMovimento(device));
    // With the frame already stepped this makes 64 frames, exactly the 1 s delay.
    seconds(1.0 - kFrame);
    EXPECT_TRUE(isMoving(card));
    EXPECT_FALSE(CardProperties::NessunaCartaInMovimento(device));
}

TEST_F(CardMotion, ATableMoveJoinsTheMovingListOnlyWhenItBegins) {
    CardProperties& card = makeCard();
    frames(1);
    // The third argument marks a table move: unlike the plain delayed move above, it is not listed
    // while its countdown runs.
    card.SetDesination({2.0f, 0.0f, 0.0f}, 1.0f, true);
    EXPECT_FALSE(isMoving(card));
    seconds(1.0);
    EXPECT_TRUE(isMoving(card));
}

TEST_F(CardMotion, ATapEndsTheWaitOnTheDirectionCountdown) {
    CardProperties& card = makeCard();
    frames(1);
    card.SetDesination({2.0f, 0.0f, 0.0f}, 20.0f);
    // The tap wait shares the card's direction countdown, so ending it ends
    // the pending move's wait as well.
    card.StartCount();
    card.tappedWaitForSecondsOrTap();
    frames(1);
    EXPECT_EQ(card.destination, Vector3(2.0f, 0.0f, 0.0f));
}

TEST_F(CardMotion, ADestroyedCardNoLongerCountsAsMoving) {
    CardProperties& staying = makeCard({0.0f, 0.0f, 0.0f}, "staying");
    CardProperties& leaving = makeCard({0.0f, 0.0f, 0.0f}, "leaving");
    frames(1);
    staying.SetDesination({9.0f, 0.0f, 0.0f}, 0.0f);
    leaving.SetDesination({9.0f, 0.0f, 0.0f}, 0.0f);
    device.destroy(leaving.gameObject());
    frames(1);
    EXPECT_FALSE(CardProperties::NessunaCartaInMovimento(device));
    EXPECT_EQ(device.statics<CardPropertiesStatics>().ListaAnimazioni.size(), 1u);
    EXPECT_EQ(device.statics<CardPropertiesStatics>().CardsList.size(), 1u);
    // The staying card needs 13 frames to arrive and one more to leave the list, so 21 in all are
    // enough. A leftover entry for the destroyed card could keep the table from ever settling.
    frames(20);
    EXPECT_TRUE(CardProperties::NessunaCartaInMovimento(device));
}

TEST_F(CardMotion, CardsOfTwoDevicesKeepSeparateLists) {
    engine::testing::ScratchFolder otherFolder;
    engine::Device other{engine::testing::testDeviceOptions(otherFolder.path(), "guest")};
    CardProperties& mine = makeCard();
    CardProperties& theirs = other.createObject("card").addComponent<CardProperties>();
    frames(1);
    engine::testing::runFrames(other, 1, kFrame);
    mine.SetDesination({1.0f, 0.0f, 0.0f}, 20.0f);
    theirs.SetDesination({1.0f, 0.0f, 0.0f}, 20.0f);
    CardProperties::StopAllCorutineCards(device);
    frames(1);
    // The other device needs its own step: without it, its card could not have begun to move and
    // the last check would prove nothing.
    engine::testing::runFrames(other, 1, kFrame);
    EXPECT_EQ(mine.destination, Vector3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(theirs.destination, Vector3(0.0f)) << "the other device's hold is its own";
}

TEST(Orientations, TableCardsTiltBothWaysAtRandom) {
    engine::Random random(7);
    int left = 0;
    int right = 0;
    for (int read = 0; read < 40; ++read) {
        const Vector3 angles = FacciaSopraTavolo(random);
        ASSERT_EQ(angles.x, 90.0f);
        ASSERT_EQ(angles.y, 0.0f);
        ASSERT_TRUE(angles.z == 5.0f || angles.z == -5.0f) << angles.z;
        (angles.z > 0 ? right : left) += 1;
    }
    // The fixed seed makes the 40 draws repeatable. Each side must come up at least 6 times, which
    // rules out a constant tilt without asking for an even split.
    EXPECT_GT(left, 5);
    EXPECT_GT(right, 5);
}

}  // namespace
}  // namespace scopa::testing
