// Writes one seed file per kind of frame into the folder given, so that the
// fuzzer starts from valid frames of the current format.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

#include "net/wire/limits.h"
#include "net/wire/message_codec.h"

// Builds sample requests and events in memory, encodes each with the wire codec and writes it to a
// numbered file of its own. The requests are also appended to one buffer, which becomes the last
// file. Encoding through the codec keeps the seeds in step with the format: after a format change,
// running this again is enough.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: fuzz_seeds FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    const net::NetworkObjectInfo object{1001, 1, "CustomScripts", {0, 5, 0}, {1, 0, 0, 0}, 0};
    // The largest frames the limits allow: a full friend look-up and a full
    // room, so that the fuzzer starts from lists at their bounds.
    const std::string longName(net::wire::kMaxNameBytes, 'N');
    net::FindFriendsRequest fullLookUp;
    net::JoinedRoomEvent fullRoom{"room-1", {0, 10'000, true, true}, {}, 1, 1, "TableScene1", 1, false, {}};
    // Both lists must be full before the vectors below are built, since those take copies. Player
    // numbers start at 1, as in the hand-written rooms.
    for (int i = 0; i < static_cast<int>(net::wire::kMaxListLength); ++i) {
        fullLookUp.userIds.push_back(longName);
        fullRoom.players.push_back(net::Player{i + 1, longName, longName});
    }
    const std::vector<net::Request> requests = {
        net::ConnectRequest{"1Classica", "MARCO", "Marco", "0123456789abcdef0123456789abcdef"},
        fullLookUp,
        net::CreateRoomRequest{std::nullopt, net::RoomOptions{4, 10'000, true, true}},
        net::FindFriendsRequest{{"LUCA"}},
        net::SetRoomFlagsRequest{false, std::nullopt},
        net::InstantiateRequest{object, 1},
        net::RpcRequest{1001, "MasterCalledMove", net::RpcTarget::MasterClient,
                        {std::int32_t{7}, net::IntArray{std::vector<std::int32_t>{3, 4}}, true, false}},
    };
    // The two small joined rooms differ only in their last two fields, false with an empty list
    // against true with {1}, so both forms get a seed.
    const std::vector<net::Event> events = {
        net::JoinFailedEvent{net::JoinOperation::JoinRandomRoom, 1, "no open room to join"},
        net::JoinedRoomEvent{"room-1", {2, 10'000, true, true}, {{1, "MARCO", "Marco"}}, 1, 1, "TableScene1", 1, false, {}},
        net::JoinedRoomEvent{"room-1", {2, 10'000, true, true}, {{1, "MARCO", "Marco"}}, 1, 1, "TableScene1", 1, true, {1}},
        net::PlayerAwayEvent{2, 10'000},
        net::PlayerBackEvent{2},
        fullRoom,
        net::PlayerLeftEvent{1, 2},
        net::FriendListEvent{{{"LUCA", true, "room-1"}}},
        net::ObjectCreatedEvent{object},
        net::RpcEvent{2, 1001, "RiceviMossa", {net::IntArray{}, std::int32_t{7}, false, false}},
        net::RedirectEvent{"127.0.0.1:7451"},
    };
    int n = 0;
    // The counter goes up before use: the 7 requests become seed-1 to seed-7, the 11 events seed-8
    // to seed-18, and the joined stream seed-19. A rerun replaces files of the same name.
    const auto write = [&](const std::vector<std::uint8_t>& bytes) {
        std::ofstream(folder / ("seed-" + std::to_string(++n)), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    std::vector<std::uint8_t> stream;
    for (const auto& request : requests) {
        write(net::wire::encodeFrame(request));
        // Adds to the end of the buffer, so the frames lie back to back in the order of the list.
        net::wire::appendFrame(stream, request);
    }
    for (const auto& event : events) write(net::wire::encodeFrame(event));
    write(stream);  // several frames in one read
    return 0;
}
