/*
 * Checks the box queries: where a ray enters a box, which box in a list it meets first, whether a
 * sphere touches a box, and how a transform and local bounds become a world box. Boxes are a
 * centre, half extents and a rotation, and most rays share one start and direction so that
 * distances can be read off the z axis. Turned boxes are placed so that ignoring the rotation
 * would change the answer. Misses come back as an empty optional.
 */
#include "engine/space/collision.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/space/transform.h"
#include "space_test_helpers.h"

namespace engine {
namespace {

using testing::caseName;
using testing::NamedCase;
using testing::vectorsNear;

// Starting at z = -10, it reaches any z at distance z + 10.
const Ray kAlongZ{{0, 0, -10}, kForward};

// halfExtent runs from centre to face, so a cube of 1 is 2 wide.
Box cube(Vector3 center, float halfExtent, Vector3 eulers = Vector3(0)) {
    return {center, Vector3(halfExtent), eulerToQuaternion(eulers)};
}

struct RayBoxCase : NamedCase {
    Ray ray;
    Box box;
    // Empty when the ray should miss.
    std::optional<float> expected;
};

class RayAgainstBox : public ::testing::TestWithParam<RayBoxCase> {};

TEST_P(RayAgainstBox, HitsAtTheEntryDistance) {
    const RayBoxCase& c = GetParam();
    const auto hit = intersect(c.ray, c.box);
    // Must stop the test on a mismatch, since *hit is read below whenever a distance is expected.
    ASSERT_EQ(hit.has_value(), c.expected.has_value());
    if (c.expected) {
        EXPECT_NEAR(*hit, *c.expected, 1e-4f);
    }
}

// The rod is 4 long and 0.2 thick: turned 90 degrees about Y it lies along
// the ray, so the ray meets its end much earlier, and a ray 1.5 off to the
// side that would cross it unturned now misses.
const Box kRod{{0, 0, 0}, {2, 0.1f, 0.1f}, eulerToQuaternion({0, 90, 0})};

// Ahead enters the face at z = -1, hence 9. StartingInside spans z from -11.5 to -9.5 around the
// start and reports 0, not the exit. GrazingAFace runs exactly along the face x = 0 and counts as
// a hit. Diagonal covers 9 on each axis, so 9 * sqrt 3 is a true length even though the direction
// is given as {1, 1, 1}. The cube turned by 45 degrees points an edge at the ray, sqrt 2 from its
// centre.
INSTANTIATE_TEST_SUITE_P(
    Cases, RayAgainstBox,
    ::testing::Values(RayBoxCase{{"Ahead"}, kAlongZ, cube({0, 0, 0}, 1), 9.0f},
                      RayBoxCase{{"Behind"}, kAlongZ, cube({0, 0, -20}, 1), std::nullopt},
                      RayBoxCase{{"StartingInside"}, kAlongZ, cube({0, 0, -10.5f}, 1), 0.0f},
                      RayBoxCase{{"BesideAndParallel"}, kAlongZ, cube({1.5f, 0, 0}, 1), std::nullopt},
                      RayBoxCase{{"GrazingAFace"}, kAlongZ, cube({1, 0, 0}, 1), 9.0f},
                      RayBoxCase{{"Diagonal"}, Ray({-10, -10, -10}, {1, 1, 1}), cube({0, 0, 0}, 1),
                                 9 * std::sqrt(3.0f)},
                      RayBoxCase{{"RotatedRodEnd"}, kAlongZ, kRod, 8.0f},
                      RayBoxCase{{"RotatedRodSide"}, Ray({1.5f, 0, -10}, kForward), kRod, std::nullopt},
                      RayBoxCase{{"RotatedCubeCorner"}, kAlongZ, cube({0, 0, 0}, 1, {0, 45, 0}),
                                 10 - std::sqrt(2.0f)}),
    caseName<RayBoxCase>);

TEST(RayAgainstBox, MissesBeyondMaxDistance) {
    const Box box = cube({0, 0, 0}, 1);  // entered at 9
    EXPECT_FALSE(intersect(kAlongZ, box, 8.99f));
    EXPECT_TRUE(intersect(kAlongZ, box, 9.01f));
}

TEST(FindNearestHit, PicksTheClosestOfOverlappingBoxes) {
    // Entered at 9, 6.5 and 9.5, with the last one missed. The nearest is neither first nor last,
    // so returning either end of the list would fail.
    const std::vector<Box> boxes{cube({0, 0, 0}, 1), cube({0, 0, -3}, 0.5f), cube({0, 0, 0.5f}, 1),
                                 cube({5, 0, 0}, 1)};
    const auto hit = findNearestHit(kAlongZ, boxes);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->index, 1u);
    EXPECT_NEAR(hit->distance, 6.5f, 1e-4f);
}

TEST(FindNearestHit, PrefersTheFirstOfEquallyNearBoxes) {
    // The first box is entered at 14 and the other two at 9, so the tie goes to index 1, the
    // earlier of the pair.
    const std::vector<Box> stacked{cube({0, 0, 5}, 1), cube({0, 0, 0}, 1), cube({0, 0, 0}, 1)};
    const auto hit = findNearestHit(kAlongZ, stacked);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->index, 1u);
}

TEST(FindNearestHit, FindsNothingOutOfReachOrInAnEmptySpan) {
    const std::vector<Box> boxes{cube({0, 0, 0}, 1), cube({0, 0, 5}, 1)};
    // The nearer box is entered at 9, just past the limit of 8.5.
    EXPECT_FALSE(findNearestHit(kAlongZ, boxes, 8.5f));
    EXPECT_FALSE(findNearestHit(kAlongZ, {}));
}

struct SphereCase : NamedCase {
    Vector3 center;
    bool overlapping;
};

class SphereAgainstBox : public ::testing::TestWithParam<SphereCase> {};

// A unit cube turned 45 degrees about Z: its edge reaches sqrt 2 up the Y
// axis, while its faces along Z stay at 1. The sphere has radius 0.5.
TEST_P(SphereAgainstBox, OverlapsUpToTheBoundary) {
    const Box box = cube({0, 0, 0}, 1, {0, 0, 45});
    EXPECT_EQ(overlaps(box, GetParam().center, 0.5f), GetParam().overlapping);
}

// The near pairs leave a gap of 0.49 or 0.51 against the radius of 0.5. The last centre is about
// 1.70 from the middle along a face normal, leaving a gap of 0.70, while an unturned corner at {1,
// 1} would be only 0.28 away.
INSTANTIATE_TEST_SUITE_P(Cases, SphereAgainstBox,
                         ::testing::Values(SphereCase{{"InsideTheBox"}, {0.2f, 0.1f, 0}, true},
                                           SphereCase{{"JustReachingTheEdge"}, {0, std::sqrt(2.0f) + 0.49f, 0}, true},
                                           SphereCase{{"JustShortOfTheEdge"}, {0, std::sqrt(2.0f) + 0.51f, 0}, false},
                                           SphereCase{{"JustReachingAFace"}, {0, 0, 1.49f}, true},
                                           SphereCase{{"JustShortOfAFace"}, {0, 0, 1.51f}, false},
                                           // Within reach of where the unturned cube's corner would be.
                                           SphereCase{{"WhereTheUnturnedCornerWas"}, {1.2f, 1.2f, 0}, false}),
                         caseName<SphereCase>);

TEST(WorldBox, FollowsTheTransformsPoseAndScale) {
    Transform card;
    card.setPosition({5, 0, 0});
    card.setEulerAngles({0, 90, 0});
    card.setLocalScale({2, 1, -1});  // a mirrored axis must not give a negative extent
    // The bounds are a local centre and a full size. The centre scales to {2, 0, 0}, the yaw turns
    // that to {0, 0, -2}, and the position makes it {5, 0, -2}. The size {1, 2, 3} scales to {2,
    // 2, 3} and halves to {1, 1, 1.5}.
    const Box box = worldBox(card, {1, 0, 0}, {1, 2, 3});
    EXPECT_TRUE(vectorsNear(box.center, {5, 0, -2}));
    EXPECT_TRUE(vectorsNear(box.halfExtents, {1, 1, 1.5f}));
    EXPECT_LT(angle(box.rotation, card.rotation()), 1e-3f);
}

}  // namespace
}  // namespace engine
