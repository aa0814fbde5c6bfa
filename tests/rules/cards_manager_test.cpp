/*
 * Drives a CardsManager on a test device through the start and end of a game, the exit panel, card
 * removal and its own lifetime. The fixture wires a closed results panel with a child container,
 * and a counter on the panel records each time it is enabled. Tests call the manager directly;
 * only the lifetime test steps the device, because publishing and withdrawing the instance show up
 * after a step.
 */
#include "rules/cards_manager.h"

#include <gtest/gtest.h>

#include "engine/scratch_folder.h"
#include "support/test_device.h"

namespace scopa {
namespace {

// Counts how often the panel it sits on is opened.
class OpenCounter : public engine::Component {
public:
    void OnEnable() override { ++opened; }
    int opened = 0;
};

class CardsManagerTest : public testing::Test {
protected:
    // Members are built before this body runs, so the device and the manager already exist here.
    // The panel is closed before the counter is attached, so that the count starts at 0 and the
    // first opening is the one made by EndGame.
    CardsManagerTest() {
        engine::GameObject& panel = device.createObject("EndGamePanel");
        panel.setActive(false);
        counter = &panel.addComponent<OpenCounter>();
        engine::GameObject& container = device.createObject("Container", &panel);
        manager.EndGamePanel = &panel;
        manager.EndGameContainer = &container;
    }

    // Declaration order matters: the device takes the folder's path and the manager is created on
    // the device. Destruction runs in reverse, so the device is gone before its folder.
    engine::testing::ScratchFolder folder;
    engine::Device device{engine::testing::testDeviceOptions(folder.path())};
    CardsManager& manager = device.createObject("CardsManager").addComponent<CardsManager>();
    OpenCounter* counter = nullptr;
};

TEST_F(CardsManagerTest, EndGameOpensTheResultsOncePerGame) {
    manager.EndGame();
    EXPECT_TRUE(manager.gameEnded);
    EXPECT_TRUE(manager.EndGamePanel->activeSelf());
    // The container is a child of the panel, so its own active flag is checked separately from the
    // panel's.
    EXPECT_FALSE(manager.EndGameContainer->activeSelf());
    EXPECT_EQ(counter->opened, 1);

    // Whatever happened to the panel since, a second call leaves it alone.
    manager.EndGamePanel->setActive(false);
    // Both flags are set to the opposite of what the first EndGame left, so a second call that did
    // any work would show up in them or in the counter.
    manager.EndGameContainer->setActive(true);
    manager.EndGame();
    EXPECT_FALSE(manager.EndGamePanel->activeSelf());
    EXPECT_TRUE(manager.EndGameContainer->activeSelf());
    EXPECT_EQ(counter->opened, 1);
}

TEST_F(CardsManagerTest, StartGameHidesTheResults) {
    manager.EndGame();
    manager.StartGame();
    EXPECT_FALSE(manager.EndGamePanel->activeSelf());
}

TEST_F(CardsManagerTest, PanelsNotWiredAreSkipped) {
    // Clears the references set by the fixture. ExitPanel was never set, which covers the third
    // call below.
    manager.EndGamePanel = {};
    manager.EndGameContainer = {};
    manager.StartGame();
    manager.EndGame();
    manager.voidChiamatoUscita();
    EXPECT_TRUE(manager.gameEnded);
}

TEST_F(CardsManagerTest, TheBackKeyTogglesTheExitPanel) {
    engine::GameObject& exit = device.createObject("ExitPanel");
    exit.setActive(false);
    manager.ExitPanel = &exit;
    manager.voidChiamatoUscita();
    EXPECT_TRUE(exit.activeSelf());
    manager.voidChiamatoUscita();
    EXPECT_FALSE(exit.activeSelf());
}

TEST_F(CardsManagerTest, RemoveFromHandsTouchesOnlyTheHands) {
    manager.CarteMaster = {3, 14, 25};
    manager.CarteOpponent = {7, 18};
    manager.CarteTavolo = {9, 40};

    // Card 9 lies on the table and in neither hand, so all three lists must stay as they are.
    // Cards 14 and 7 then leave one hand each, with the order of the rest kept.
    manager.RemoveFromHands(9);
    EXPECT_EQ(manager.CarteMaster, (std::vector<CardId>{3, 14, 25}));
    EXPECT_EQ(manager.CarteOpponent, (std::vector<CardId>{7, 18}));
    EXPECT_EQ(manager.CarteTavolo, (std::vector<CardId>{9, 40}));

    manager.RemoveFromHands(14);
    manager.RemoveFromHands(7);
    EXPECT_EQ(manager.CarteMaster, (std::vector<CardId>{3, 25}));
    EXPECT_EQ(manager.CarteOpponent, (std::vector<CardId>{18}));
}

TEST_F(CardsManagerTest, StartsWithNobodyCapturedAndPublishesItselfWhenStarted) {
    EXPECT_EQ(manager.LastPresa, CardsManager::kNessunaPresa);
    EXPECT_EQ(manager.ScopaPrenota, 0);
    EXPECT_FALSE(manager.gameEnded);
    // Creating the component is not enough to publish it: the lookup gives null until the device
    // has stepped once.
    EXPECT_EQ(CardsManager::Instance(device), nullptr);

    device.step(0.1);
    EXPECT_EQ(CardsManager::Instance(device), &manager);

    device.destroy(manager.gameObject());
    device.step(0.1);
    EXPECT_EQ(CardsManager::Instance(device), nullptr);
}

// The running total and the bot's settings are per device: a master and a
// guest in one process never share them.
TEST(CardsManagerStatics, BelongToOneDevice) {
    engine::testing::ScratchFolder folder;
    engine::Device master{engine::testing::testDeviceOptions(folder.path(), "master")};
    engine::Device guest{engine::testing::testDeviceOptions(folder.path(), "guest")};

    // Taken before the master is written to, so these are the untouched defaults. The guest is
    // read again after the master's changes to show that they did not leak across.
    CardsManagerStatics& fresh = CardsManager::statics(guest);
    EXPECT_EQ(fresh.TotalScore, 0);
    EXPECT_FALSE(fresh.FakeIARejectMatch);
    EXPECT_EQ(fresh.PercentageSuccesIa, 0.0f);
    EXPECT_EQ(fresh.MinRangeIA, 20.0f);
    EXPECT_EQ(fresh.MaxRangeIA, 80.0f);

    CardsManager::statics(master).TotalScore = 600;
    CardsManager::statics(master).FakeIARejectMatch = true;
    EXPECT_EQ(CardsManager::statics(guest).TotalScore, 0);
    EXPECT_FALSE(CardsManager::statics(guest).FakeIARejectMatch);
}

}  // namespace
}  // namespace scopa
