#pragma once

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/scenes/game_scenes.h"
#include "engine/scratch_folder.h"
#include "match/custom_scripts.h"
#include "net/room_client.h"
#include "net/tcp_client_transport.h"
#include "online/game_manager.h"
#include "online/launcher.h"
#include "online/pref_keys.h"
#include "online/scene_names.h"
#include "play/random_player.h"
#include "rules/cards_manager.h"
#include "rules/match_setup.h"
#include "support/test_device.h"

// Phones with the game's scenes that meet through real servers on loopback
// and play with a seeded player each.
namespace scopa::server::testing {

// One phone: the game's scenes, a nickname, a connection to the server and
// a seeded player tapping cards at its table.
struct Telefono {
    Telefono(const std::filesystem::path& folder, const std::string& nome, std::uint64_t seed,
             std::vector<net::ServerAddress> nodes)
        : device(engine::testing::testDeviceOptions(folder, nome, seed)), giocatore(device, seed * 7 + 3, 0.0) {
        registerGameScenes(device);
        net::connectToServers(device, std::move(nodes));
        device.prefs().setString(kNomeFittizioKey, nome);
        device.scenes().load(kLauncherScene);
    }

    void chiediPartitaCasuale() {
        MatchSetup& setup = device.statics<MatchSetup>();
        setup.IsScopaFalsetta = false;
        setup.PlayFriendState = 0;
        setup.PlayWithFriendRoom.clear();
        ASSERT_NE(Launcher::Instance(device), nullptr) << "not on the launcher scene";
        Launcher::Instance(device)->Connect();
    }

    bool in(const char* scena) { return !device.scenes().isLoading() && device.scenes().active().name == scena; }
    net::RoomClient& client() { return net::roomClient(device); }
    GameManager* stanza() { return GameManager::Instance(device); }
    int turno() { return CustomScripts::statics(device).TurnoNumero; }
    bool carteDate() {
        const CardsManager* tavolo = CardsManager::Instance(device);
        return tavolo && tavolo->CarteMaster.size() == 3 && tavolo->CarteTavolo.size() == 4;
    }

    engine::Device device;
    sim::RandomPlayer giocatore;  // after the device, which it plays on
};

// Phones stepped together on game time that keeps to real time, for tests
// whose servers keep real time.
class Phones {
protected:
    static constexpr double kFrame = 1.0 / 64.0;
    using Clock = std::chrono::steady_clock;

    // A phone of the room service at these nodes (one, or several of one service).
    Telefono& aggiungi(const std::string& nome, std::vector<net::ServerAddress> nodes) {
        telefoni.push_back(std::make_unique<Telefono>(folder.path(), nome, telefoni.size() + 1, std::move(nodes)));
        return *telefoni.back();
    }

    // One frame on every phone still there; game time never runs ahead of
    // real time.
    void tick() {
        ++frames_;
        for (auto& telefono : telefoni) {
            if (!telefono) continue;
            telefono->device.step(kFrame);
            telefono->giocatore.act();
        }
        std::this_thread::sleep_until(startedAt_ + std::chrono::duration_cast<Clock::duration>(
                                                       std::chrono::duration<double>(frames_ * kFrame)));
    }

    // At most `maxSecondi` of game time, and that plus a little of wall time.
    bool finche(const std::function<bool()>& fatto, double maxSecondi) {
        const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                 std::chrono::duration<double>(maxSecondi + 2.0));
        const long maxFrames = std::lround(maxSecondi / kFrame);
        for (long i = 0; i < maxFrames && !fatto() && Clock::now() < deadline; ++i) tick();
        return fatto();
    }

    // A random room of the classic mode: the first phone opens it and
    // waits, the second joins, and both play until a move has been made.
    void partitaIniziata(Telefono& master, Telefono& ospite) {
        ASSERT_TRUE(finche([&] { return Launcher::Instance(master.device) && Launcher::Instance(ospite.device); }, 5.0));
        master.chiediPartitaCasuale();
        ASSERT_TRUE(finche([&] { return master.in(kWaitingTableScene); }, 5.0));
        ospite.chiediPartitaCasuale();
        ASSERT_TRUE(finche([&] { return master.in(kMatchTableScene) && ospite.in(kMatchTableScene); }, 5.0));
        ASSERT_TRUE(master.client().isMasterClient());
        ASSERT_EQ(master.client().roomName(), ospite.client().roomName());
        ASSERT_FALSE(master.device.statics<MatchSetup>().IsFakeMatch) << "the bot came instead of the guest";
        ASSERT_TRUE(finche([&] { return master.carteDate() && ospite.carteDate(); }, 20.0));
        ASSERT_TRUE(finche([&] { return master.turno() >= 2 && ospite.turno() >= 2; }, 20.0)) << "no move was made";
    }

    engine::testing::ScratchFolder folder;
    std::vector<std::unique_ptr<Telefono>> telefoni;

private:
    long frames_ = 0;
    Clock::time_point startedAt_ = Clock::now();
};

}  // namespace scopa::server::testing
