/*
 * Checks that scenes and the objects made in them stay in step between the peers of a room. The
 * master loads a level and instantiates the controller; the other peers, with automatic scene sync
 * on, must end in the same scene with the same objects, whether they were present at the load or
 * joined later. Most steps use the fixture's shared clock, but one test steps the devices by hand
 * to control what arrives in a single frame.
 */
#include "room_fixture.h"

namespace net::testing {
namespace {

using ::testing::ElementsAre;

using SceneSyncTest = RoomTest;

TEST_F(SceneSyncTest, ALateJoinerFollowsTheRoomIntoItsSceneAndGetsItsObjects) {
    Peer& master = addPeer("master");
    Peer& late = addPeer("late");
    connect(master, "1Classica", "MARCO");
    createRoom(master, "Tavolo");
    ASSERT_TRUE(master.client().loadLevel("TableScene1"));
    // The load needs this frame to finish; the object has to be made after it to belong to the new
    // scene.
    tick();
    ASSERT_EQ(master.scene(), "TableScene1");
    const engine::Vector3 where{0.0f, 5.0f, 0.0f};
    const engine::Quaternion turned = engine::eulerToQuaternion({0.0f, 90.0f, 0.0f});
    engine::GameObject* made = master.client().instantiate(kController, where, turned);
    ASSERT_NE(made, nullptr);
    const NetworkView& original = *made->getComponent<NetworkView>();
    EXPECT_TRUE(original.isMine());

    connect(late, "1Classica", "LUCA");
    joinRoom(late, "Tavolo");
    settle();
    EXPECT_EQ(late.scene(), "TableScene1");
    ASSERT_NE(late.controller(), nullptr);
    const NetworkView& copy = *late.controller()->GetComponent<NetworkView>();
    EXPECT_EQ(copy.viewId(), original.viewId());
    EXPECT_EQ(copy.ownerActor(), master.client().localActor());
    EXPECT_FALSE(copy.isMine());
    EXPECT_EQ(copy.transform().position(), where);
    // The rotation is compared by the angle between the two, which allows for rounding, while the
    // position has to match exactly.
    EXPECT_LT(engine::angle(copy.transform().rotation(), turned), 0.01f);
}

TEST_F(SceneSyncTest, ObjectsGoWithTheSceneTheyWereMadeIn) {
    Peer& master = addPeer("master");
    Peer& guest = addPeer("guest");
    // Three seats, so that a newcomer can still join at the end.
    seatTwo(master, guest, RoomOptions{3, 10'000, true, true});
    ASSERT_TRUE(master.client().loadLevel("TableScene1"));
    settle();
    ASSERT_NE(master.client().instantiate(kController, {}, {}), nullptr);
    settle();
    ASSERT_NE(guest.controller(), nullptr);

    ASSERT_TRUE(master.client().loadLevel("TableScene2"));
    settle();
    EXPECT_EQ(guest.scene(), "TableScene2");
    EXPECT_EQ(master.controller(), nullptr);
    EXPECT_EQ(guest.controller(), nullptr);

    // Nor does a newcomer get the objects of a scene the room has left.
    Peer& late = addPeer("late");
    connect(late, "1Classica", "ANNA");
    joinRoom(late, "Tavolo");
    settle();
    EXPECT_EQ(late.scene(), "TableScene2");
    EXPECT_EQ(late.controller(), nullptr);
}

TEST_F(SceneSyncTest, WhatArrivesDuringASceneLoadWaitsForTheNewScene) {
    Peer& master = addPeer("master");
    Peer& guest = addPeer("guest");
    Peer& late = addPeer("late");
    seatTwo(master, guest, RoomOptions{3, 10'000, true, true});
    connect(late, "1Classica", "ANNA");
    guest.journal->lines.clear();

    // The load, the new scene's object, a call on it and a newcomer all
    // reach the guest in one batch.
    ASSERT_TRUE(master.client().loadLevel("TableScene2"));
    // Devices are stepped one by one instead of with tick(), so the guest runs no frame while the
    // others send.
    master.device.step(0.02);
    ASSERT_EQ(master.scene(), "TableScene2");
    master.client().instantiate(kController, {}, {})->getComponent<NetworkView>()->RPC("Note", RpcTarget::All, 7);
    ASSERT_TRUE(late.client().joinRoom("Tavolo"));
    late.device.step(0.02);

    guest.device.step(0.02);
    // The guest's first frame only starts the load. The object, the call and the newcomer are held
    // back, so there is no controller and no journal line yet.
    EXPECT_TRUE(guest.device.scenes().isLoading());
    EXPECT_EQ(guest.controller(), nullptr);
    EXPECT_TRUE(guest.heard().empty());

    guest.device.step(0.02);
    EXPECT_EQ(guest.scene(), "TableScene2");
    ASSERT_NE(guest.controller(), nullptr);
    ASSERT_EQ(guest.controller()->calls.size(), 1u);
    // The recorder notes the active scene when a call runs, so this proves that the call waited
    // for the switch.
    EXPECT_EQ(guest.controller()->calls[0].scene, "TableScene2");
    EXPECT_EQ(guest.controller()->calls[0].senderActor, 1);
    EXPECT_THAT(guest.heard(), ElementsAre("entered 3"));
}

}  // namespace
}  // namespace net::testing
