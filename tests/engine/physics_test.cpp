/*
 * Checks ray and sphere queries against box colliders in two forms: free functions that answer
 * from the device's present state, and the ColliderBoxes snapshot that keeps the boxes it found
 * when built. Tests place flat cards through the fixture's card(), query, and compare collider
 * addresses or hit counts. Several then move, resize, re-parent or deactivate an object and query
 * again, so a stale box shows up as a wrong answer. The last test goes through a camera to obtain
 * its ray.
 */
#include <gtest/gtest.h>

#include "engine/camera_view.h"
#include "engine/device.h"
#include "engine/physics.h"
#include "scratch_folder.h"
#include "support/test_device.h"

namespace engine {
namespace {

class PhysicsTest : public ::testing::Test {
protected:
    // Makes a thin slab 1 wide, 0.1 high and 1.5 deep, centred on the position, so a card at
    // height y has its top face at y + 0.05. Tests hold the returned reference while creating more
    // cards, which relies on components staying at their address.
    BoxCollider& card(const char* name, Vector3 position) {
        auto& object = device.createObject(name);
        object.transform().setPosition(position);
        auto& collider = object.addComponent<BoxCollider>();
        collider.size = Vector3(1.0f, 0.1f, 1.5f);
        return collider;
    }

    testing::ScratchFolder folder;
    // Built from the folder's path, so it must be declared after the folder; destruction runs in
    // reverse, and the folder outlives the device.
    Device device{testing::testDeviceOptions(folder.path())};
};

TEST_F(PhysicsTest, RaycastReturnsTheNearestLiveCollider) {
    card("low", Vector3(0, 0, 0));
    BoxCollider& high = card("high", Vector3(0, 1, 0));
    const Ray down(Vector3(0, 10, 0), Vector3(0, -1, 0));

    auto hit = physics::raycast(device, down);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &high);
    // The top face is at 1 + 0.1 / 2 = 1.05, and the ray starts at 10, which leaves 8.95.
    EXPECT_NEAR(hit->distance, 8.95f, 1e-4f);
    EXPECT_NEAR(hit->point.y, 1.05f, 1e-4f);

    high.gameObject().setActive(false);
    hit = physics::raycast(device, down);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), "low");
    // The low card's top face is at 0.05, 9.95 from the origin of the ray, so a limit of 5 stops
    // short of it.
    EXPECT_FALSE(physics::raycast(device, down, 5.0f)) << "beyond the maximum distance";
}

TEST_F(PhysicsTest, OverlapSphereFindsWhatLiesWithinTheRadius) {
    BoxCollider& slot0 = card("in slot 0", Vector3(0, 0, 0));
    card("far away", Vector3(5, 0, 0));
    EXPECT_EQ(physics::overlapSphere(device, Vector3(0, 0, 0), 0.1f), std::vector<BoxCollider*>{&slot0});
    // The sphere's lowest point is at 0.1 while the card ends at 0.05, so they miss each other by
    // 0.05.
    EXPECT_TRUE(physics::overlapSphere(device, Vector3(0, 0.2f, 0), 0.1f).empty());
}

TEST_F(PhysicsTest, ASnapshotAnswersForTheMomentItWasTaken) {
    BoxCollider& first = card("first", Vector3(0, 0, 0));
    // Spans heights 0 to 0.1 and so overlaps the first card, which ends at 0.05: a sphere at the
    // origin touches both, while a ray from above meets this one first.
    BoxCollider& second = card("second", Vector3(0, 0.05f, 0));
    card("elsewhere", Vector3(5, 0, 0));
    const physics::ColliderBoxes boxes(device);
    EXPECT_EQ(boxes.overlapSphere(Vector3(0, 0, 0), 0.1f), (std::vector<BoxCollider*>{&first, &second}))
        << "in the order the colliders became live";
    const Ray down(Vector3(0, 10, 0), Vector3(0, -1, 0));
    ASSERT_TRUE(boxes.raycast(down));
    EXPECT_EQ(boxes.raycast(down)->collider, &second);

    second.transform().setPosition(Vector3(5, 0, 0));
    EXPECT_EQ(boxes.raycast(down)->collider, &second) << "a snapshot does not follow later moves";
    EXPECT_EQ(physics::raycast(device, down)->collider, &first);
    // A new snapshot sees the second card at its new place, together with the one already there.
    EXPECT_EQ(physics::ColliderBoxes(device).overlapSphere(Vector3(5, 0, 0), 0.1f).size(), 2u);
}

// Cut down to a region, a snapshot answers every sphere inside it as before.
TEST_F(PhysicsTest, ASnapshotCutToARegionFindsWhatItFoundThere) {
    card("inside", Vector3(0, 0, 0));
    // Its centre is outside the region, but its long side reaches into it.
    BoxCollider& reaching = card("reaching", Vector3(1.3f, 0, 0));
    // The quarter turn lays the 1.5 side along x, so the card spans 0.55 to 2.05; unturned it
    // would start at 0.8.
    reaching.transform().setEulerAngles(Vector3(0, 90, 0));
    card("far", Vector3(0, 0, 9));
    const physics::ColliderBoxes all(device);
    physics::ColliderBoxes cut(device);
    // The margin equals the radius of the spheres asked for below. A sphere centred on the
    // region's edge at 0.5 reaches 0.6, so a card starting at 0.55 has to be kept.
    cut.keepNear(Vector3(-0.5f, 0, -0.5f), Vector3(0.5f, 0, 0.5f), 0.1f);
    EXPECT_EQ(cut.boxes().size(), 2u) << "the far card is dropped";
    for (const Vector3 at : {Vector3(0, 0, 0), Vector3(0.5f, 0, 0), Vector3(0.5f, 0, 0.5f), Vector3(-0.5f, 0, 0)}) {
        EXPECT_EQ(cut.overlapSphere(at, 0.1f), all.overlapSphere(at, 0.1f)) << at.x << ", " << at.z;
    }
    EXPECT_EQ(cut.overlapSphere(Vector3(0.5f, 0, 0), 0.1f).size(), 2u) << "the reaching card is kept";
}

// A collider keeps its world box between queries: it must still follow its
// object, the objects above it and its own size.
TEST_F(PhysicsTest, AKeptBoxFollowsItsObjectItsParentsAndItsSize) {
    auto& table = device.createObject("table");
    BoxCollider& held = card("held", Vector3(0, 0, 0));
    held.gameObject().setParent(&table);
    // The tiny radius makes this nearly a point test, and each call queries the device afresh.
    const auto hits = [&](Vector3 at) { return physics::overlapSphere(device, at, 0.01f).size() == 1; };
    ASSERT_TRUE(hits(Vector3(0, 0, 0)));
    table.transform().setPosition(Vector3(3, 0, 0));
    EXPECT_TRUE(hits(Vector3(3, 0, 0))) << "the parent moved";
    EXPECT_FALSE(hits(Vector3(0, 0, 0)));
    // Eight wide around x = 3 reaches to 7, so 6.5 is now inside; at the former width the box
    // ended at 3.5.
    held.size = Vector3(8.0f, 0.1f, 1.5f);
    EXPECT_TRUE(hits(Vector3(6.5f, 0, 0))) << "the box grew";
    held.transform().setLocalPosition(Vector3(0, 2, 0));
    EXPECT_TRUE(hits(Vector3(3, 2, 0))) << "the object moved";
    held.gameObject().setParent(nullptr);
    EXPECT_TRUE(hits(Vector3(3, 2, 0))) << "it kept its place leaving the parent";
    table.transform().setPosition(Vector3(0, 0, 0));
    EXPECT_TRUE(hits(Vector3(3, 2, 0))) << "the old parent no longer moves it";
}

TEST_F(PhysicsTest, ATapThroughTheCameraHitsTheCardUnderIt) {
    auto& eye = device.createObject("Main Camera");
    eye.transform().setPosition(Vector3(0, 10, 0));
    eye.transform().setEulerAngles(Vector3(90, 0, 0));  // looking straight down
    const Camera camera = eye.addComponent<CameraView>().camera();
    BoxCollider& target = card("target", Vector3(2, 0, 1));

    // Projects the card's centre to a pixel and back to a ray. The point is off centre by
    // different amounts in x and z, so an axis flipped or swapped in only one of the two mappings
    // would make the ray miss.
    const Vector3 pixel = camera.worldToScreenPoint(Vector3(2, 0, 1));
    const auto hit = physics::raycast(device, camera.screenPointToRay(pixel));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, &target);
}

}  // namespace
}  // namespace engine
