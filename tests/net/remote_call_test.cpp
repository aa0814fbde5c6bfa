/*
 * Seats two peers on one hub and checks how remote calls travel between them: who runs a call for
 * each target, in what order, under which sender number and with which argument values. The
 * fixture loads the table scene and has the master instantiate the controller, so both sides start
 * with a recorder whose call list is empty. Tests send through one peer's view, let settle() run
 * the frames that carry the call, then read the recorders. One test sends no call and looks at
 * room rights instead.
 */
#include "net/call_observer.h"
#include "room_fixture.h"

namespace net::testing {
namespace {

using ::testing::ElementsAre;

// A master and a guest at the table, with the controller made by the master
// present on both.
class RemoteCallTest : public RoomTest {
protected:
    // The order matters: an object belongs to the scene it is made in, so the load is given a
    // frame to finish before the master instantiates the controller. A failed assertion here keeps
    // the test body from running, which is why viewOf() and the tests use the controllers without
    // checking them.
    void SetUp() override {
        seatTwo(master, guest);
        ASSERT_TRUE(master.client().loadLevel("TableScene2"));
        tick();
        ASSERT_NE(master.client().instantiate(kController, {}, {}), nullptr);
        settle();
        ASSERT_NE(guest.controller(), nullptr);
    }

    NetworkView& viewOf(Peer& peer) { return *peer.controller()->GetComponent<NetworkView>(); }
    std::vector<std::string> callNames(Peer& peer) {
        std::vector<std::string> names;
        for (const auto& call : peer.controller()->calls) names.push_back(call.name);
        return names;
    }

    // Each peer is held by its own unique_ptr, so these references stay valid when a test adds
    // more peers.
    Peer& master = addPeer("master");
    Peer& guest = addPeer("guest");
};

struct TargetCase {
    const char* name;
    bool fromMaster;
    RpcTarget target;
    // Whether the call runs inside RPC() itself, before any frame.
    bool runsOnSenderAtOnce;
    bool reachesTheOther;
};

class RpcTargetTest : public RemoteCallTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(RpcTargetTest, ACallRunsWhereItsTargetSaysAndOnlyOnce) {
    const TargetCase& c = GetParam();
    Peer& sender = c.fromMaster ? master : guest;
    Peer& other = c.fromMaster ? guest : master;

    viewOf(sender).RPC("Note", c.target, 4);
    // No frame has run since the call, so a 1 here can only come from RPC() running the handler
    // directly.
    EXPECT_EQ(sender.controller()->calls.size(), c.runsOnSenderAtOnce ? 1u : 0u);
    settle();
    // The count must not move once the hub has done its part: a sender that also got its own call
    // back would show 2.
    EXPECT_EQ(sender.controller()->calls.size(), c.runsOnSenderAtOnce ? 1u : 0u);
    ASSERT_EQ(other.controller()->calls.size(), c.reachesTheOther ? 1u : 0u);
    if (c.reachesTheOther) {
        EXPECT_EQ(other.controller()->calls[0].senderActor, sender.client().localActor());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Targets, RpcTargetTest,
    ::testing::Values(TargetCase{"MasterToAll", true, RpcTarget::All, true, true},
                      TargetCase{"MasterToItself", true, RpcTarget::MasterClient, true, false},
                      TargetCase{"GuestToAll", false, RpcTarget::All, true, true},
                      TargetCase{"GuestToMaster", false, RpcTarget::MasterClient, false, true}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(RemoteCallTest, CallsReachTheOthersInSendingOrderEvenWhenAHandlerSendsMore) {
    // On the master, the relay's handler sends a Note while the relay itself
    // is still being handled; the guest must still see the relay first.
    viewOf(master).RPC("Relay", RpcTarget::All, 1);
    // Both handlers ran inside the one RPC() call above. The Note went out from within the Relay,
    // yet the guest must get the Relay first.
    EXPECT_THAT(callNames(master), ElementsAre("Relay", "Note"));
    for (std::int32_t n = 2; n <= 5; ++n) viewOf(master).RPC("Note", RpcTarget::All, n);
    settle();
    EXPECT_THAT(callNames(guest), ElementsAre("Relay", "Note", "Note", "Note", "Note", "Note"));
    EXPECT_THAT(guest.controller()->noteNumbers(), ElementsAre(1, 2, 3, 4, 5));

    // A move from the guest goes through the master, which vouches for it.
    viewOf(guest).RPC("Relay", RpcTarget::MasterClient, 6);
    settle();
    // The guest's Relay is recorded on the master as coming from actor 2. Its handler then sends a
    // Note of the master's own, actor 1, which is recorded after it, so the two are read from the
    // back.
    EXPECT_EQ(master.controller()->calls.back().senderActor, 1);
    EXPECT_EQ(master.controller()->calls[master.controller()->calls.size() - 2].senderActor, 2);
    EXPECT_THAT(guest.controller()->noteNumbers(), ElementsAre(1, 2, 3, 4, 5, 6));
    EXPECT_EQ(guest.controller()->calls.back().senderActor, 1);
}

TEST_F(RemoteCallTest, AnAbsentArrayStaysAbsentAndAnEmptyOneStaysEmpty) {
    const std::vector<Value> sent{IntArray{}, IntArray{std::vector<std::int32_t>{}}, IntArray{{7, 17, 40}},
                                  std::int32_t{-3}, false};
    viewOf(master).RPC("Note", RpcTarget::All, sent);
    settle();
    ASSERT_EQ(guest.controller()->calls.size(), 1u);
    const std::vector<Value>& received = guest.controller()->calls[0].args;
    // Equality covers the kind of each value as well as its content; the checks below spell out
    // the one difference that is easy to lose, no array against an array of length zero.
    EXPECT_EQ(received, sent);
    EXPECT_FALSE(std::get<IntArray>(received[0]).has_value());
    ASSERT_TRUE(std::get<IntArray>(received[1]).has_value());
    EXPECT_TRUE(std::get<IntArray>(received[1])->empty());
}

TEST_F(RemoteCallTest, TheGuestCannotDoWhatOnlyTheMasterMay) {
    EXPECT_FALSE(guest.client().setRoomOpen(false));
    EXPECT_FALSE(guest.client().setRoomVisible(false));
    EXPECT_FALSE(guest.client().loadLevel("LauncherScene"));
    settle();
    // The refusal is found in the guest's own log, and the checks after it show the room unchanged
    // on the master.
    EXPECT_TRUE(guest.device.log().contains("only the master client may do this"));
    EXPECT_TRUE(master.client().roomIsOpen());
    EXPECT_TRUE(master.client().roomIsVisible());
    EXPECT_EQ(master.scene(), "TableScene2");
    EXPECT_EQ(guest.scene(), "TableScene2");
}

}  // namespace
}  // namespace net::testing

namespace net::testing {
namespace {

TEST_F(RemoteCallTest, AnObserverSeesCallsLeaveAndArrive) {
    std::vector<std::string> onGuest;
    // The observer is set on the guest's device alone, so the master's side of the same two calls
    // leaves no entry. CallRecorder has no handler for Move or Echo, yet the arriving Echo is
    // still reported.
    guest.device.statics<CallObserver>().onCall = [&](std::string_view name, CallDirection direction) {
        onGuest.push_back(std::string(direction == CallDirection::Sent ? "sent " : "delivered ") + std::string(name));
    };
    viewOf(guest).RPC("Move", RpcTarget::MasterClient, 4);
    viewOf(master).RPC("Echo", RpcTarget::All, 4);
    settle();
    EXPECT_THAT(onGuest, ElementsAre("sent Move", "delivered Echo"));
}

}  // namespace
}  // namespace net::testing
