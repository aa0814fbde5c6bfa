#include "net/faulty_link.h"
#include "room_fixture.h"

namespace net::testing {
namespace {

using ::testing::ElementsAreArray;

using FaultyLinkTest = RoomTest;

// Two rooms on links with a random delay of up to a fifth of a second: the
// rooms drift apart, but each guest still hears its master in sending order.
TEST_F(FaultyLinkTest, RandomDelaysNeverReorderTheCallsOfOneRoom) {
    std::vector<std::unique_ptr<FaultyLink>> links;
    std::vector<Peer*> guests;
    for (const char* room : {"Uno", "Due"}) {
        Peer& master = addPeer(std::string(room) + "-master");
        Peer& guest = addPeer(std::string(room) + "-guest");
        for (Peer* peer : {&master, &guest}) {
            links.push_back(std::make_unique<FaultyLink>(hub, links.size() + 1));
            links.back()->setDelay(0, 200);
            links.back()->attach(peer->device);
        }
        connect(master, "1Classica", room + std::string("M"));
        connect(guest, "1Classica", room + std::string("G"));
        createRoom(master, room);
        joinRoom(guest, room);
        ASSERT_TRUE(master.client().loadLevel("TableScene2"));
        runForMs(500);
        ASSERT_NE(master.client().instantiate(kController, {}, {}), nullptr);
        guests.push_back(&guest);
    }
    runForMs(500);

    std::vector<std::int32_t> sent;
    for (std::int32_t n = 1; n <= 30; ++n) {
        sent.push_back(n);
        for (auto& peer : peers) {
            if (peer->client().isMasterClient()) peer->controller()->GetComponent<NetworkView>()->RPC("Note", RpcTarget::All, n);
        }
        tick();
    }
    runForMs(1'000);
    for (Peer* guest : guests) {
        ASSERT_NE(guest->controller(), nullptr);
        EXPECT_THAT(guest->controller()->noteNumbers(), ElementsAreArray(sent));
    }
}

}  // namespace
}  // namespace net::testing
