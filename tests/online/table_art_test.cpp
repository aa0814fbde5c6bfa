// The match table wearing the built-in art the build draws: on a device with
// a window every card gets the chosen deck's face and back, and the table
// the chosen felt; a headless table reads nothing at all.

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "app/scenes/game_scenes.h"
#include "decks/graphics_manager.h"
#include "engine/device.h"
#include "engine/scratch_folder.h"
#include "engine/ui/event_system.h"
#include "engine/ui/sprite_renderer.h"
#include "engine/web_client.h"
#include "online/game_manager.h"
#include "rules/cards_manager.h"
#include "support/test_device.h"

namespace scopa::testing {
namespace {

using namespace std::chrono_literals;

class TableArtTest : public ::testing::Test {
protected:
    engine::Device& device(bool window) {
        engine::DeviceOptions options = engine::testing::testDeviceOptions(folder.path());
        options.files.assetsDir = SCOPA_ASSETS_DIR;
        device_ = std::make_unique<engine::Device>(options);
        if (window) engine::ui::EventSystem::attach(*device_);
        registerGameScenes(*device_);
        buildMatchTableScene(*device_);
        // Without a room the room manager would leave the table at once.
        device_->world().findObjectOfType<GameManager>()->setEnabled(false);
        return *device_;
    }

    const engine::Picture& holder(int cardId, std::size_t child) {
        const CardsManager& tavolo = *CardsManager::Instance(*device_);
        const engine::GameObject* node = tavolo.Cards[static_cast<std::size_t>(cardId - 1)]->children().front();
        return node->children()[child]->getComponent<engine::SpriteRenderer>()->sprite;
    }

    engine::testing::ScratchFolder folder;
    std::unique_ptr<engine::Device> device_;
};

TEST_F(TableArtTest, EveryCardOfAWindowedTableShowsTheChosenDeck) {
    engine::Device& windowed = device(true);
    windowed.prefs().setInt("MazzoSelezionato", 3);
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    // The felt is read off the frame loop: it goes down when it is ready.
    const auto feltDown = [&windowed] {
        const engine::GameObject* felt = windowed.world().find("BGTerreno");
        return felt && felt->getComponent<engine::SpriteRenderer>()->sprite.hasPixels();
    };
    do {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        windowed.step(0.02);
        std::this_thread::sleep_for(1ms);
    } while (windowed.time().time < 2.1 || engine::webClient(windowed).activeCount() > 0 || !feltDown());
    windowed.step(0.02);

    for (int cardId = 1; cardId <= 40; ++cardId) {
        ASSERT_TRUE(holder(cardId, 0).hasPixels()) << cardId;
        ASSERT_TRUE(holder(cardId, 1).hasPixels()) << cardId;
        EXPECT_EQ(holder(cardId, 1).name, "f_back.png");
        // A card is as wide on the table as its picture at 100 pixels a unit.
        EXPECT_EQ(holder(cardId, 0).worldSize(), glm::vec2(2.0f, 3.0f));
    }
    EXPECT_EQ(holder(7, 0).name, "f_denari_seven.png");
    EXPECT_EQ(holder(40, 0).name, "f_spade_ten.png");
    const engine::GameObject* felt = windowed.world().find("BGTerreno");
    ASSERT_NE(felt, nullptr);
    EXPECT_EQ(felt->getComponent<engine::SpriteRenderer>()->sprite.name, "tappeto_1.png");
    EXPECT_TRUE(felt->getComponent<engine::SpriteRenderer>()->sprite.hasPixels());
}

TEST_F(TableArtTest, AHeadlessTableReadsNoPicture) {
    engine::Device& headless = device(false);
    for (int i = 0; i < 150; ++i) headless.step(0.02);
    EXPECT_EQ(headless.world().findObjectOfType<GraphicsManager>(), nullptr);
    EXPECT_EQ(headless.world().find("BGTerreno"), nullptr);
    for (int cardId = 1; cardId <= 40; ++cardId) EXPECT_FALSE(holder(cardId, 0).hasPixels()) << cardId;
}

}  // namespace
}  // namespace scopa::testing
