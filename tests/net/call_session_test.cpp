#include "net/call_session.h"

#include <optional>

#include "room_fixture.h"

namespace net::testing {
namespace {

using ::testing::ElementsAre;

constexpr const char* kSessionObject = "SessionObject";

// Passes everything through but the calls it is told to lose, as a link that
// dies with them in flight would.
class LossyTransport final : public ClientTransport {
public:
    LossyTransport(std::unique_ptr<ClientTransport> inner, int& toLose) : inner_(std::move(inner)), toLose_(toLose) {}
    void send(Request request) override {
        if (const auto* call = std::get_if<RpcRequest>(&request); call && call->name == "Note" && toLose_ > 0) {
            --toLose_;
            return;
        }
        inner_->send(std::move(request));
    }
    std::vector<Event> poll() override { return inner_->poll(); }
    bool isOpen() const override { return inner_->isOpen(); }
    void breakLink() override { inner_->breakLink(); }

private:
    std::unique_ptr<ClientTransport> inner_;
    int& toLose_;
};

class CallSessionTest : public RoomTest {
protected:
    void SetUp() override {
        for (Peer* peer : {&master, &guest}) {
            peer->device.templates().add(kSessionObject, [](engine::Device& d) -> engine::GameObject& {
                engine::GameObject& object = d.createObject(kSessionObject);
                object.addComponent<NetworkView>();
                object.addComponent<SessionNotes>();
                return object;
            });
        }
        guest.client().useTransport([this] { return std::make_unique<LossyTransport>(hub.openConnection(), lose); });
        seatTwo(master, guest);
        ASSERT_NE(master.client().instantiate(kSessionObject, {}, {}), nullptr);
        settle();
        ASSERT_NE(of(guest), nullptr);
    }

    SessionNotes* of(Peer& peer) { return peer.device.world().findObjectOfType<SessionNotes>(); }
    CallSession& session(Peer& peer) { return *of(peer)->session; }

    Peer& master = addPeer("master");
    Peer& guest = addPeer("guest");
    int lose = 0;  // the guest's next calls to lose on the way
};

TEST_F(CallSessionTest, CallsRunWhereTheirTargetSaysAndEachSenderNumbersItsOwn) {
    session(master).send("Note", RpcTarget::All, 1);
    session(guest).send("Note", RpcTarget::MasterClient, 2);
    session(guest).send("Note", RpcTarget::All, 3);
    settle();
    EXPECT_THAT(of(master)->notes, ElementsAre(1, 2, 3));
    // A call for the owner runs on the owner's device only; the guest ran
    // its own call to everyone at once, before the master's reached it.
    EXPECT_THAT(of(guest)->notes, ElementsAre(3, 1));
    EXPECT_EQ(session(master).lastSent(), 1);
    EXPECT_EQ(session(master).lastApplied(), 2);
    EXPECT_EQ(session(guest).lastSent(), 2);
    EXPECT_EQ(session(guest).lastApplied(), 1);
}

TEST_F(CallSessionTest, ALostCallIsSentAgainOnResumeAndAppliedOnceInItsPlace) {
    lose = 1;
    session(guest).send("Note", RpcTarget::All, 1);
    session(guest).send("Note", RpcTarget::All, 2);
    settle();
    // The second came after a gap: it waits for the first.
    EXPECT_TRUE(of(master)->notes.empty());
    EXPECT_TRUE(master.device.log().contains("numbered 2, which comes after a gap"));

    session(master).resume();
    settle();
    EXPECT_THAT(of(master)->notes, ElementsAre(1, 2));
    EXPECT_EQ(session(guest).stats().resentCalls, 2);

    // Asked again, the guest sends nothing the master has applied.
    session(master).resume();
    settle();
    EXPECT_THAT(of(master)->notes, ElementsAre(1, 2));
    EXPECT_EQ(session(guest).stats().resentCalls, 2);
    EXPECT_GT(session(guest).stats().resentBytes, 0u);
}

TEST_F(CallSessionTest, ACallSentAgainThatWasAppliedIsDropped) {
    session(guest).send("Note", RpcTarget::All, 1);
    settle();
    ASSERT_THAT(of(master)->notes, ElementsAre(1));
    // A resume that tells the guest nothing was applied, as one that crossed
    // the first call on its way would: the call comes again, and is dropped.
    roomClient(master.device).relay(*of(master)->GetComponent<NetworkView>(), "SessionResume",
                                    {std::int32_t{0}, false});
    settle();
    EXPECT_THAT(of(master)->notes, ElementsAre(1));
    EXPECT_TRUE(master.device.log().contains("numbered 1, applied already"));
}

struct CheckCase {
    const char* name;
    CallSession::Snapshot master;
    CallSession::Snapshot guest;
    std::optional<std::size_t> difference;
};

class SnapshotCheckTest : public CallSessionTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(SnapshotCheckTest, BothSidesLearnTheFirstFieldThatDiffers) {
    session(guest).resume();
    settle();
    ASSERT_TRUE(session(master).checking());
    ASSERT_TRUE(session(guest).checking());
    session(master).offerSnapshot(GetParam().master);
    settle();
    EXPECT_TRUE(of(master)->checks.empty()) << "the guest's is not in yet";
    session(guest).offerSnapshot(GetParam().guest);
    settle();
    EXPECT_THAT(of(master)->checks, ElementsAre(GetParam().difference));
    EXPECT_THAT(of(guest)->checks, ElementsAre(GetParam().difference));
    EXPECT_FALSE(session(master).checking());
}

INSTANTIATE_TEST_SUITE_P(Cases, SnapshotCheckTest,
                         ::testing::Values(CheckCase{"Same", {1, 2, 3}, {1, 2, 3}, std::nullopt},
                                           CheckCase{"SecondField", {1, 2, 3}, {1, 5, 4}, 1u},
                                           CheckCase{"Shorter", {1, 2}, {1, 2, 3}, 2u}),
                         [](const auto& caso) { return std::string(caso.param.name); });

TEST_F(CallSessionTest, SnapshotsOfDifferentPointsAreNotCompared) {
    session(guest).resume();
    settle();
    session(master).offerSnapshot({1});
    session(master).send("Note", RpcTarget::All, 7);
    settle();
    // The guest is at the point after the master's call: the master's
    // snapshot from before it is of no use.
    session(guest).offerSnapshot({2});
    settle();
    EXPECT_TRUE(of(master)->checks.empty());
    EXPECT_TRUE(of(guest)->checks.empty());
    session(master).offerSnapshot({2});
    settle();
    EXPECT_THAT(of(guest)->checks, ElementsAre(std::nullopt));
}

TEST_F(RoomTest, AloneInARoomTheSessionRunsCallsHereAndSendsNothing) {
    Peer& alone = addPeer("alone");
    alone.device.templates().add(kSessionObject, [](engine::Device& d) -> engine::GameObject& {
        engine::GameObject& object = d.createObject(kSessionObject);
        object.addComponent<NetworkView>();
        object.addComponent<SessionNotes>();
        return object;
    });
    connect(alone, "1Classica", "MARCO");
    createRoom(alone, std::nullopt, RoomOptions{1, 0, false, false});
    ASSERT_NE(alone.client().instantiate(kSessionObject, {}, {}), nullptr);
    SessionNotes& recorder = *alone.device.world().findObjectOfType<SessionNotes>();
    recorder.session->send("Note", RpcTarget::MasterClient, 4);
    recorder.session->send("Note", RpcTarget::All, 5);
    EXPECT_THAT(recorder.notes, ElementsAre(4, 5));
    EXPECT_EQ(recorder.session->lastSent(), 0);
}

}  // namespace
}  // namespace net::testing
