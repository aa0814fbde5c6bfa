#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/device.h"
#include "engine/scratch_folder.h"
#include "net/call_session.h"
#include "net/local_room_hub.h"
#include "net/network_view.h"
#include "net/room_callbacks.h"
#include "net/room_client.h"
#include "support/test_device.h"

namespace net::testing {

// Writes every callback the device hears as one line, in order. It lives
// outside the scenes, so that it hears across scene loads.
class Journal : public RoomCallbacks {
public:
    std::vector<std::string> lines;
    std::vector<FriendInfo> friends;

    void OnConnectedToMaster() override { note("connected"); }
    void OnJoinedLobby() override { note("lobby"); }
    void OnJoinRandomFailed(short code, std::string) override { note("random failed " + std::to_string(code)); }
    void OnCreateRoomFailed(short code, std::string) override { note("create failed " + std::to_string(code)); }
    void OnJoinRoomFailed(short code, std::string) override { note("join failed " + std::to_string(code)); }
    void OnJoinedRoom() override { note("joined"); }
    void OnPlayerEnteredRoom(const Player& player) override { note("entered " + std::to_string(player.actorNumber)); }
    void OnPlayerLeftRoom(const Player& player) override {
        // Whether the role has already passed when the departure is heard.
        note("left " + std::to_string(player.actorNumber) + (roomClient(device()).isMasterClient() ? " (master here)" : ""));
    }
    void OnMasterClientSwitched(const Player& master) override { note("master " + std::to_string(master.actorNumber)); }
    void OnFriendListUpdate(const std::vector<FriendInfo>& list) override {
        friends = list;
        note("friends");
    }
    void OnDisconnected(DisconnectCause cause) override { note(std::string("disconnected: ") + toString(cause)); }

    bool heard(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }

private:
    void note(std::string line) { lines.push_back(std::move(line)); }
};

// Keeps the seat when the link is lost, as a match table does, and notes
// what the room client tells it.
class SeatKeeper : public RoomCallbacks {
public:
    bool keep = true;
    std::vector<std::string> lines;

    bool KeepSeatOnLinkLoss() override { return keep; }
    void OnLinkInterrupted() override { lines.push_back("interrupted"); }
    void OnRejoinedRoom() override { lines.push_back("rejoined"); }
    void OnPlayerAway(const Player& player) override { lines.push_back("away " + std::to_string(player.actorNumber)); }
    void OnPlayerBack(const Player& player) override { lines.push_back("back " + std::to_string(player.actorNumber)); }
    bool heard(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
};

// A network object whose "Note" calls go through a call session: it keeps
// each note's number and the session's comparison results.
class SessionNotes : public engine::Component {
public:
    std::vector<std::int32_t> notes;
    std::vector<std::optional<std::size_t>> checks;
    std::unique_ptr<CallSession> session;

    void Awake() override {
        session = std::make_unique<CallSession>(*GetComponent<NetworkView>());
        session->registerCall("Note", [this](const std::vector<Value>& args, const CallInfo&) {
            notes.push_back(std::get<std::int32_t>(args.at(0)));
        });
        session->onCheckDone = [this](std::optional<std::size_t> difference) { checks.push_back(difference); };
    }
};

// The network object of the tests: it records every call it receives, with
// the scene it was in, and on the master forwards "Relay" to everyone as
// "Note", the way the match controller relays a move.
class CallRecorder : public engine::Component {
public:
    struct Call {
        std::string name;
        std::vector<Value> args;
        int senderActor;
        std::string scene;
    };
    std::vector<Call> calls;

    void Awake() override {
        NetworkView& view = *GetComponent<NetworkView>();
        view.registerRpc("Note", [this](const std::vector<Value>& args, const CallInfo& info) {
            record("Note", args, info);
        });
        view.registerRpc("Relay", [this, &view](const std::vector<Value>& args, const CallInfo& info) {
            record("Relay", args, info);
            if (roomClient(device()).isMasterClient()) view.RPC("Note", RpcTarget::All, args);
        });
    }

    std::vector<std::int32_t> noteNumbers() const {
        std::vector<std::int32_t> numbers;
        for (const Call& call : calls) {
            if (call.name == "Note") numbers.push_back(std::get<std::int32_t>(call.args.at(0)));
        }
        return numbers;
    }

private:
    void record(const char* name, const std::vector<Value>& args, const CallInfo& info) {
        calls.push_back(Call{name, args, info.senderActor, device().scenes().active().name});
    }
};

inline constexpr const char* kController = "Controller";

// One device of a test: its scenes (each holds one object named after it),
// the "Controller" template, a journal, and automatic scene sync, as the
// launcher switches it on.
struct Peer {
    Peer(const std::filesystem::path& folder, const std::string& name, LocalRoomHub& hub)
        : device(engine::testing::testDeviceOptions(folder, name)) {
        for (const char* scene : {"LauncherScene", "TableScene1", "TableScene2"}) {
            device.scenes().add(scene, [scene](engine::Device& d) { d.createObject(scene); });
        }
        device.templates().add(kController, [](engine::Device& d) -> engine::GameObject& {
            engine::GameObject& object = d.createObject(kController);
            object.addComponent<NetworkView>();
            object.addComponent<CallRecorder>();
            return object;
        });
        engine::GameObject& keeper = device.createObject("journal");
        device.world().dontDestroyOnLoad(keeper);
        journal = &keeper.addComponent<Journal>();
        attachToHub(device, hub);
        client().setAutomaticallySyncScene(true);
    }

    RoomClient& client() { return roomClient(device); }
    const std::string& scene() { return device.scenes().active().name; }
    CallRecorder* controller() { return device.world().findObjectOfType<CallRecorder>(); }
    const std::vector<std::string>& heard() const { return journal->lines; }

    engine::Device device;
    Journal* journal;  // kept out of every scene, so it lives as long as the device
};

// A hub and a few devices, stepped together on one virtual clock of 20 ms
// frames; the hub reads the same clock for the player time-to-live.
class RoomTest : public ::testing::Test {
protected:
    static constexpr int kFrameMs = 20;

    Peer& addPeer(const std::string& name) {
        peers.push_back(std::make_unique<Peer>(folder.path(), name, hub));
        return *peers.back();
    }

    void tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            nowMs += kFrameMs;
            for (auto& peer : peers) peer->device.step(kFrameMs / 1000.0);
        }
    }
    void runForMs(int ms) { tick(ms / kFrameMs); }
    // Enough frames for any answer on an undelayed link.
    void settle() { tick(5); }

    bool runUntil(const std::function<bool()>& done, int maxFrames = 100) {
        for (int i = 0; i < maxFrames && !done(); ++i) tick();
        return done();
    }

    void connect(Peer& peer, const std::string& tag, const std::string& userId) {
        ASSERT_TRUE(peer.client().connect(tag, userId, userId));
        ASSERT_TRUE(runUntil([&] { return peer.client().isConnectedAndReady(); }));
    }
    void createRoom(Peer& peer, std::optional<std::string> name, RoomOptions options = {}) {
        ASSERT_TRUE(peer.client().createRoom(std::move(name), options));
        ASSERT_TRUE(runUntil([&] { return peer.client().inRoom(); }));
    }
    void joinRoom(Peer& peer, const std::string& name) {
        ASSERT_TRUE(peer.client().joinRoom(name));
        ASSERT_TRUE(runUntil([&] { return peer.client().inRoom(); }));
    }
    // The launcher's way: a random room, or a fresh one when none is free.
    void joinOrCreateRandom(Peer& peer) {
        ASSERT_TRUE(peer.client().joinRandomRoom());
        const auto failed = [&] { return peer.journal->heard("random failed " + std::to_string(failure::kNoRoomAvailable)); };
        ASSERT_TRUE(runUntil([&] { return peer.client().inRoom() || failed(); }));
        if (failed()) createRoom(peer, std::nullopt, RoomOptions{4, 10'000, true, true});
    }
    // Two devices of one tag in the room "Tavolo": the first is the master.
    void seatTwo(Peer& master, Peer& guest, RoomOptions options = RoomOptions{2, 10'000, true, true}) {
        connect(master, "1Classica", "MARCO");
        connect(guest, "1Classica", "LUCA");
        createRoom(master, "Tavolo", options);
        joinRoom(guest, "Tavolo");
        settle();
    }

    std::int64_t nowMs = 0;
    engine::testing::ScratchFolder folder;
    LocalRoomHub hub{[this] { return nowMs; }};
    std::vector<std::unique_ptr<Peer>> peers;  // after the hub: devices go first
};

}  // namespace net::testing
