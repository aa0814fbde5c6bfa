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
#include "phones_fixture.h"
#include "server_fixture.h"
#include "support/start_screen.h"

// Two phones with the game's scenes meet through a real server on loopback
// and start a game; then one of them, or the server, goes away mid-game.
// The room's time-to-live is the game's own 10 s, in the server's real
// time, so the devices step game time at the pace of real time and every
// wait is bounded both in frames and in wall time.
namespace scopa::server::testing {
namespace {

class MidGameOverServerTest : public ::testing::Test, protected Phones {
protected:
    Telefono& aggiungi(const std::string& nome, const RunningServer& server) { return Phones::aggiungi(nome, {server.address()}); }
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
