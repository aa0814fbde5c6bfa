// What a player reads at a glance on the match table as the window draws it
// with the art the build made, at the reference size and at half of it: a
// card's corner index, and the turn clock's seconds whatever is left of its
// ring.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <thread>

#include "app/scenes/game_scenes.h"
#include "engine/camera_view.h"
#include "engine/web_client.h"
#include "online/game_manager.h"
#include "online/manager_pointer.h"
#include "rules/cards_manager.h"
#include "table/card_properties.h"
#include "table/card_size.h"
#include "table/orientations.h"
#include "table/position_manager.h"
#include "window_fixture.h"

namespace scopa::testing {
namespace {

using namespace std::chrono_literals;

struct Size {
    int width;
    int height;
    int minimumIndex;  // pixels the value's digits must stand at least
};

void PrintTo(const Size& size, std::ostream* out) { *out << size.width << "x" << size.height; }

// The WCAG contrast ratio of two sRGB colours: 1 for equal ones, 21 for
// black on white.
double contrast(Rgb a, Rgb b) {
    const auto luminance = [](Rgb c) {
        const auto channel = [](int v) {
            const double s = v / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

class ReadableTable : public ::testing::WithParamInterface<Size>, public WindowTest {
protected:
    ReadableTable() : WindowTest(GetParam().width, GetParam().height) {
        registerGameScenes(*device);
        buildMatchTableScene(*device);
        // Without a room the room manager would leave the table at once.
        device->world().findObjectOfType<GameManager>()->setEnabled(false);
    }

    // Until every face of the deck has been read.
    void waitForTheArt() {
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        do {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline);
            frame();
            std::this_thread::sleep_for(1ms);
        } while (device->time().time < 2.1 || engine::webClient(*device).activeCount() > 0);
    }

    engine::Vector2 onScreen(engine::Vector3 world) {
        const engine::Vector3 p =
            device->world().findObjectOfType<engine::CameraView>()->camera().worldToScreenPoint(world);
        return {p.x, p.y};
    }
};

// The seven of coins face up in the local hand's middle place: the digit
// of its top-left index, found as the rows of dark ink over the paper in
// that corner, stands tall enough to read.
TEST_P(ReadableTable, ACardsCornerIndexStandsTallEnoughToRead) {
    waitForTheArt();
    CardProperties& sette = *CardsManager::Instance(*device)->Cards[6]->getComponent<CardProperties>();
    const engine::Vector3 centro = PositionManager::Instance(*device)->PosMaster[1]->transform().position();
    sette.ForceDestination(centro);
    sette.ForceOrientation(FacciaSopraMani);
    // Only the world: no panel or veil over it.
    device->world().find("Canvas")->setActive(false);
    device->world().find("AnimazioneOscura")->setActive(false);
    frame();
    const sdl::Pixels pixels = drawn();

    // The index box of the picture, from its top-left corner: the value in
    // rows 9 to 60 of its 300 (the frame runs above), within the first 65 of
    // its 200 columns.
    const auto puntoDellaCarta = [&](float colonna, float riga) {
        return onScreen(centro + engine::Vector3{(colonna / 200.0f - 0.5f) * kLarghezzaCarta, 0.0f,
                                                 (0.5f - riga / 300.0f) * kAltezzaCarta});
    };
    const engine::Vector2 alto = puntoDellaCarta(9.0f, 9.0f);
    const engine::Vector2 basso = puntoDellaCarta(65.0f, 60.0f);
    const Rgb carta = colourAt(pixels, puntoDellaCarta(100.0f, 100.0f));
    ASSERT_GT(brightness(carta), 600) << "the paper of the card";
    // The longest run of rows with ink in them: the digit, whatever edge of
    // the frame or the mark below may show at the ends.
    int altezza = 0;
    int corsa = 0;
    for (int y = static_cast<int>(basso.y); y <= static_cast<int>(alto.y); ++y) {
        bool inchiostro = false;
        for (int x = static_cast<int>(alto.x); x <= static_cast<int>(basso.x) && !inchiostro; ++x) {
            const Rgb c = colourAt(pixels, {static_cast<float>(x), static_cast<float>(y)});
            inchiostro = brightness(c) < brightness(carta) / 2 && contrast(c, carta) > 3.0;
        }
        corsa = inchiostro ? corsa + 1 : 0;
        altezza = std::max(altezza, corsa);
    }
    std::cout << "index height at " << GetParam().width << "x" << GetParam().height << ": " << altezza << " px\n";
    EXPECT_GE(altezza, GetParam().minimumIndex);
}

// Near the end of the local turn the ring is all but gone; the seconds sit
// on the clock's light face, in dark ink, and read as well as ever.
TEST_P(ReadableTable, TheClocksSecondsKeepTheirContrastNearTheEnd) {
    // The table as dealt: the panel that covers it until then has gone.
    device->world().find("ConnectingPanel")->setActive(false);
    ManagerPointer& orologio = *ManagerPointer::Instance(*device);
    orologio.StartCronometro(true);
    frame();
    orologio.ContaTurno = orologio.TimeTurno - 1.5f;
    frame();
    ASSERT_EQ(orologio.TestiContatoriTempo[ManagerPointer::kIndiceMio]->text, "1");
    const sdl::Pixels pixels = drawn();
    // The local clock stands 80 x 112 units from the bottom-left corner of
    // a 1280 x 720 interface, which scales with the window.
    const float scala = static_cast<float>(GetParam().width) / 1280.0f;
    const engine::Vector2 centro{80.0f * scala, 112.0f * scala};
    const Rgb faccia = colourAt(pixels, {centro.x, centro.y + 22.0f * scala});
    EXPECT_GT(brightness(faccia), 600) << "the face under the seconds is light";
    Rgb inchiostro = faccia;
    for (float dy = -12.0f; dy <= 12.0f; dy += 1.0f) {
        for (float dx = -10.0f; dx <= 10.0f; dx += 1.0f) {
            const Rgb c = colourAt(pixels, {centro.x + dx * scala, centro.y + dy * scala});
            if (brightness(c) < brightness(inchiostro)) inchiostro = c;
        }
    }
    const double rapporto = contrast(inchiostro, faccia);
    std::cout << "clock digits at " << GetParam().width << "x" << GetParam().height << ": contrast " << rapporto
              << " : 1\n";
    EXPECT_GE(rapporto, 7.0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ReadableTable, ::testing::Values(Size{1280, 720, 14}, Size{640, 360, 8}),
                         [](const auto& entry) {
                             return std::to_string(entry.param.width) + "x" + std::to_string(entry.param.height);
                         });

}  // namespace
}  // namespace scopa::testing
