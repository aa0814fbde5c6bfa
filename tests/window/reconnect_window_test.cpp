// A lost link at a match table in the window: the opponent's shows a line
// over the table, the device's own a panel that takes every press, and both
// go once the link is back.

#include <functional>
#include <string>

#include "app/scenes/game_scenes.h"
#include "engine/automation/screen_finder.h"
#include "engine/ui/text.h"
#include "match/custom_scripts.h"
#include "net/link_cut.h"
#include "net/local_room_hub.h"
#include "net/room_client.h"
#include "online/launcher.h"
#include "online/pref_keys.h"
#include "online/scene_names.h"
#include "rules/cards_manager.h"
#include "rules/match_setup.h"
#include "shell/panel_iniziale.h"
#include "window_fixture.h"

namespace scopa::testing {
namespace {

// Plays one match between two devices joined through an in-process room hub: Marco's, which owns
// the window and gets real clicks, and Luca's, which has none and is driven by direct calls. The
// constructor leaves both on the launcher, and toTheTable() must bring them to a dealt table
// before a test cuts either link. From then on tick() moves both devices together, and until()
// keeps ticking while it polls what Marco's window shows or what a room client reports. A cut on
// Luca's side must show only the line about the opponent, a cut on Marco's side the blocking
// panel.
class ReconnectWindowTest : public WindowTest {
protected:
    // The hub reads the window device's own clock in milliseconds, so 1.5 s of device time is 1500
    // for the hub and its timing follows the frames run here, not the wall clock.
    ReconnectWindowTest()
        : hub([this] { return static_cast<std::int64_t>(device->time().time * 1000.0); }),
          luca(engine::testing::testDeviceOptions(folder.path(), "luca", 7)) {
        for (engine::Device* d : {device.get(), &luca}) {
            registerGameScenes(*d);
            net::attachToHub(*d, hub);
            d->prefs().setInt(kPrivacyKey, 1);
            d->scenes().load(kLauncherScene);
        }
        device->prefs().setString(kNomeFittizioKey, "Marco");
        luca.prefs().setString(kNomeFittizioKey, "Luca");
        cutMarco = &net::LinkCut::install(*device);
        cutLuca = &net::LinkCut::install(luca);
        tick(3);
    }

    // A frame of the window's device and of Luca's, which has no window.
    void tick(int count = 1) {
        // Each round gives both devices one frame, so neither runs ahead of the other however many
        // are asked for.
        for (int i = 0; i < count; ++i) {
            frame();
            luca.step(kFrame);
        }
    }
    bool until(const std::function<bool()>& done, double seconds) {
        // The limit is device time turned into whole frames. The condition is tested before each
        // tick, so one that already holds costs no frame, and once more after the loop, so one met
        // by the very last frame still counts.
        for (int i = 0; i < static_cast<int>(seconds / kFrame) && !done(); ++i) tick();
        return done();
    }
    bool shows(const std::string& name) { return finder.anyVisible(name); }
    std::string textOf(const std::string& name) {
        for (engine::GameObject* object : finder.matches(name)) {
            if (const auto* text = object->getComponentInChildren<engine::Text>(true)) return text->text;
        }
        // No match, or no text under any match, gives an empty string, so a comparison with the
        // expected words fails instead of reading through null.
        return "";
    }
    bool atTable(engine::Device& d) {
        // The manager can still be null while the scene loads, and the scene alone is not enough:
        // three cards in hand show that the deal has arrived.
        const CardsManager* table = CardsManager::Instance(d);
        return d.scenes().active().name == kMatchTableScene && table && table->CarteMaster.size() == 3;
    }

    // Marco presses the classic button; Luca's device asks the same.
    void toTheTable() {
        std::string problem;
        const auto button = finder.visibleOne("LanciatoreConnect(false)", problem);
        ASSERT_TRUE(button && button->point) << problem;
        click(*button->point);
        ASSERT_TRUE(until([&] { return device->scenes().active().name == kWaitingTableScene; }, 10.0));
        MatchSetup& setup = luca.statics<MatchSetup>();
        setup.IsScopaFalsetta = false;
        setup.PlayFriendState = 0;
        Launcher::Instance(luca)->Connect();
        ASSERT_TRUE(until([&] { return atTable(*device) && atTable(luca); }, 30.0));
    }

    // Declared before luca, so the hub is built first and is still there while that device is
    // destroyed.
    net::LocalRoomHub hub;
    engine::Device luca;
    net::LinkCut* cutMarco = nullptr;
    net::LinkCut* cutLuca = nullptr;
    engine::automation::ScreenFinder finder{*device};
};

TEST_F(ReconnectWindowTest, TheOpponentsCutShowsItsLineOverTheTableUntilItIsBack) {
    toTheTable();
    EXPECT_FALSE(shows("OpponentReconnecting"));
    cutLuca->cut(3.0);
    ASSERT_TRUE(until([&] { return shows("OpponentReconnecting"); }, 2.0));
    EXPECT_EQ(textOf("OpponentReconnecting"), "L'avversario si sta riconnettendo…");
    EXPECT_FALSE(shows("ReconnectingPanel"));
    ASSERT_TRUE(until([&] { return net::roomClient(luca).inRoom(); }, 6.0));
    ASSERT_TRUE(until([&] { return !shows("OpponentReconnecting"); }, 1.0));
}

TEST_F(ReconnectWindowTest, ItsOwnCutShowsThePanelWithTheSecondsLeftAndNoTapGoesThrough) {
    toTheTable();
    // Marco's turn: Luca, if the game is his to open, plays as his clock would.
    ASSERT_TRUE(until([&] {
        CustomScripts* lucas = luca.world().findObjectOfType<CustomScripts>();
        // The condition acts as well as checks: before each frame it lets Luca play if he is
        // choosing a card, and ToccoInAttesa() keeps it from playing again while a touch is
        // pending.
        if (lucas && lucas->statoGioco == StatoGioco::SceltaCarta && !lucas->ToccoInAttesa()) lucas->GiocaAlPostoMioIA();
        return shows("Scritta0");
    }, 20.0));
    const CardsManager& table = *CardsManager::Instance(*device);
    // A copy, not a reference, so that the comparison after the click can notice a card that left
    // the hand.
    const std::vector<CardId> hand = table.CarteMaster;
    std::string problem;
    const auto card = finder.visibleOne("Card" + std::to_string(hand.front()), problem);
    ASSERT_TRUE(card && card->point) << problem;
    cutMarco->cut(4.0);
    ASSERT_TRUE(until([&] { return shows("ReconnectingPanel"); }, 1.0));
    EXPECT_EQ(textOf("ReconnectingPanel/Riquadro/Messaggio"), "Connessione persa: riconnessione in corso…");
    EXPECT_EQ(textOf("ReconnectingPanel/Riquadro/Secondi"), "9 secondi");
    tick(64);
    // The count has to move from 9 to 8 within these 64 frames, which a fixed text would not do.
    EXPECT_EQ(textOf("ReconnectingPanel/Riquadro/Secondi"), "8 secondi");

    // A press on a hand card lands on the panel.
    click(*card->point);
    // A few frames for the press to take effect, if it were going to, before the hand is compared.
    tick(8);
    EXPECT_EQ(table.CarteMaster, hand);
    ASSERT_TRUE(until([&] { return !shows("ReconnectingPanel"); }, 6.0));
    EXPECT_TRUE(net::roomClient(*device).inRoom());
}

}  // namespace
}  // namespace scopa::testing
