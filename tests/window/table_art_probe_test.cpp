// The match table as the window draws it with the art the build made: the
// chosen felt under the whole play area, sampled where it belongs in both
// halves of the table, and a card showing its deck's face.

#include <chrono>
#include <thread>

#include "app/scenes/game_scenes.h"
#include "app/scenes/table_layout.h"
#include "decks/table_backgrounds.h"
#include "engine/png.h"
#include "engine/ui/sprite_renderer.h"
#include "engine/web_client.h"
#include "online/game_manager.h"
#include "rules/cards_manager.h"
#include "table_probe_fixture.h"

namespace scopa::testing {
namespace {

using namespace std::chrono_literals;

class TableArtProbeTest : public TableProbeTest {};

TEST_F(TableArtProbeTest, TheFeltAndACardShowTheirOwnPictures) {
    registerGameScenes(*device);
    buildMatchTableScene(*device);
    // Without a room the room manager would leave the table at once.
    device->world().findObjectOfType<GameManager>()->setEnabled(false);
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    // The felt is read off the frame loop: it goes down when it is ready.
    const engine::SpriteRenderer& tappeto = *device->world().find("BGTerreno")->getComponent<engine::SpriteRenderer>();
    do {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        frame();
        std::this_thread::sleep_for(1ms);
    } while (device->time().time < 2.1 || engine::webClient(*device).activeCount() > 0 || !tappeto.sprite.hasPixels());
    // The ace of coins, face up in the middle of the table.
    const sdl::Pixels pixels = aceAtTheCentre();

    // Napoletane, its blue boss at the card's centre.
    const Rgb boss = colourAt(pixels, onScreen({0.0f, 0.0f, 0.0f}));
    EXPECT_LT(boss.r, 90);
    EXPECT_GT(boss.b, 150);

    // Background 1's felt spans the play area centred on the table; each
    // point shows the felt's own pixel there, in both triangles of its quad.
    const float mezzaLarghezza = table_layout::kMezzaLarghezzaGioco;
    const float mezzaAltezza = table_layout::kMezzaProfonditaGioco;
    std::string error;
    const std::optional<engine::Image> felt = engine::readPng(
        std::filesystem::path(SCOPA_ASSETS_DIR) / table_backgrounds::kCartella / table_backgrounds::tappeto(1), error);
    ASSERT_TRUE(felt) << error;
    for (const float fx : {-0.8f, -0.4f, 0.4f, 0.8f}) {
        for (const float fz : {-0.8f, -0.4f, 0.4f, 0.8f}) {
            const float x = fx * mezzaLarghezza;
            const float z = fz * mezzaAltezza;
            const int u = static_cast<int>((fx + 1.0f) / 2.0f * static_cast<float>(felt->width()));
            const int v = static_cast<int>((1.0f - fz) / 2.0f * static_cast<float>(felt->height()));
            const engine::Rgba expected = felt->pixel(u, v);
            const Rgb seen = colourAt(pixels, onScreen({x, 0.0f, z}));
            EXPECT_NEAR(seen.r, expected.r, 16) << x << ", " << z;
            EXPECT_NEAR(seen.g, expected.g, 16) << x << ", " << z;
            EXPECT_NEAR(seen.b, expected.b, 16) << x << ", " << z;
        }
    }
}

}  // namespace
}  // namespace scopa::testing
