// A downloadable deck from the build's archive to the next table, through
// the window as a player goes: the customisation page, the deck's download
// button against running player services, confirm, a match against the bot;
// then a pixel probe of one of the deck's faces on the table.

#include <chrono>
#include <functional>
#include <thread>

#include "app/scenes/game_scenes.h"
#include "decks/deck_archive_addresses.h"
#include "decks/deck_files.h"
#include "decks/deck_paths.h"
#include "engine/automation/screen_finder.h"
#include "engine/png.h"
#include "engine/ui/text.h"
#include "engine/web_client.h"
#include "net/local_room_hub.h"
#include "online/pref_keys.h"
#include "online/scene_names.h"
#include "rules/deck_choice.h"
#include "services_server.h"
#include "shell/panel_iniziale.h"
#include "table_probe_fixture.h"

namespace scopa::testing {
namespace {

using namespace std::chrono_literals;

class DeckChoiceProbeTest : public TableProbeTest {
protected:
    static constexpr int kLombarde = 5;

    DeckChoiceProbeTest() : hub([this] { return static_cast<std::int64_t>(device->time().time * 1000.0); }) {
        services::ServicesSettings settings;
        settings.host = "127.0.0.1";
        settings.port = 0;
        settings.dataDir = folder.path() / "services";
        settings.decksDir = SCOPA_DECK_ARCHIVES_DIR;
        server = std::make_unique<services::ServicesServer>(settings, serverLog);
        server->start();
        ImpostaIndirizzoArchivio(*device, kLombarde, server->baseUrl() + "/decks/" + std::to_string(kLombarde) + ".zip");
        registerGameScenes(*device);
        net::attachToHub(*device, hub);
        device->prefs().setString(kNomeFittizioKey, "Marco");
        device->prefs().setInt(kPrivacyKey, 1);
        device->scenes().load(kLauncherScene);
        frames(3);
    }
    ~DeckChoiceProbeTest() override { server->stop(); }

    // Frames on the window's clock, with real time to let the services and
    // the worker threads answer, until `done` (bounded in real time).
    bool until(const std::function<bool()>& done, std::chrono::seconds bound = 60s) {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            frame();
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    void clickOn(const std::string& name) {
        std::string problem;
        const auto seen = finder.visibleOne(name, problem);
        ASSERT_TRUE(seen && seen->point) << problem;
        click(*seen->point);
    }
    std::string shownName() {
        const auto matches = finder.matches("NomeMazzi");
        return matches.empty() ? std::string() : matches.front()->getComponent<engine::Text>()->text;
    }

    engine::Log serverLog{"services"};
    std::unique_ptr<services::ServicesServer> server;
    net::LocalRoomHub hub;
    engine::automation::ScreenFinder finder{*device};
};

TEST_F(DeckChoiceProbeTest, ALombardeDeckDownloadedOnItsPageShowsItsOwnFacesOnTheNextTable) {
    clickOn("AbilitaPannello(3)");
    for (int step = 1; step < kLombarde; ++step) {
        clickOn("SnappaCarte>");
        frames(30);
    }
    ASSERT_EQ(shownName(), "LOMBARDE");
    clickOn("BottoneDownloadMazzo5");
    ASSERT_TRUE(until([this] { return device->prefs().getInt(kMazzoSelezionatoKey, -1) == kLombarde; }))
        << "the deck shown when its download ends becomes the choice";
    EXPECT_EQ(deck_files::presenti(RitornaPrepath(*device, kLombarde), kLombarde), 41);
    frames(4);
    clickOn("ConfermaChiudiCustomizzazion");
    frames(2);
    clickOn("LanciatoreConnect(false)");
    ASSERT_TRUE(until([this] { return device->scenes().active().name == kMatchTableScene; }));
    // Every face requested and in: the last starts 2 s after the table does.
    const double opened = device->time().time;
    ASSERT_TRUE(until([&] { return device->time().time > opened + 2.5 && engine::webClient(*device).activeCount() == 0; }));

    // The ace of coins (here the ace of diamonds), face up in the middle of
    // the table with nothing over it.
    const Rgb seen = colourAt(aceAtTheCentre(), onScreen({0.0f, 0.0f, 0.0f}));

    // The same pixel of the file the download installed: the deck's red
    // diamond, where the Napoletane have a blue boss.
    std::string error;
    const std::optional<engine::Image> file =
        engine::readPng(RitornaPrepath(*device, kLombarde) + "/" + deck_files::fronte(kLombarde, 0), error);
    ASSERT_TRUE(file) << error;
    const engine::Rgba expected = file->pixel(file->width() / 2, file->height() / 2);
    EXPECT_GT(expected.r, 150);
    EXPECT_LT(expected.b, 80);
    EXPECT_NEAR(seen.r, expected.r, 16);
    EXPECT_NEAR(seen.g, expected.g, 16);
    EXPECT_NEAR(seen.b, expected.b, 16);
}

}  // namespace
}  // namespace scopa::testing
