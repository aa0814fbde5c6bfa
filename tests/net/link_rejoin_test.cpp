/*
 * Cuts the link of one of two devices seated in a room and checks what becomes of its seat, role,
 * objects and calls. A cut client drops into a rejoining state and tries for its seat again until
 * shortly before the room stops holding it; the other side hears it go away, then either come back
 * or leave. Numbered calls sent meanwhile go through a call session, which fills the gap after the
 * return. All timing runs on the fixture's virtual clock of 20 ms frames, so a wait given in
 * frames is also a limit in seconds: 200 frames are 4 s.
 */
#include <optional>

#include "net/call_session.h"
#include "net/link_cut.h"
#include "room_fixture.h"

namespace net::testing {
namespace {

using ::testing::ElementsAre;

constexpr const char* kNotes = "Notes";
// How long the room holds a lost seat. The tests derive their limits from it, so the cuts meant to
// be survived must stay well below it.
constexpr int kTtlMs = 10'000;

// The master joins first and so is actor 1, the guest actor 2; the journal lines the tests look
// for, such as "left 1", rely on that order.
class LinkRejoinTest : public RoomTest {
protected:
    void SetUp() override {
        for (Peer* peer : {&master, &guest}) {
            // Both devices need the template: the master instantiates the object, and the guest
            // builds its own copy from the same name.
            peer->device.templates().add(kNotes, [](engine::Device& d) -> engine::GameObject& {
                engine::GameObject& object = d.createObject(kNotes);
                object.addComponent<NetworkView>();
                object.addComponent<SessionNotes>();
                return object;
            });
            engine::GameObject& holder = peer->device.createObject("keeper");
            // The keeper has to outlive the scene load further down, or nobody would answer for
            // the seat when the link is lost.
            peer->device.world().dontDestroyOnLoad(holder);
            keeper(*peer) = &holder.addComponent<SeatKeeper>();
            cut(*peer) = &LinkCut::install(peer->device);
        }
        seatTwo(master, guest, RoomOptions{2, kTtlMs, true, true});
        ASSERT_TRUE(master.client().loadLevel("TableScene2"));
        settle();
        ASSERT_NE(master.client().instantiate(kNotes, {}, {}), nullptr);
        settle();
        ASSERT_NE(notes(guest), nullptr);
    }

    SessionNotes* notes(Peer& peer) { return peer.device.world().findObjectOfType<SessionNotes>(); }
    // Returns a reference to the pointer itself, so that SetUp can assign through it; a peer other
    // than the master counts as the guest.
    SeatKeeper*& keeper(Peer& peer) { return &peer == &master ? masterKeeper : guestKeeper; }
    LinkCut*& cut(Peer& peer) { return &peer == &master ? masterCut : guestCut; }
    double seconds() const { return nowMs / 1000.0; }

    Peer& master = addPeer("master");
    Peer& guest = addPeer("guest");
    SeatKeeper* masterKeeper = nullptr;
    SeatKeeper* guestKeeper = nullptr;
    LinkCut* masterCut = nullptr;
    LinkCut* guestCut = nullptr;
};

TEST_F(LinkRejoinTest, ACutGuestKeepsItsRoomAndObjectsTakesItsSeatBackAndMissesNoCall) {
    // Kept to compare addresses later: the same pointer means the object survived the cut rather
    // than being rebuilt.
    SessionNotes* before = notes(guest);
    const int actor = guest.client().localActor();
    cut(guest)->cut(3.0);
    const double cutAt = seconds();
    tick();
    EXPECT_TRUE(guest.client().isRejoining());
    EXPECT_TRUE(guest.client().isConnected());
    EXPECT_FALSE(guest.client().inRoom());
    // The client's own deadline is one second short of the room's hold: 10 - 1 = 9 s, with slack
    // for the frame just run.
    EXPECT_NEAR(guest.client().rejoinSecondsLeft(), kTtlMs / 1000.0 - 1.0, 0.05);
    EXPECT_TRUE(keeper(guest)->heard("interrupted"));
    EXPECT_FALSE(guest.journal->heard("disconnected: connection lost"));
    ASSERT_TRUE(runUntil([&] { return keeper(master)->heard("away " + std::to_string(actor)); }));
    EXPECT_TRUE(master.client().isAway(actor));

    // Sent while the guest is away: lost on the way, and sent again.
    notes(master)->session->send("Note", RpcTarget::All, 1);
    notes(master)->session->send("Note", RpcTarget::All, 2);
    ASSERT_TRUE(runUntil([&] { return guest.client().inRoom(); }, 300));
    // Tries at 0.25, 0.75 and 1.75 s fail; the one at 3.75 s finds the link.
    EXPECT_NEAR(seconds() - cutAt, 3.75, 0.1);
    settle();
    EXPECT_EQ(guest.client().localActor(), actor);
    EXPECT_EQ(notes(guest), before) << "the object was built again";
    EXPECT_THAT(notes(guest)->notes, ElementsAre(1, 2));
    // The exact list also proves that each callback came once, although several tries failed in
    // between.
    EXPECT_THAT(keeper(guest)->lines, ElementsAre("interrupted", "rejoined"));
    EXPECT_TRUE(keeper(master)->heard("back " + std::to_string(actor)));
    EXPECT_FALSE(master.client().isAway(actor));
    EXPECT_FALSE(master.journal->heard("left " + std::to_string(actor)));

    // Numbering must still work in the other direction after the resend, so the guest sends too.
    notes(guest)->session->send("Note", RpcTarget::All, 3);
    settle();
    EXPECT_THAT(notes(master)->notes, ElementsAre(1, 2, 3));
}

TEST_F(LinkRejoinTest, ACutMasterGetsItsRoleBackWithItsSeat) {
    cut(master)->cut(1.0);
    // The role passes to the guest while the master is away, which makes its return below a real
    // change and not a role that never moved.
    ASSERT_TRUE(runUntil([&] { return guest.client().isMasterClient(); }));
    ASSERT_TRUE(runUntil([&] { return master.client().inRoom(); }, 200));
    settle();
    EXPECT_TRUE(master.client().isMasterClient());
    EXPECT_FALSE(guest.client().isMasterClient());
    EXPECT_THAT(keeper(master)->lines, ElementsAre("interrupted", "rejoined"));
}

TEST_F(LinkRejoinTest, ASecondCutAfterTheSeatCameBackHoldsItAgain) {
    for (int round = 0; round < 2; ++round) {
        cut(master)->cut(1.0);
        // Waits for the loss to be noticed first; otherwise the next wait could pass at once on
        // the room the client had not yet left.
        ASSERT_TRUE(runUntil([&] { return master.client().isRejoining(); }));
        ASSERT_TRUE(runUntil([&] { return master.client().inRoom(); }, 200)) << "round " << round;
        runForMs(2000);
    }
    // Had either cut cost the master its seat, the guest would have taken the role and logged the
    // departure with this suffix.
    EXPECT_FALSE(guest.journal->heard("left 1 (master here)"));
    EXPECT_EQ(guest.client().roomPlayerCount(), 2);
}

TEST_F(LinkRejoinTest, ACutLongerThanTheSeatIsHeldEndsTheSessionAsALostLink) {
    const int actor = guest.client().localActor();
    cut(guest)->cut(LinkCut::kUntilMended);
    const double cutAt = seconds();
    ASSERT_TRUE(runUntil([&] { return guest.journal->heard("disconnected: connection lost"); }, 1000));
    // The last try starts a second before the seat goes.
    EXPECT_NEAR(seconds() - cutAt, kTtlMs / 1000.0 - 1.0, 0.1);
    EXPECT_FALSE(guest.client().isConnected());
    EXPECT_THAT(keeper(guest)->lines, ElementsAre("interrupted"));
    // The master hears the departure only when the hold runs out, about a second after the guest
    // gave up, hence a second wait.
    ASSERT_TRUE(runUntil([&] { return master.journal->heard("left " + std::to_string(actor) + " (master here)"); }, 200));
}

TEST_F(LinkRejoinTest, WithNobodyToKeepTheSeatALostLinkEndsTheSessionAtOnce) {
    keeper(guest)->keep = false;
    cut(guest)->cut(0.0);
    tick(2);
    EXPECT_TRUE(guest.journal->heard("disconnected: connection lost"));
    EXPECT_FALSE(guest.client().isConnected());
    // Not even an interruption is reported: without a kept seat there is no rejoining phase.
    EXPECT_TRUE(keeper(guest)->lines.empty());
}

TEST_F(LinkRejoinTest, AGuestBackAfterTheRoomMovedOnFollowsItToItsScene) {
    cut(guest)->cut(1.0);
    tick();
    ASSERT_TRUE(master.client().loadLevel("TableScene1"));
    ASSERT_TRUE(runUntil([&] { return guest.client().inRoom(); }, 200));
    // Being back in the room comes before the scene has followed, so the scene gets a wait of its
    // own.
    ASSERT_TRUE(runUntil([&] { return guest.scene() == "TableScene1"; }));
    EXPECT_EQ(guest.client().sceneGeneration(), master.client().sceneGeneration());
    EXPECT_TRUE(guest.client().cameBackInto(guest.client().sceneGeneration()));
}

TEST_F(LinkRejoinTest, APlayerWhoLeftWhileThisDeviceWasAwayIsHeardLeavingOnItsReturn) {
    cut(guest)->cut(1.0);
    tick();
    master.client().disconnect();
    ASSERT_TRUE(runUntil([&] { return guest.client().inRoom(); }, 200));
    // The suffix shows that the role had already passed to the guest when it heard of the
    // departure.
    EXPECT_TRUE(guest.journal->heard("left 1 (master here)"));
    EXPECT_EQ(guest.client().roomPlayerCount(), 1);
}

TEST_F(LinkRejoinTest, ADeviceBackAfterItsSeatWasFreedEndsTheSessionAsALostLink) {
    // The guest's frames stand still (a lid closed) with its link cut,
    // while the service's time runs on past the seat's time-to-live.
    cut(guest)->cut(0.5);
    tick();
    ASSERT_TRUE(guest.client().isRejoining());
    // Steps the master by hand because tick() would step the guest too. (10000 + 1000) / 20 gives
    // 550 frames, or 11 s, one second past the hold.
    for (int frame = 0; frame < (kTtlMs + 1000) / kFrameMs; ++frame) {
        nowMs += kFrameMs;
        master.device.step(kFrameMs / 1000.0);
    }
    ASSERT_TRUE(master.journal->heard("left 2 (master here)"));
    ASSERT_TRUE(runUntil([&] { return guest.journal->heard("disconnected: connection lost"); }, 200));
    EXPECT_TRUE(guest.device.log().contains("gave up taking the seat back: the seat is gone"));
}

}  // namespace
}  // namespace net::testing
