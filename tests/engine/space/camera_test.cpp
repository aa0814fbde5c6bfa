/*
 * Checks a perspective camera's conversions between world, viewport and screen points, and the
 * rays it casts through pixels. A Transform supplies the pose and the Camera keeps following it,
 * so tests move the eye after the camera is built. Viewport x and y run from 0 to 1 starting at
 * the bottom left, screen points scale them to pixels, and z carries the depth in both. Known
 * points are worked out by hand from the view angle; a second fixture checks that projecting and
 * casting back agree for an awkward pose.
 */
#include "engine/space/camera.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/space/transform.h"
#include "space_test_helpers.h"

namespace engine {
namespace {

using testing::caseName;
using testing::NamedCase;
using testing::vectorsNear;

// At 10 units a 60 degree view is 10 tan 30 tall above and below the centre,
// and 4/3 of that to either side on an 800 x 600 screen.
const float kHalfHeightAt10 = 10.0f * std::tan(glm::radians(30.0f));
// About 7.70, from a half height of about 5.77. The case tables below use both constants, so they
// must be defined earlier in the file to be initialised first.
const float kHalfWidthAt10 = kHalfHeightAt10 * 4.0f / 3.0f;

class CameraLookingForward : public ::testing::Test {
protected:
    // Unturned, the eye looks along +Z, so the plane z = 0 is exactly 10 away. The field of view
    // is left at its default, which the expected values take to be 60 degrees.
    CameraLookingForward() { eye.setPosition({0, 1, -10}); }

    Transform eye;
    Camera camera{eye, 800, 600};
};

struct ViewportCase : NamedCase {
    Vector3 world;
    Vector3 viewport;
};

class KnownViewportPoints : public CameraLookingForward, public ::testing::WithParamInterface<ViewportCase> {};

TEST_P(KnownViewportPoints, ProjectFromTheBottomLeft) {
    const ViewportCase& c = GetParam();
    EXPECT_TRUE(vectorsNear(camera.worldToViewportPoint(c.world), c.viewport));
    // The tolerance is looser on the way back because an error in a viewport fraction is
    // multiplied by the width of the view, many units at these depths.
    EXPECT_TRUE(vectorsNear(camera.viewportToWorldPoint(c.viewport), c.world, 1e-3f));
}

// HalfwayRight lies half of the half width from the centre, so x is 0.5 + 0.25 = 0.75.
// FartherRightEdge is 20 deep, where the view is twice as wide, so it takes 2 * kHalfWidthAt10 to
// reach x = 1.
INSTANTIATE_TEST_SUITE_P(
    Corners, KnownViewportPoints,
    ::testing::Values(ViewportCase{{"Centre"}, {0, 1, 0}, {0.5f, 0.5f, 10}},
                      ViewportCase{{"TopEdge"}, {0, 1 + kHalfHeightAt10, 0}, {0.5f, 1, 10}},
                      ViewportCase{{"BottomLeft"}, {-kHalfWidthAt10, 1 - kHalfHeightAt10, 0}, {0, 0, 10}},
                      ViewportCase{{"HalfwayRight"}, {kHalfWidthAt10 / 2, 1, 0}, {0.75f, 0.5f, 10}},
                      // z is the depth along forward, not the straight-line distance.
                      ViewportCase{{"FartherRightEdge"}, {2 * kHalfWidthAt10, 1, 10}, {1, 0.5f, 20}}),
    caseName<ViewportCase>);

TEST_F(CameraLookingForward, ScalesViewportToPixels) {
    EXPECT_TRUE(vectorsNear(camera.worldToScreenPoint({0, 1 + kHalfHeightAt10, 0}), {400, 600, 10}));
    // 0.25 * 800 = 200 and 0.5 * 600 = 300, while the depth 3 passes through unscaled.
    EXPECT_TRUE(vectorsNear(camera.viewportToScreenPoint({0.25f, 0.5f, 3}), {200, 300, 3}));
    EXPECT_TRUE(vectorsNear(camera.screenToViewportPoint({200, 300, 3}), {0.25f, 0.5f, 3}));
}

TEST_F(CameraLookingForward, FollowsTheEyeTransform) {
    // Turned to face +X, the camera's right is -Z.
    eye.setEulerAngles({0, 90, 0});
    eye.setPosition({0, 0, 0});
    const Vector3 viewport = camera.worldToViewportPoint({5, 0, -1});
    // The point is 5 deep and 1 to the right. Half the view is about 3.85 wide at that depth, so x
    // is 0.5 + 0.5 / 3.85, about 0.63.
    EXPECT_NEAR(viewport.x, 0.5f + 0.5f / (5 * kHalfWidthAt10 / 10), 1e-5f);
    EXPECT_NEAR(viewport.y, 0.5f, 1e-5f);
    EXPECT_NEAR(viewport.z, 5.0f, 1e-5f);
}

TEST_F(CameraLookingForward, RayStartsOnTheNearPlane) {
    // The middle pixel looks straight ahead, so the ray starts the near distance of 0.3 in front
    // of the eye, at z = -9.7.
    const Ray ray = camera.screenPointToRay({400, 300, 0});
    EXPECT_TRUE(vectorsNear(ray.origin, {0, 1, -10 + 0.3f}));
    EXPECT_TRUE(vectorsNear(ray.direction, kForward));
}

// A turned, offset camera under a scaled parent: projecting a point to the
// screen and casting a ray back through that pixel must pass through it.
struct PointCase : NamedCase {
    Vector3 world;
};

class ScreenRoundTrip : public ::testing::TestWithParam<PointCase> {
protected:
    ScreenRoundTrip() {
        rig.setLocalScale(Vector3(3));
        eye.setParent(&rig);
        // Set after parenting, so this is the final world position whatever the rig's scale does
        // to the local one.
        eye.setPosition({1, 8, -6});
        eye.setEulerAngles({35, -20, 5});
        camera.setFieldOfView(45);
    }

    Transform rig;
    Transform eye;
    Camera camera{eye, 1080, 1920};
};

TEST_P(ScreenRoundTrip, RayThroughTheProjectedPixelHitsThePoint) {
    const Vector3 world = GetParam().world;
    const Vector3 screen = camera.worldToScreenPoint(world);
    const Ray ray = camera.screenPointToRay(screen);

    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
    // The near distance is measured along forward. Through an off-centre pixel the origin is
    // farther than that from the eye in a straight line.
    EXPECT_NEAR(glm::dot(ray.origin - eye.position(), eye.forward()), camera.nearClipPlane(), 1e-4f);
    // With a unit direction this is the distance along the ray to the point nearest world, so
    // getPoint(along) equals world only if the ray really passes through it.
    const float along = glm::dot(world - ray.origin, ray.direction);
    EXPECT_GT(along, 0.0f);
    EXPECT_TRUE(vectorsNear(ray.getPoint(along), world, 1e-3f));
    EXPECT_TRUE(vectorsNear(camera.screenToWorldPoint(screen), world, 1e-3f));
}

INSTANTIATE_TEST_SUITE_P(TablePoints, ScreenRoundTrip,
                         ::testing::Values(PointCase{{"Origin"}, {0, 0, 0}}, PointCase{{"Raised"}, {2, 0.5f, 3}},
                                           PointCase{{"Left"}, {-3, 0, 1}}, PointCase{{"Far"}, {1, -1, 40}}),
                         caseName<PointCase>);

}  // namespace
}  // namespace engine
