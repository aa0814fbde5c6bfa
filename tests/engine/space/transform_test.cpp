#include "engine/space/transform.h"

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "space_test_helpers.h"

namespace engine {
namespace {

using testing::anglesNear;
using testing::caseName;
using testing::NamedCase;
using testing::vectorsNear;

// root -> parent -> child, each level turned and the lower two scaled, so
// that a world value computed from the wrong level, or in the wrong order,
// shows. Expected values are worked out by hand: Y180 sends (x, z) to
// (-x, -z), Y90 sends +X to -Z and +Z to +X, Z90 sends +X to +Y.
class ThreeLevels : public ::testing::Test {
protected:
    ThreeLevels() {
        root.setLocalPosition({0, 5, 0});
        root.setLocalEulerAngles({0, 180, 0});
        parent.setParent(&root);
        parent.setLocalPosition({10, 0, 0});
        parent.setLocalEulerAngles({0, 90, 0});
        parent.setLocalScale(Vector3(2));
        child.setParent(&parent, false);
        child.setLocalPosition({1, 0, 0});
        child.setLocalEulerAngles({0, 0, 90});
        child.setLocalScale({1, 3, 1});
    }

    void expectChildWorldPoseUnchanged() const {
        EXPECT_TRUE(vectorsNear(child.position(), {-10, 5, 2}));
        EXPECT_TRUE(anglesNear(child.eulerAngles(), {0, 270, 90}));
        EXPECT_TRUE(vectorsNear(child.lossyScale(), {2, 6, 2}));
    }

    Transform root;
    Transform parent;
    Transform child;
};

TEST_F(ThreeLevels, ComposesWorldValuesDownTheChain) {
    expectChildWorldPoseUnchanged();
    EXPECT_TRUE(vectorsNear(child.forward(), {-1, 0, 0}));
    EXPECT_TRUE(vectorsNear(child.right(), {0, 1, 0}));
    EXPECT_TRUE(vectorsNear(child.up(), {0, 0, -1}));
}

TEST_F(ThreeLevels, TransformsPointsAndDirectionsBothWays) {
    EXPECT_TRUE(vectorsNear(child.transformPoint({0, 1, 0}), {-10, 5, -4}));
    EXPECT_TRUE(vectorsNear(child.inverseTransformPoint({-10, 5, -4}), {0, 1, 0}));
    // Directions ignore the scale the points above went through.
    EXPECT_TRUE(vectorsNear(child.transformDirection({0, 1, 0}), {0, 0, -1}));
    EXPECT_TRUE(vectorsNear(child.inverseTransformDirection({0, 0, -1}), {0, 1, 0}));

    const glm::mat4 roundTrip = child.worldToLocalMatrix() * child.localToWorldMatrix();
    for (int column = 0; column < 4; ++column) {
        EXPECT_TRUE(vectorsNear(Vector3(roundTrip[column]), Vector3(glm::mat4(1.0f)[column])));
    }
}

TEST_F(ThreeLevels, WorldSettersSolveForLocalValues) {
    child.setPosition({1, 2, 3});
    child.setEulerAngles({10, 20, 30});
    EXPECT_TRUE(vectorsNear(child.position(), {1, 2, 3}));
    EXPECT_TRUE(anglesNear(child.eulerAngles(), {10, 20, 30}));
}

TEST_F(ThreeLevels, ReparentingKeepsTheWorldPoseWhenAsked) {
    child.setParent(nullptr);
    expectChildWorldPoseUnchanged();
    EXPECT_TRUE(vectorsNear(child.localPosition(), {-10, 5, 2}));
    EXPECT_TRUE(vectorsNear(child.localScale(), {2, 6, 2}));

    child.setParent(&parent);
    expectChildWorldPoseUnchanged();
    EXPECT_TRUE(vectorsNear(child.localPosition(), {1, 0, 0}));
    EXPECT_TRUE(anglesNear(child.localEulerAngles(), {0, 0, 90}));
    EXPECT_TRUE(vectorsNear(child.localScale(), {1, 3, 1}));
}

TEST_F(ThreeLevels, ReparentingKeepsTheLocalValuesOtherwise) {
    child.setParent(nullptr, false);
    EXPECT_EQ(child.parent(), nullptr);
    EXPECT_TRUE(vectorsNear(child.position(), {1, 0, 0}));
    EXPECT_TRUE(anglesNear(child.eulerAngles(), {0, 0, 90}));
    EXPECT_TRUE(vectorsNear(child.lossyScale(), {1, 3, 1}));

    child.setParent(&root, false);
    // Under root alone: (0,5,0) + Y180 * (1,0,0).
    EXPECT_TRUE(vectorsNear(child.position(), {-1, 5, 0}));
}

TEST_F(ThreeLevels, TranslateMovesInWorldUnitsUnderAScaledParent) {
    const Vector3 start = child.position();
    child.translate({1, 0, 0}, Space::World);
    EXPECT_TRUE(vectorsNear(child.position(), start + Vector3(1, 0, 0)));
    // Along the child's own right, which in the world is +Y.
    child.translate({2, 0, 0}, Space::Self);
    EXPECT_TRUE(vectorsNear(child.position(), start + Vector3(1, 2, 0)));
}

struct TurnCase : NamedCase {
    Space space;
    Vector3 expectedForward;
};

class RotateIn : public ::testing::TestWithParam<TurnCase> {};

TEST_P(RotateIn, TurnsAboutTheChosenAxes) {
    Transform pitchedDown;
    pitchedDown.setEulerAngles({90, 0, 0});  // forward is -Y
    pitchedDown.rotate({0, 90, 0}, GetParam().space);
    EXPECT_TRUE(vectorsNear(pitchedDown.forward(), GetParam().expectedForward));
}

// A yaw about its own up (now +Z) swings the nose to +X; a yaw about the
// world's up leaves a downward nose where it is.
INSTANTIATE_TEST_SUITE_P(Spaces, RotateIn,
                         ::testing::Values(TurnCase{{"Self"}, Space::Self, {1, 0, 0}},
                                           TurnCase{{"World"}, Space::World, {0, -1, 0}}),
                         caseName<TurnCase>);

TEST_F(ThreeLevels, LookAtPointsForwardAtTheTarget) {
    const Vector3 target{3, -4, 12};
    child.lookAt(target);
    EXPECT_TRUE(vectorsNear(child.forward(), glm::normalize(target - child.position())));
    EXPECT_GT(glm::dot(child.up(), kUp), 0.0f);

    const Quaternion before = child.rotation();
    child.lookAt(child.position());
    EXPECT_LT(angle(child.rotation(), before), 1e-3f);
}

// A card turned a quarter about Z under a table stretched along X is
// stretched along its own Y, not its X.
// World values are kept between changes: after every change anywhere above,
// they equal, to the bit, those of a chain that never computed any before.
TEST_F(ThreeLevels, KeptWorldValuesFollowEveryChangeAbove) {
    const std::vector<std::function<void(Transform&, Transform&, Transform&)>> changes = {
        [](Transform& r, Transform&, Transform&) { r.setLocalPosition({1, 2, 3}); },
        [](Transform&, Transform& p, Transform&) { p.rotate({0, 30, 0}); },
        [](Transform&, Transform& p, Transform&) { p.setLocalScale({1, 2, 3}); },
        [](Transform& r, Transform&, Transform& c) { c.setParent(&r); },
        [](Transform&, Transform& p, Transform& c) { c.setParent(&p, false); },
        [](Transform&, Transform&, Transform& c) { c.setPosition({4, 4, 4}); },
        [](Transform& r, Transform&, Transform&) { r.setLocalEulerAngles({10, 0, 0}); },
    };
    Transform freshRoot = root;
    Transform freshParent = parent;
    Transform freshChild = child;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        (void)child.position(), (void)child.rotation(), (void)child.worldToLocalMatrix();  // kept from here
        changes[i](root, parent, child);
        // The same chain, rebuilt from the local values alone.
        freshRoot = Transform();
        freshRoot.setLocalPosition(root.localPosition());
        freshRoot.setLocalRotation(root.localRotation());
        freshParent = Transform();
        freshParent.setParent(&freshRoot, false);
        freshParent.setLocalPosition(parent.localPosition());
        freshParent.setLocalRotation(parent.localRotation());
        freshParent.setLocalScale(parent.localScale());
        freshChild = Transform();
        freshChild.setParent(child.parent() == &root ? &freshRoot : &freshParent, false);
        freshChild.setLocalPosition(child.localPosition());
        freshChild.setLocalRotation(child.localRotation());
        freshChild.setLocalScale(child.localScale());
        EXPECT_EQ(child.position(), freshChild.position()) << "change " << i;
        EXPECT_EQ(child.rotation(), freshChild.rotation()) << "change " << i;
        EXPECT_EQ(child.worldToLocalMatrix(), freshChild.worldToLocalMatrix()) << "change " << i;
        EXPECT_EQ(child.lossyScale(), freshChild.lossyScale()) << "change " << i;
    }
}

TEST(Transform, LossyScaleFollowsTheTurnedAxesUnderANonUniformParent) {
    Transform table;
    table.setLocalScale({2, 1, 1});
    Transform card;
    card.setEulerAngles({0, 0, 90});
    card.setLocalScale({1, 2, 1});
    EXPECT_TRUE(vectorsNear(card.lossyScale(), {1, 2, 1}));

    card.setParent(&table);
    EXPECT_TRUE(vectorsNear(card.localScale(), {1, 1, 1}));
    EXPECT_TRUE(vectorsNear(card.lossyScale(), {1, 2, 1}));
}

TEST(Transform, ZeroScaleInvertsToZeroRatherThanInfinity) {
    Transform flattened;
    flattened.setLocalScale({0, 1, 1});
    const Vector3 local = flattened.inverseTransformPoint({5, 2, 3});
    EXPECT_TRUE(vectorsNear(local, {0, 2, 3}));
}

}  // namespace
}  // namespace engine
