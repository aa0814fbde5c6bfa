// The room logic alone, with no sockets: what one request costs with ten
// rooms and with tens of thousands. Every look-up a request makes is indexed,
// so the figures should not grow with the rooms present. The same logic runs
// in scopa-server and in the game's embedded service.

#include <benchmark/benchmark.h>

#include <string>

#include "engine/log.h"
#include "net/room_service.h"

namespace {

using namespace net;

// Takes every event and keeps none: only the room logic is measured.
class DiscardingSink : public EventSink {
public:
    void deliver(ConnectionId, const Event&) override { ++delivered; }
    void close(ConnectionId) override {}
    std::int64_t delivered = 0;
};

// A service with `rooms` full two-seat rooms in play, as a busy server has.
class BusyService {
public:
    explicit BusyService(int rooms) : service_(sink_, log_, ServiceLimits{60'000, 64, 0, 100}) {
        log_.setStderrLevel(engine::LogLevel::Error);
        for (int room = 0; room < rooms; ++room) {
            const ConnectionId master = open("M" + std::to_string(room));
            const ConnectionId guest = open("G" + std::to_string(room));
            service_.handle(master, CreateRoomRequest{std::nullopt, RoomOptions{2, 10'000, true, true}}, 0);
            service_.handle(guest, JoinRandomRoomRequest{}, 0);
            playing_.push_back(master);
        }
        log_.clearRecent();
    }

    ConnectionId open(const std::string& userId) {
        const ConnectionId id = next_++;
        service_.connectionOpened(id, "bench");
        service_.handle(id, ConnectRequest{"1Classica", userId, userId}, 0);
        return id;
    }
    void closeLast(int count) {
        for (int i = 0; i < count; ++i) service_.connectionLost(--next_, 0);
    }

    RoomService& service() { return service_; }
    ConnectionId aPlayingMaster(std::size_t n) const { return playing_[n % playing_.size()]; }

private:
    DiscardingSink sink_;
    engine::Log log_{"bench"};
    RoomService service_;
    std::vector<ConnectionId> playing_;
    ConnectionId next_ = 0;
};

// A pair meets through random joins and leaves again: the first finds no
// room free and makes one, the second is seated in it. The join storm of a
// busy evening is this, many times over, while the other rooms play.
void BM_RandomPairLifecycle(benchmark::State& state) {
    BusyService busy(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const ConnectionId first = busy.open("FIRST");
        const ConnectionId second = busy.open("SECOND");
        busy.service().handle(first, JoinRandomRoomRequest{}, 0);
        busy.service().handle(first, CreateRoomRequest{std::nullopt, RoomOptions{2, 10'000, true, true}}, 0);
        busy.service().handle(second, JoinRandomRoomRequest{}, 0);
        busy.service().handle(first, DisconnectRequest{}, 0);
        busy.service().handle(second, DisconnectRequest{}, 0);
        busy.closeLast(2);
    }
    state.counters["rooms"] = static_cast<double>(busy.service().roomCount());
}
BENCHMARK(BM_RandomPairLifecycle)->Arg(10)->Arg(1'000)->Arg(40'000);

// A friend look-up of 100 ids among every session of the server.
void BM_FriendLookUp(benchmark::State& state) {
    BusyService busy(static_cast<int>(state.range(0)));
    const ConnectionId asker = busy.open("ASKER");
    FindFriendsRequest ask;
    for (int i = 0; i < 100; ++i) ask.userIds.push_back("G" + std::to_string(i * 97));
    for (auto _ : state) busy.service().handle(asker, ask, 0);
}
BENCHMARK(BM_FriendLookUp)->Arg(10)->Arg(5'000)->Arg(40'000);

// One call relayed from a master to its guest.
void BM_Relay(benchmark::State& state) {
    BusyService busy(static_cast<int>(state.range(0)));
    std::size_t n = 0;
    for (auto _ : state) {
        busy.service().handle(busy.aPlayingMaster(n++),
                              RpcRequest{1001, "RiceviMossa", RpcTarget::All, {IntArray{{7}}, 12, true, false}}, 0);
    }
}
BENCHMARK(BM_Relay)->Arg(10)->Arg(40'000);

}  // namespace
