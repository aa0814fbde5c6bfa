#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/scenes/game_scenes.h"
#include "match/custom_scripts.h"
#include "net/room_client.h"
#include "net/tcp_client_transport.h"
#include "online/disconnection_reason.h"
#include "online/game_manager.h"
#include "online/launcher.h"
#include "online/pref_keys.h"
#include "online/scene_names.h"
#include "play/random_player.h"
#include "rules/cards_manager.h"
#include "rules/match_setup.h"
#include "scoring/running_total.h"
#include "server_fixture.h"
#include "support/start_screen.h"
#include "support/test_device.h"

// Two phones with the game's scenes meet through a real server on loopback
// and start a game; then one of them, or the server, goes away mid-game.
// The room's time-to-live is the game's own 10 s, in the server's real
// time, so the devices step game time at the pace of real time and every
// wait is bounded both in frames and in wall time.
namespace scopa::server::testing {
namespace {

using Clock = std::chrono::steady_clock;

// One phone: the game's scenes, a nickname, a connection to the server and
// a seeded player tapping cards at its table.
struct Telefono {
    Telefono(const std::filesystem::path& folder, const std::string& nome, std::uint64_t seed,
             const net::ServerAddress& server)
        : device(engine::testing::testDeviceOptions(folder, nome, seed)), giocatore(device, seed * 7 + 3, 0.0) {
        registerGameScenes(device);
        net::connectToServer(device, server);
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

class MidGameOverServerTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 64.0;

    Telefono& aggiungi(const std::string& nome, const RunningServer& server) {
        telefoni.push_back(std::make_unique<Telefono>(folder.path(), nome, telefoni.size() + 1, server.address()));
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

TEST_F(MidGameOverServerTest, AGuestWhoseConnectionDiesIsGoneForTheMasterOnlyAfterTheRoomsTimeToLive) {
    RunningServer server;
    Telefono& marco = aggiungi("Marco", server);
    aggiungi("Luca", server);
    marco.device.prefs().setInt(kTotalScoreKey, 1000);
    marco.device.prefs().setString(kNomeUtenteKey, "marco.rossi");
    ASSERT_NO_FATAL_FAILURE(partitaIniziata(marco, *telefoni[1]));
    const int totalePrima = marco.device.prefs().getInt(kTotalScoreKey);
    const engine::GameObject& pannello = *marco.stanza()->PannelloAvversarioDisconnesso;

    // The phone is gone: its socket closes, and no leave request is sent.
    const auto taglio = Clock::now();
    telefoni[1].reset();

    ASSERT_TRUE(finche([&] { return Clock::now() - taglio >= 9500ms; }, 12.0));
    EXPECT_EQ(marco.client().roomPlayerCount(), 2) << "the seat is kept for its time-to-live";
    EXPECT_FALSE(pannello.activeSelf());
    EXPECT_TRUE(marco.in(kMatchTableScene));

    ASSERT_TRUE(finche([&] { return pannello.activeSelf(); }, 5.0));
    const auto andato = Clock::now() - taglio;
    EXPECT_GE(andato, 10'000ms);
    EXPECT_LT(andato, 12'000ms);
    EXPECT_EQ(marco.client().roomPlayerCount(), 1);
    EXPECT_TRUE(marco.client().isMasterClient());
    EXPECT_TRUE(marco.in(kMatchTableScene));
    EXPECT_FALSE(marco.client().roomIsOpen());

    const engine::GameObject& contenuto = *pannello.findChild("Container");
    ASSERT_TRUE(finche([&] { return contenuto.activeSelf(); }, 2.0));
    EXPECT_EQ(marco.device.prefs().getInt(kTotalScoreKey), totalePrima + 200);
    EXPECT_EQ(marco.device.prefs().getInt(kDisconnessioneConnessioneKey, 0), 0);

    server.stop();
    EXPECT_TRUE(server.log.contains("closed by the client"));
    EXPECT_FALSE(server.log.contains("left on purpose"));
}

TEST_F(MidGameOverServerTest, AServerThatStopsSendsBothPlayersBackToTheLauncherWithTheLostConnectionReason) {
    RunningServer server;
    Telefono& marco = aggiungi("Marco", server);
    Telefono& luca = aggiungi("Luca", server);
    ASSERT_NO_FATAL_FAILURE(partitaIniziata(marco, luca));
    ASSERT_EQ(marco.device.prefs().getInt(kDisconnessioneConnessioneKey, 0), 0);

    server.stop();
    ASSERT_TRUE(finche([&] { return marco.in(kLauncherScene) && luca.in(kLauncherScene); }, 3.0));
    for (Telefono* telefono : {&marco, &luca}) {
        EXPECT_EQ(scopa::testing::motivoMostrato(telefono->device), static_cast<int>(MotivoDisconnessione::ConnessionePersa))
            << telefono->device.name();
        EXPECT_FALSE(telefono->client().isConnected());
    }
}

}  // namespace
}  // namespace scopa::server::testing
