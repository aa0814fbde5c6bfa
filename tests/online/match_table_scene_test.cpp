/*
 * Builds the match table scene on a single device, with no room or opponent, and checks its layout
 * against what a match needs. The tests read the anchor positions from PositionManager and work on
 * them as plain points: enough places, no overlap between cards, everything in the camera's view.
 * The last test turns to the cards themselves and the panels shown at opening. Card overlap is
 * judged on the x and z axes, since the cards lie flat on the table.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "app/scenes/game_scenes.h"
#include "app/scenes/table_layout.h"
#include "engine/camera_view.h"
#include "engine/device.h"
#include "engine/physics.h"
#include "engine/scratch_folder.h"
#include "online/scene_names.h"
#include "rules/cards_manager.h"
#include "support/test_device.h"
#include "table/card_properties.h"
#include "table/position_manager.h"

namespace scopa::testing {
namespace {

class MatchTableSceneTest : public ::testing::Test {
protected:
    // The scenes are registered before the table is built, and one step is run so that the tests
    // read a scene that has been through a frame.
    void SetUp() override {
        registerGameScenes(device);
        // Built directly: without a room the scene's manager would leave it.
        buildMatchTableScene(device);
        device.step(0.02);
    }

    // Keeps the order of the anchors, so an index in a failure message leads back to its place.
    std::vector<engine::Vector3> posti(const std::vector<engine::Ref<engine::GameObject>>& ancore) {
        std::vector<engine::Vector3> punti;
        for (const auto& ancora : ancore) punti.push_back(ancora->transform().position());
        return punti;
    }

    // Must stay declared before device: members are built in this order, and the device's options
    // need the folder's path. Destruction runs in reverse, so the folder outlives the device.
    engine::testing::ScratchFolder folder;
    engine::Device device{engine::testing::testDeviceOptions(folder.path())};
};

TEST_F(MatchTableSceneTest, HasTheAnchorsTheMatchNeeds) {
    const PositionManager& posizioni = *PositionManager::Instance(device);
    EXPECT_EQ(posizioni.PosMaster.size(), 3u);
    EXPECT_EQ(posizioni.PosOpponent.size(), 3u);
    // At least ten places are needed beyond the regular slots, and the next check asks for one
    // PosTableChck entry per place.
    EXPECT_GE(posizioni.PosTavolo.size(), PositionManager::kSlotRegolari + 10u);
    EXPECT_EQ(posizioni.PosTableChck.size(), posizioni.PosTavolo.size());
    EXPECT_GE(posizioni.PosEvidenziate.size(), 8u);
}

// The places on the table itself never let two cards touch, even tilted;
// the show places rise above the veil over all of them, so they need only
// keep apart from one another.
TEST_F(MatchTableSceneTest, TwoCardsOnDifferentPlacesNeverTouchEvenTilted) {
    const PositionManager& posizioni = *PositionManager::Instance(device);
    std::vector<engine::Vector3> sulTavolo;
    for (const auto* gruppo : {&posizioni.PosMaster, &posizioni.PosOpponent, &posizioni.PosTavolo}) {
        for (const engine::Vector3& p : posti(*gruppo)) sulTavolo.push_back(p);
    }
    // The single places go last. With three anchors in each hand, indices 0 to 2 are PosMaster, 3
    // to 5 PosOpponent, the table places start at 6, and the final three are these.
    sulTavolo.push_back(posizioni.PosMazzo->transform().position());
    sulTavolo.push_back(posizioni.PosVinteMaster->transform().position());
    sulTavolo.push_back(posizioni.PosVintOpponent->transform().position());
    // The half extents of a flat card turned by the table's 5-degree tilt.
    const float inclinazione = glm::radians(5.0f);
    // Half the side of the upright box around a tilted card. A card 2 wide and 3 high would give 1
    // × 0.996 + 1.5 × 0.087, about 1.13, in x and about 1.58 in z.
    const float mezzaX = kLarghezzaCarta / 2 * std::cos(inclinazione) + kAltezzaCarta / 2 * std::sin(inclinazione);
    const float mezzaZ = kAltezzaCarta / 2 * std::cos(inclinazione) + kLarghezzaCarta / 2 * std::sin(inclinazione);
    // Two such boxes are apart as soon as their centres differ by more than a full box side on one
    // axis, so either axis is enough. Starting b at a + 1 visits each pair once and never compares
    // a place with itself.
    const auto separati = [&](const std::vector<engine::Vector3>& posti, const char* quali) {
        for (std::size_t a = 0; a < posti.size(); ++a) {
            for (std::size_t b = a + 1; b < posti.size(); ++b) {
                EXPECT_TRUE(std::abs(posti[a].x - posti[b].x) > 2 * mezzaX ||
                            std::abs(posti[a].z - posti[b].z) > 2 * mezzaZ)
                    << quali << " " << a << " and " << b;
            }
        }
    };
    separati(sulTavolo, "places");
    separati(posti(posizioni.PosEvidenziate), "show places");
    for (const engine::Vector3& p : posti(posizioni.PosEvidenziate)) {
        EXPECT_GT(p.y, table_layout::kAltezzaVelo);
    }
}

TEST_F(MatchTableSceneTest, TheCameraSeesEveryPlaceButTheOffTableDeck) {
    const engine::Camera telecamera = device.world().findObjectOfType<engine::CameraView>()->camera();
    const PositionManager& posizioni = *PositionManager::Instance(device);
    const auto inVista = [&](engine::Vector3 centro) {
        // Every corner of a flat card lying there.
        for (float dx : {-1.2f, 1.2f}) {
            for (float dz : {-1.6f, 1.6f}) {
                // The viewport runs from 0 to 1 in x and y. The test on z is needed as well,
                // because a point behind the camera can still project inside that range.
                const engine::Vector3 v = telecamera.worldToViewportPoint(centro + engine::Vector3{dx, 0.0f, dz});
                if (v.x < 0 || v.x > 1 || v.y < 0 || v.y > 1 || v.z <= 0) return false;
            }
        }
        return true;
    };
    for (const auto* gruppo : {&posizioni.PosMaster, &posizioni.PosOpponent, &posizioni.PosTavolo,
                               &posizioni.PosEvidenziate}) {
        for (const engine::Vector3& p : posti(*gruppo)) EXPECT_TRUE(inVista(p)) << p.x << "," << p.z;
    }
    for (const auto* ancora : {&posizioni.PosMazzo, &posizioni.PosVinteMaster, &posizioni.PosVintOpponent}) {
        EXPECT_TRUE(inVista((*ancora)->transform().position()));
    }
    // One corner out of view is enough to make inVista false, so this asks that a card there is
    // not wholly visible, not that it is wholly hidden.
    EXPECT_FALSE(inVista(posizioni.PosMazzoOUT->transform().position()));
    // The local hand is at the bottom of the screen.
    EXPECT_LT(telecamera.worldToViewportPoint(posizioni.PosMaster[0]->transform().position()).y, 0.5f);
}

TEST_F(MatchTableSceneTest, EveryCardKnowsItsCardIdAndCanBeHit) {
    const CardsManager& tavolo = *CardsManager::Instance(device);
    for (int i = 0; i < kCarteNelMazzo; ++i) {
        const engine::GameObject& carta = *tavolo.Cards[static_cast<std::size_t>(i)];
        // Card ids start at 1 while the list starts at 0, so Cards[0] must carry 1 and the last
        // card kCarteNelMazzo.
        EXPECT_EQ(carta.getComponent<CardProperties>()->myValue, i + 1);
        EXPECT_NE(carta.getComponent<engine::BoxCollider>(), nullptr);
    }
    EXPECT_FALSE(tavolo.EndGamePanel->activeSelf());
    EXPECT_TRUE(tavolo.ConnectingPanel->activeSelf());
}

}  // namespace
}  // namespace scopa::testing
