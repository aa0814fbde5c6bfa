/*
 * Pins down the conventions of the vector and rotation helpers with tables of hand-worked values.
 * Angles are in degrees, rotations apply roll, then pitch, then yaw, and positive pitch tips
 * forward downwards. Other tests turn Euler angles into quaternions with eulerToQuaternion, so if
 * its own table fails, look there first. The rest covers conversion back to canonical angles,
 * stepping towards a target without passing it, smallest angles between rotations or vectors,
 * clamped interpolation and building a rotation from a direction. Edge cases such as zero vectors,
 * negated quaternions and poles sit beside the ordinary ones.
 */
#include "engine/space/math.h"

#include <cmath>

#include <gtest/gtest.h>

#include "space_test_helpers.h"

namespace engine {
namespace {

using testing::anglesNear;
using testing::caseName;
using testing::NamedCase;
using testing::vectorsNear;

// Sine and cosine of 45 degrees, about 0.7071.
const float kHalfRoot2 = std::sqrt(0.5f);

struct EulerCase : NamedCase {
    Vector3 euler;
    Vector3 input;
    Vector3 expected;
};

// Hand-derived by applying roll (Z), then pitch (X), then yaw (Y). The
// combined cases give different answers under any other order.
class EulerRotation : public ::testing::TestWithParam<EulerCase> {};

TEST_P(EulerRotation, TurnsVectorsRollPitchYaw) {
    const EulerCase& c = GetParam();
    EXPECT_TRUE(vectorsNear(rotate(eulerToQuaternion(c.euler), c.input), c.expected));
}

// In PitchYawRight the pitch leaves right alone and the yaw then sends it to -Z. In RollThenYawUp
// the roll turns up to -X and the yaw carries that to +Z. For AllThreeForward the roll has no
// effect on forward, the pitch of 30 gives {0, -0.5, 0.866}, and the yaw of 60 splits 0.866 into x
// = 0.75 and z = 0.433.
INSTANTIATE_TEST_SUITE_P(
    KnownValues, EulerRotation,
    ::testing::Values(EulerCase{{"PitchSendsForwardDown"}, {90, 0, 0}, kForward, {0, -1, 0}},
                      EulerCase{{"YawSendsForwardRight"}, {0, 90, 0}, kForward, {1, 0, 0}},
                      EulerCase{{"RollSendsRightUp"}, {0, 0, 90}, kRight, {0, 1, 0}},
                      EulerCase{{"NegativeYawSendsForwardLeft"}, {0, -90, 0}, kForward, {-1, 0, 0}},
                      EulerCase{{"HalfTurnYaw"}, {0, 180, 0}, kForward, {0, 0, -1}},
                      EulerCase{{"HalfPitch"}, {45, 0, 0}, kForward, {0, -kHalfRoot2, kHalfRoot2}},
                      EulerCase{{"PitchYawForward"}, {90, 90, 0}, kForward, {0, -1, 0}},
                      EulerCase{{"PitchYawRight"}, {90, 90, 0}, kRight, {0, 0, -1}},
                      EulerCase{{"RollThenYawUp"}, {0, 90, 90}, kUp, {0, 0, 1}},
                      EulerCase{{"RollThenPitchRight"}, {90, 0, 90}, kRight, {0, 0, 1}},
                      EulerCase{{"AllThreeForward"}, {30, 60, 45}, kForward, {0.75f, -0.5f, 0.4330127f}}),
    caseName<EulerCase>);

struct ToEulerCase : NamedCase {
    Vector3 input;
    Vector3 expected;
};

// Angles already in the canonical range come back unchanged; others come back
// as the canonical set for the same rotation.
class QuaternionToEuler : public ::testing::TestWithParam<ToEulerCase> {};

TEST_P(QuaternionToEuler, ReturnsTheCanonicalAngles) {
    const ToEulerCase& c = GetParam();
    const Quaternion rotation = eulerToQuaternion(c.input);
    const Vector3 euler = quaternionToEuler(rotation);
    EXPECT_TRUE(anglesNear(euler, c.expected, 2e-3f));
    // The range is half open: 0 is allowed and 360 is not.
    for (float component : {euler.x, euler.y, euler.z}) {
        EXPECT_GE(component, 0.0f);
        EXPECT_LT(component, 360.0f);
    }
    // Converting back must give the same rotation, whichever set of angles was chosen to describe
    // it.
    EXPECT_LT(angle(eulerToQuaternion(euler), rotation), 1e-2f);
}

// Canonical pitch stays within 90 degrees of level, so it reads 0 to 90 or 270 to just under 360.
// That is why a pitch of 180 comes back as {0, 180, 180}. Looking straight down, the yaw becomes
// 30 - 40 = -10, read as 350; straight up it becomes 30 + 40 = 70. Roll is 0 in both.
INSTANTIATE_TEST_SUITE_P(
    RoundTrip, QuaternionToEuler,
    ::testing::Values(ToEulerCase{{"Identity"}, {0, 0, 0}, {0, 0, 0}},
                      ToEulerCase{{"Small"}, {10, 20, 30}, {10, 20, 30}},
                      ToEulerCase{{"Large"}, {80, 200, 300}, {80, 200, 300}},
                      ToEulerCase{{"PitchedUp"}, {300, 45, 170}, {300, 45, 170}},
                      ToEulerCase{{"NearlyStraightUp"}, {275, 359, 1}, {275, 359, 1}},
                      ToEulerCase{{"NearlyStraightDown"}, {89.5f, 20, 30}, {89.5f, 20, 30}},
                      ToEulerCase{{"Negative"}, {-30, -60, -90}, {330, 300, 270}},
                      ToEulerCase{{"BeyondAFullTurn"}, {0, 720.5f, 0}, {0, 0.5f, 0}},
                      ToEulerCase{{"PitchPastVertical"}, {180, 0, 0}, {0, 180, 180}},
                      // Roll and yaw share an axis here; roll is folded into yaw.
                      ToEulerCase{{"StraightDown"}, {90, 30, 40}, {90, 350, 0}},
                      ToEulerCase{{"StraightUp"}, {270, 30, 40}, {270, 70, 0}}),
    caseName<ToEulerCase>);

TEST(QuaternionToEuler, NeverReturnsThreeSixty) {
    // A hair below zero must wrap to 0, not round up to 360.
    const Vector3 euler = quaternionToEuler(eulerToQuaternion({0, -1e-6f, 0}));
    // Adding 360 to -1e-6 in float gives exactly 360, because neighbouring floats there are about
    // 3e-5 apart. Wrapping by that addition alone would break the half-open range.
    EXPECT_LT(euler.y, 360.0f);
}

struct StepCase : NamedCase {
    float step;
    Vector3 expected;
};

class MoveTowardsVector : public ::testing::TestWithParam<StepCase> {};

// The line is 5 long, so a step of 1 covers a fifth of it and gives {0.6, 0.8, 0}.
TEST_P(MoveTowardsVector, StepsAlongTheLineAndStopsAtTheTarget) {
    const Vector3 target{3, 4, 0};  // 5 away from the origin
    EXPECT_TRUE(vectorsNear(moveTowards(Vector3(0), target, GetParam().step), GetParam().expected));
}

// A step longer than the distance stops at the target, while a negative step moves directly away
// from it and is not clamped to 0.
INSTANTIATE_TEST_SUITE_P(Steps, MoveTowardsVector,
                         ::testing::Values(StepCase{{"None"}, 0, {0, 0, 0}}, StepCase{{"Small"}, 1, {0.6f, 0.8f, 0}},
                                           StepCase{{"Exact"}, 5, {3, 4, 0}}, StepCase{{"Huge"}, 100, {3, 4, 0}},
                                           StepCase{{"Negative"}, -1, {-0.6f, -0.8f, 0}}),
                         caseName<StepCase>);

TEST(MoveTowards, ReachesTheTargetExactlyInsteadOfHoveringNearIt) {
    const Vector3 target{0.1f, 0.2f, 0.3f};
    Vector3 current{7, -3, 11};
    int steps = 0;
    // The exact comparison is deliberate: the last step must return the target itself, since a
    // computed point could differ in the final bits and never match. The start is about 13.1 away,
    // so 19 steps of 0.7 suffice and the limit of 100 only guards against an endless loop.
    while (current != target && steps < 100) {
        const float before = distance(current, target);
        current = moveTowards(current, target, 0.7f);
        // A step may never lead away from the target, including the short last one.
        EXPECT_LE(distance(current, target), before);
        ++steps;
    }
    EXPECT_EQ(current, target);
}

struct ScalarStepCase : NamedCase {
    float current;
    float target;
    float step;
    float expected;
};

class MoveTowardsScalar : public ::testing::TestWithParam<ScalarStepCase> {};

TEST_P(MoveTowardsScalar, NeverOvershoots) {
    const ScalarStepCase& c = GetParam();
    EXPECT_FLOAT_EQ(moveTowards(c.current, c.target, c.step), c.expected);
}

// The step is a size without direction: from 10 to 0 a step of 3 gives 7. HugeDownward checks the
// clamp when the target is below the start and both are negative.
INSTANTIATE_TEST_SUITE_P(Steps, MoveTowardsScalar,
                         ::testing::Values(ScalarStepCase{{"Up"}, 0, 10, 3, 3}, ScalarStepCase{{"Down"}, 10, 0, 3, 7},
                                           ScalarStepCase{{"Exact"}, 0, 10, 10, 10},
                                           ScalarStepCase{{"Huge"}, 0, 10, 50, 10},
                                           ScalarStepCase{{"HugeDownward"}, -2, -8, 50, -8}),
                         caseName<ScalarStepCase>);

struct TurnCase : NamedCase {
    float step;
    // Degrees turned away from the start, not the angle left to go.
    float turnedSoFar;
};

class RotateTowards : public ::testing::TestWithParam<TurnCase> {};

// The two yaws are 90 degrees apart, so a step of 30 should leave 60.
TEST_P(RotateTowards, TurnsByTheStepAndStopsAtTheTarget) {
    const Quaternion from = eulerToQuaternion({0, 10, 0});
    const Quaternion to = eulerToQuaternion({0, 100, 0});
    const TurnCase& c = GetParam();
    // The negated quaternion is the same rotation; it must not send the turn
    // the long way round.
    for (const Quaternion target : {to, -to}) {
        const Quaternion result = rotateTowards(from, target, c.step);
        EXPECT_NEAR(angle(from, result), c.turnedSoFar, 1e-2f);
        // Together with the check above this puts the result on the short path: the part turned
        // and the part left must add up to 90.
        EXPECT_NEAR(angle(result, to), 90.0f - c.turnedSoFar, 1e-2f);
        // Both ends are pure yaws, so up must not tilt at any point on the way.
        EXPECT_TRUE(vectorsNear(rotate(result, kUp), kUp));
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, RotateTowards,
                         ::testing::Values(TurnCase{{"None"}, 0, 0}, TurnCase{{"Small"}, 30, 30},
                                           TurnCase{{"Exact"}, 90, 90}, TurnCase{{"Huge"}, 1000, 90}),
                         caseName<TurnCase>);

TEST(RotateTowards, ReturnsTheTargetItselfOnceWithinReach) {
    const Quaternion to = eulerToQuaternion({20, 30, 40});
    // The rotations differ by 1 degree of yaw, well inside the step of 5. Exact equality is wanted
    // here, so the target must be returned as it is and not rebuilt by interpolation.
    EXPECT_EQ(rotateTowards(eulerToQuaternion({20, 31, 40}), to, 5.0f), to);
}

struct QuaternionAngleCase : NamedCase {
    Vector3 a;
    Vector3 b;
    float expected;
};

class QuaternionAngle : public ::testing::TestWithParam<QuaternionAngleCase> {};

// The result is in degrees and does not exceed 180, since any larger turn is shorter the other
// way.
TEST_P(QuaternionAngle, IsTheSmallestTurnBetween) {
    const QuaternionAngleCase& c = GetParam();
    EXPECT_NEAR(angle(eulerToQuaternion(c.a), eulerToQuaternion(c.b)), c.expected, 1e-3f);
}

// A turn of 270 counts as 90 back. Tiny guards precision: the cosine of half of 0.01 degrees
// rounds to 1 in float, so taking the angle from that cosine alone would give 0 and miss the
// tolerance. The last case describes one rotation with two sets of angles, so the angle between
// them is 0.
INSTANTIATE_TEST_SUITE_P(
    KnownValues, QuaternionAngle,
    ::testing::Values(QuaternionAngleCase{{"Same"}, {0, 0, 0}, {0, 0, 0}, 0},
                      QuaternionAngleCase{{"QuarterTurn"}, {0, 0, 0}, {0, 90, 0}, 90},
                      QuaternionAngleCase{{"ThreeQuartersIsAQuarterBack"}, {0, 0, 0}, {0, 270, 0}, 90},
                      QuaternionAngleCase{{"HalfTurn"}, {0, 0, 0}, {180, 0, 0}, 180},
                      QuaternionAngleCase{{"Tiny"}, {0, 0, 0}, {0, 0.01f, 0}, 0.01f},
                      QuaternionAngleCase{{"AboutATurnedAxis"}, {90, 0, 0}, {90, 0, 90}, 90},
                      QuaternionAngleCase{{"SameRotationOtherAngles"}, {180, 0, 0}, {0, 180, 180}, 0}),
    caseName<QuaternionAngleCase>);

TEST(QuaternionAngle, IgnoresTheSignOfTheQuaternion) {
    const Quaternion q = eulerToQuaternion({10, 20, 30});
    // The dot product of q and -q is -1. Without dropping the sign, doubling its arc cosine would
    // give 360 instead of 0.
    EXPECT_NEAR(angle(q, -q), 0.0f, 1e-3f);
}

struct VectorAngleCase : NamedCase {
    Vector3 a;
    Vector3 b;
    float expected;
};

class VectorAngle : public ::testing::TestWithParam<VectorAngleCase> {};

TEST_P(VectorAngle, IsBetweenZeroAndOneEighty) {
    const VectorAngleCase& c = GetParam();
    EXPECT_NEAR(angle(c.a, c.b), c.expected, 1e-3f);
}

// Length must not matter, so {2, 2, 0} is still 45 degrees from right. Tiny is 1e-4 radians, again
// too small for a float cosine to tell from 0. A zero vector has no direction, and the agreed
// answer is 0 where a plain division by its length would give NaN.
INSTANTIATE_TEST_SUITE_P(KnownValues, VectorAngle,
                         ::testing::Values(VectorAngleCase{{"Perpendicular"}, kRight, kUp, 90},
                                           VectorAngleCase{{"Opposite"}, kRight, -kRight, 180},
                                           VectorAngleCase{{"UnequalLengths"}, kRight, {2, 2, 0}, 45},
                                           VectorAngleCase{{"Tiny"}, {1, 0, 0}, {1, 1e-4f, 0}, 0.0057296f},
                                           VectorAngleCase{{"ZeroVector"}, {0, 0, 0}, kUp, 0}),
                         caseName<VectorAngleCase>);

TEST(Lerp, ClampsTheFractionToTheSegment) {
    const Vector3 a{0, 0, 0};
    const Vector3 b{2, 4, -6};
    // A quarter of the way to {2, 4, -6} is {0.5, 1, -1.5}. The next two fractions lie outside 0
    // to 1 and must give the end points, not extend the line.
    EXPECT_TRUE(vectorsNear(lerp(a, b, 0.25f), {0.5f, 1, -1.5f}));
    EXPECT_TRUE(vectorsNear(lerp(a, b, -1.0f), a));
    EXPECT_TRUE(vectorsNear(lerp(a, b, 2.0f), b));
}

struct LookCase : NamedCase {
    Vector3 forward;
    Vector3 expectedEuler;
};

class LookRotation : public ::testing::TestWithParam<LookCase> {};

TEST_P(LookRotation, PointsForwardAndKeepsUpUpright) {
    const LookCase& c = GetParam();
    const Quaternion rotation = lookRotation(c.forward);
    // The inputs need not have unit length, {5, 0, 0} for one, so the expected direction is
    // normalised before comparing.
    EXPECT_TRUE(vectorsNear(rotate(rotation, kForward), glm::normalize(c.forward)));
    EXPECT_TRUE(anglesNear(quaternionToEuler(rotation), c.expectedEuler));
}

// Each expected roll is 0, which is what keeps up upright. Looking down by 45 degrees is a pitch
// of 45, looking up by 45 reads 315, and facing left reads as a yaw of 270.
INSTANTIATE_TEST_SUITE_P(KnownValues, LookRotation,
                         ::testing::Values(LookCase{{"Forward"}, kForward, {0, 0, 0}},
                                           LookCase{{"Right"}, {5, 0, 0}, {0, 90, 0}},
                                           LookCase{{"Back"}, {0, 0, -1}, {0, 180, 0}},
                                           LookCase{{"DownAndAhead"}, {0, -1, 1}, {45, 0, 0}},
                                           LookCase{{"UpAndLeft"}, {-1, 1, 0}, {315, 270, 0}}),
                         caseName<LookCase>);

TEST(LookRotation, HandlesDegenerateDirections) {
    // A zero direction gives nothing to face, so the result is the identity, compared exactly.
    EXPECT_EQ(lookRotation(Vector3(0)), glm::identity<Quaternion>());
    // Looking along up has no unique roll; forward must still be right.
    EXPECT_TRUE(vectorsNear(rotate(lookRotation(-kUp, kUp), kForward), -kUp));
    EXPECT_TRUE(vectorsNear(rotate(lookRotation(kUp, kUp), kForward), kUp));
}

}  // namespace
}  // namespace engine
