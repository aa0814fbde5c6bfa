// Devices that skip their idle frames still hear every message on the frame
// they would have: the links and the hub tell them when something is due.

#include <cmath>
#include <limits>

#include "engine/idle.h"
#include "net/faulty_link.h"
#include "room_fixture.h"

namespace net::testing {
namespace {

constexpr double kStep = 0.02;

// A master and a guest on delaying links, on a hub that reads the devices'
// clock, played either frame by frame or skipping idle frames.
struct DelayedPair {
    DelayedPair(const std::filesystem::path& folder, bool skipping) : skipping(skipping) {
        for (const char* name : {"master", "guest"}) {
            peers.push_back(std::make_unique<Peer>(folder / (skipping ? "skip" : "all"), name, hub));
            links.push_back(std::make_unique<FaultyLink>(hub, links.size() + 7));
            links.back()->setDelay(30, 300);
            links.back()->attach(peers.back()->device);
        }
    }

    Peer& master() { return *peers[0]; }
    Peer& guest() { return *peers[1]; }
    double now() { return master().device.time().time; }

    // One frame that runs, after the idle ones before it when skipping.
    void advance(double until) {
        if (skipping) {
            double wake = until;
            for (auto& peer : peers) wake = std::min(wake, peer->device.idleUntil(kStep));
            const int frames = engine::framesBefore(now(), wake, kStep, std::numeric_limits<int>::max());
            for (auto& peer : peers) peer->device.skipFrames(frames, kStep);
        }
        nowMs = std::llround((now() + kStep) * 1000.0);
        for (auto& peer : peers) peer->device.step(kStep);
        ++framesRun;
    }
    bool runUntil(const std::function<bool()>& done, double seconds = 5.0) {
        const double until = now() + seconds;
        while (!done() && now() < until) advance(until);
        return done();
    }
    // A pause: a time, not a state, so it is the deadline.
    void runFor(double seconds) { runUntil([] { return false; }, seconds); }

    bool skipping;
    std::int64_t nowMs = 0;
    LocalRoomHub hub{[this] { return nowMs; }};
    std::vector<std::unique_ptr<Peer>> peers;
    std::vector<std::unique_ptr<FaultyLink>> links;
    int framesRun = 0;
};

// What the guest heard and on which frame: calls and room events.
struct Heard {
    std::vector<std::pair<std::uint64_t, std::int32_t>> notes;
    std::vector<std::string> events;
    std::uint64_t lastFrame = 0;
    int framesRun = 0;
};

Heard playAPairThatLosesItsGuest(const std::filesystem::path& folder, bool skipping) {
    DelayedPair pair(folder, skipping);
    Heard heard;
    pair.master().client().connect("1Classica", "MARCO", "MARCO");
    pair.guest().client().connect("1Classica", "LUCA", "LUCA");
    EXPECT_TRUE(pair.runUntil([&] { return pair.master().client().isConnectedAndReady(); }));
    EXPECT_TRUE(pair.runUntil([&] { return pair.guest().client().isConnectedAndReady(); }));
    pair.master().client().createRoom("Tavolo", RoomOptions{2, 4'000, true, true});
    EXPECT_TRUE(pair.runUntil([&] { return pair.master().client().inRoom(); }));
    pair.guest().client().joinRoom("Tavolo");
    EXPECT_TRUE(pair.runUntil([&] { return pair.guest().client().inRoom(); }));
    EXPECT_NE(pair.master().client().instantiate(kController, {}, {}), nullptr);
    EXPECT_TRUE(pair.runUntil([&] { return pair.guest().controller() != nullptr; }));

    for (std::int32_t n = 1; n <= 8; ++n) {
        pair.master().controller()->GetComponent<NetworkView>()->RPC("Note", RpcTarget::All, n);
        const std::size_t before = pair.guest().controller()->noteNumbers().size();
        EXPECT_TRUE(pair.runUntil([&] { return pair.guest().controller()->noteNumbers().size() > before; }));
        heard.notes.emplace_back(pair.guest().device.time().frameCount, n);
        pair.runFor(0.5 + 0.1 * n);
    }
    // The guest's link breaks: its seat is held for the room's 4 s.
    pair.links[1]->drop();
    EXPECT_TRUE(pair.runUntil([&] { return pair.master().journal->heard("left 2 (master here)"); }, 10.0));
    heard.events = pair.master().heard();
    heard.lastFrame = pair.master().device.time().frameCount;
    heard.framesRun = pair.framesRun;
    return heard;
}

TEST(IdleLinks, ASkippingPairHearsEverythingOnTheFramesItWould) {
    engine::testing::ScratchFolder folder;
    const Heard everyFrame = playAPairThatLosesItsGuest(folder.path(), false);
    const Heard skipping = playAPairThatLosesItsGuest(folder.path(), true);
    ASSERT_EQ(everyFrame.notes.size(), 8u);
    EXPECT_EQ(skipping.notes, everyFrame.notes);
    EXPECT_EQ(skipping.events, everyFrame.events);
    EXPECT_EQ(skipping.lastFrame, everyFrame.lastFrame) << "the seat's time-to-live ran out on the same frame";
    EXPECT_LT(skipping.framesRun, everyFrame.framesRun / 3) << "of " << everyFrame.framesRun << " frames";
}

TEST(IdleLinks, TheHubTellsWhenItsNextSeatExpires) {
    std::int64_t nowMs = 1'000;
    LocalRoomHub hub([&] { return nowMs; });
    EXPECT_EQ(hub.idleMs(), ClientTransport::kIdleUntilSent) << "nothing queued, no seat held";
    auto first = hub.openConnection();
    first->send(ConnectRequest{"1Classica", "A", "A"});
    EXPECT_EQ(hub.idleMs(), 0) << "a request waits for the next pump";
    first->poll();
    first->send(CreateRoomRequest{"Tavolo", RoomOptions{2, 3'000, true, true}});
    first->poll();
    first.reset();  // dropped without a goodbye: the seat is held for 3 s
    nowMs = 1'500;
    auto second = hub.openConnection();
    second->poll();
    EXPECT_EQ(hub.idleMs(), 3'000) << "dropped at 1.5 s, freed at 4.5 s";
    EXPECT_EQ(second->idleMs(), 3'000);
}

}  // namespace
}  // namespace net::testing
