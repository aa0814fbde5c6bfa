// The game's scenes in a window, played through input events only: the
// launcher's play button, a tap on a drawn card, the back key.

#include <algorithm>
#include <functional>
#include <string>

#include "app/scenes/game_scenes.h"
#include "engine/automation/screen_finder.h"
#include "match/bot_level.h"
#include "match/custom_scripts.h"
#include "net/local_room_hub.h"
#include "online/pref_keys.h"
#include "online/scene_names.h"
#include "shell/panel_iniziale.h"
#include "rules/cards_manager.h"
#include "window_fixture.h"

namespace scopa::testing {
namespace {

class TableInputTest : public WindowTest {
protected:
    explicit TableInputTest(int width = 640, int height = 360)
        : WindowTest(width, height), hub([this] { return static_cast<std::int64_t>(device->time().time * 1000.0); }) {
        registerGameScenes(*device);
        net::attachToHub(*device, hub);
        device->prefs().setString(kNomeFittizioKey, "Marco");
        device->prefs().setInt(kPrivacyKey, 1);  // consented before
        device->scenes().load(kLauncherScene);
        frames(3);
    }

    bool until(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kFrame) && !done(); ++i) frame();
        return done();
    }
    bool shows(const std::string& name) { return finder.anyVisible(name); }
    // A press right of the computer switch's middle: its difficile end.
    void pressDifficile() {
        std::string problem;
        const auto seen = finder.visibleOne("Computer", problem);
        ASSERT_TRUE(seen && seen->point) << problem;
        click(*seen->point + engine::Vector2{10.0f, 0.0f});
        frames(2);
    }
    void clickOn(const std::string& name) {
        std::string problem;
        const auto seen = finder.visibleOne(name, problem);
        ASSERT_TRUE(seen && seen->point) << problem;
        click(*seen->point);
    }
    // From the launcher's classic button to the first local turn of a bot match.
    void playUntilMyTurn() {
        clickOn("LanciatoreConnect(false)");
        ASSERT_TRUE(until([this] { return device->scenes().active().name == kMatchTableScene; }, 20.0));
        ASSERT_TRUE(until([this] { return shows("Scritta0"); }, 60.0)) << "the local turn never came";
    }

    net::LocalRoomHub hub;
    engine::automation::ScreenFinder finder{*device};
};

// The main page's switch "Computer: normale / difficile" keeps the choice
// in the profile, and the next bot game plays at that level.
TEST_F(TableInputTest, TheComputerSwitchKeepsTheLevelAndTheBotGamePlaysAtIt) {
    EXPECT_EQ(botLevelOf(*device), BotLevel::Normale);
    pressDifficile();
    EXPECT_EQ(device->prefs().getString(kBotLevelKey), "difficile");
    playUntilMyTurn();
    const CustomScripts* controller = device->world().findObjectOfType<CustomScripts>();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->GameBotLevel(), BotLevel::Difficile);
}

class TallWindowTest : public TableInputTest {
protected:
    TallWindowTest() : TableInputTest(360, 640) {}
};

// A window taller than wide has no room right of the play buttons: the
// switch goes above them, on the screen, and still works.
TEST_F(TallWindowTest, TheComputerSwitchIsOnTheScreenAndWorks) {
    pressDifficile();
    EXPECT_EQ(device->prefs().getString(kBotLevelKey), "difficile");
}

TEST_F(TableInputTest, ATapOnADrawnHandCardPlaysThatCard) {
    playUntilMyTurn();
    const CardsManager* table = CardsManager::Instance(*device);
    ASSERT_NE(table, nullptr);
    ASSERT_FALSE(table->CarteMaster.empty());
    const CardId played = table->CarteMaster.back();
    clickOn("Card" + std::to_string(played));
    // The card leaves the hand: laid on the table or taking cards with it,
    // or waiting for the player to choose among captures.
    ASSERT_TRUE(until(
        [&] {
            return std::ranges::find(table->CarteMaster, played) == table->CarteMaster.end() || shows("Scritta1");
        },
        5.0));
}

TEST_F(TableInputTest, ATapOnTheOpponentsCardIsRefusedAndTheTurnStays) {
    playUntilMyTurn();
    const CardsManager* table = CardsManager::Instance(*device);
    const std::vector<CardId> hand = table->CarteMaster;
    clickOn("Card" + std::to_string(table->CarteOpponent.front()));
    frames(30);
    EXPECT_EQ(table->CarteMaster, hand);
    EXPECT_TRUE(shows("Scritta0"));
}

TEST_F(TableInputTest, TheBackKeyOpensTheExitPanelAndASecondPressClosesIt) {
    playUntilMyTurn();
    EXPECT_FALSE(shows("ExitPanel"));
    push(engine::KeyEvent{engine::Key::Escape});
    frame();
    frame();
    EXPECT_TRUE(shows("ExitPanel"));
    // The open panel stops taps on the table beneath it.
    const std::vector<CardId> hand = CardsManager::Instance(*device)->CarteMaster;
    clickOn("Card" + std::to_string(hand.front()));
    EXPECT_EQ(CardsManager::Instance(*device)->CarteMaster, hand);
    push(engine::KeyEvent{engine::Key::Escape});
    frame();
    frame();
    EXPECT_FALSE(shows("ExitPanel"));
}

}  // namespace
}  // namespace scopa::testing
