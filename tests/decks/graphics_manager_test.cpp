/*
 * Builds a table of 40 cards in code, writes small PNG decks to a scratch folder and steps a
 * device until the pictures have arrived, then compares names and pixels on the cards. Each
 * fixture test calls build() first, since it makes the device whose preferences and folders the
 * other helpers use. Preferences, scene flags and files must be in place before the first step,
 * because that is when the table starts and begins loading. Faces are paced by game time while
 * requests finish in real time, so the helpers watch both clocks.
 */
#include "decks/graphics_manager.h"

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "decks/deck_files.h"
#include "decks/deck_paths.h"
#include "engine/device.h"
#include "engine/png.h"
#include "engine/scratch_folder.h"
#include "engine/web_client.h"
#include "rules/cards_manager.h"
#include "support/test_device.h"

namespace scopa {
namespace {

using engine::Platform;
using namespace std::chrono_literals;

// The colour a test deck gives a picture: red is the file index (40 for the
// back), green the deck.
engine::Rgba colourOf(int deck, int fileIndex) {
    // For deck 1, file 5 this gives {5, 1, 9, 255}, so a picture put on the wrong card or taken
    // from the wrong deck shows in a single pixel.
    return {static_cast<std::uint8_t>(fileIndex), static_cast<std::uint8_t>(deck), 9, 255};
}

// A table as the scene builds it: the table object with CardsManager and
// GraphicsManager, and 40 cards, each with its graphic node holding a face
// and a back. Every holder starts with a picture of its own, so that a card
// left alone can be told from one that was loaded.
class GraphicsManagerTest : public ::testing::Test {
protected:
    // Can be called again within one test: the new device replaces the old one and the two raw
    // pointers are set afresh. Nothing loads here, as no frame runs.
    void build(Platform platform) {
        engine::DeviceOptions options = engine::testing::testDeviceOptions(folder.path());
        options.facts.platform = platform;
        device = std::make_unique<engine::Device>(options);
        engine::GameObject& table = device->createObject("CardsManager");
        tavolo = &table.addComponent<CardsManager>();
        grafica = &table.addComponent<GraphicsManager>();
        for (int i = 0; i < deck_files::kFacce; ++i) {
            engine::GameObject& card = device->createObject("Card" + std::to_string(i + 1));
            engine::GameObject& node = device->createObject("Contenitore", &card);
            // The front must be created before the back: holder() finds them by position, child 0
            // and child 1, and not by name.
            device->createObject("Fronte", &node).addComponent<engine::SpriteRenderer>().sprite =
                engine::Picture::named("old-face");
            device->createObject("Retro", &node).addComponent<engine::SpriteRenderer>().sprite =
                engine::Picture::named("old-back");
            tavolo->Cards[static_cast<std::size_t>(i)] = &card;
        }
        // Three of each make 0 to 2 the valid choices, and 3 the first one out of range.
        for (int i = 0; i < 3; ++i) {
            grafica->BgPossibili.push_back(engine::Picture::named("backdrop" + std::to_string(i)));
            grafica->BgTerrenoPossibili.push_back(engine::Picture::named("felt" + std::to_string(i)));
        }
        // These renderers start without a sprite, so an empty sprite name later means that no
        // background was set.
        grafica->BG = &device->createObject("BG").addComponent<engine::SpriteRenderer>();
        grafica->BGTerreno = &device->createObject("BGTerreno").addComponent<engine::SpriteRenderer>();
    }

    // Writes a deck's 41 files, each a tiny picture of its own colour,
    // leaving out the file indices in `missing` (-1 is the back).
    void writeDeck(int deck, std::initializer_list<int> missing = {}) {
        // The folder depends on the device, which must therefore exist already.
        const std::filesystem::path dir = RitornaPrepath(*device, deck);
        for (int index = -1; index < deck_files::kFacce; ++index) {
            if (std::find(missing.begin(), missing.end(), index) != missing.end()) continue;
            // Pixel (1, 1) lies inside the 2 by 3 image, and the tests read that same pixel back.
            engine::Image image(2, 3);
            image.setPixel(1, 1, colourOf(deck, index < 0 ? 40 : index));
            const std::string name = index < 0 ? deck_files::retro(deck) : deck_files::fronte(deck, index);
            std::string error;
            // A fatal assertion in a helper leaves only the helper; the calling test goes on.
            ASSERT_TRUE(engine::writePng(dir / name, image, error)) << error;
        }
    }

    const engine::Picture& face(int fileIndex) const { return holder(fileIndex, 0); }
    const engine::Picture& back(int fileIndex) const { return holder(fileIndex, 1); }
    // Walks from the card to its first child, the graphic node, and from there to the front or the
    // back. The reference points into the component, so it must not be kept past the device's
    // reset.
    const engine::Picture& holder(int fileIndex, std::size_t child) const {
        const engine::GameObject* node = tavolo->Cards[static_cast<std::size_t>(fileIndex)]->children().front();
        return node->children()[child]->getComponent<engine::SpriteRenderer>()->sprite;
    }
    int facesLoaded() const {
        int loaded = 0;
        // Placeholders made with Picture::named have no pixels, so only pictures read from a file
        // add one to the sum.
        for (int i = 0; i < deck_files::kFacce; ++i) loaded += face(i).hasPixels();
        return loaded;
    }

    // Frames of 10 ms until the table has nothing left to load; bounded in
    // real time, generously, since requests complete on the machine's clock.
    void loadEverything() {
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        // Both conditions are needed. Between two faces no request may be active although more are
        // to come, so the count alone could end the loop early. The last face is due 40 × 0.05 =
        // 2.0 s after the start, and 2.1 leaves room for the first frame.
        while (device->time().time < 2.1 || engine::webClient(*device).activeCount() > 0) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline);
            device->step(0.01);
            // Gives requests real time to finish; without the pause the loop would spin through
            // game time far faster than they complete.
            std::this_thread::sleep_for(1ms);
        }
        // One more frame, so that work waiting on the last request has a chance to run.
        device->step(0.01);
    }

    // Declared before the device, so it is destroyed after it and the device never outlives its
    // folder.
    engine::testing::ScratchFolder folder;
    std::unique_ptr<engine::Device> device;
    // Both pointers belong to the device's table object; they dangle after device.reset() or once
    // that object is destroyed.
    CardsManager* tavolo = nullptr;
    GraphicsManager* grafica = nullptr;
};

// A card index is ten times the suit plus the rank from zero: 17 is suit 1, rank 7, hence
// bastoni_eight, and 39 is spade_ten. Decks 0 and 1 lie under the assets, deck 10 under the
// persistent data. An index just outside either range, -1, 12 or 40, gives an empty string.
TEST(DeckPathsTest, FilesAndFoldersAreNamedByDeckAndCard) {
    engine::testing::ScratchFolder folder;
    engine::Device device(engine::testing::testDeviceOptions(folder.path()));
    const auto path = [&](int deck, const std::string& file) {
        return std::filesystem::path(RitornaPrepath(device, deck)) / file;
    };
    EXPECT_EQ(path(0, deck_files::fronte(0, 0)), device.files().assetsPath() / "Piacentine" / "p_denari_ace.png");
    EXPECT_EQ(path(10, deck_files::fronte(10, 39)),
              device.files().persistentDataPath() / "Toscane" / "to_spade_ten.png");
    EXPECT_EQ(path(1, deck_files::fronte(1, 17)), device.files().assetsPath() / "Napoletane" / "n_bastoni_eight.png");
    EXPECT_EQ(deck_files::retro(6), "tv_back.png");
    EXPECT_EQ(deck_files::retro(11), "sa_back.png");
    EXPECT_EQ(RitornaNomeCarta(19), "bastoni_ten");
    EXPECT_EQ(RitornaPrepath(device, 12), "");
    EXPECT_EQ(RitornaPrepath(device, -1), "");
    EXPECT_EQ(RitornaPostpath(-1), "");
    EXPECT_EQ(RitornaPostpath(12), "");
    EXPECT_EQ(RitornaNomeCarta(40), "");
    EXPECT_EQ(RitornaNomeCarta(-1), "");
}

// In these cases only Android changes its route with the deck; iOS reads both decks directly and
// the desktop requests both.
TEST(DeckPathsTest, TheReadingRouteFollowsThePlatformAndTheDecksRoot) {
    using enum PercorsoLettura;
    const struct {
        Platform platform;
        int deck;
        PercorsoLettura route;
    } cases[] = {
        {Platform::Android, 2, Richiesta}, {Platform::Android, 7, Diretto}, {Platform::IOS, 2, Diretto},
        {Platform::IOS, 7, Diretto},       {Platform::Desktop, 2, Richiesta}, {Platform::Desktop, 7, Richiesta},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ScegliPercorso(c.platform, c.deck), c.route)
            << "platform " << static_cast<int>(c.platform) << ", deck " << c.deck;
    }
}

TEST_F(GraphicsManagerTest, WithNoStoredChoiceTheDesktopRequestsTheNapoletaneDeckAndBackgroundOne) {
    build(Platform::Desktop);
    writeDeck(1);
    loadEverything();

    for (int i = 0; i < deck_files::kFacce; ++i) {
        ASSERT_TRUE(face(i).hasPixels()) << i;
        EXPECT_EQ(face(i).name, deck_files::fronte(1, i));
        // The name alone would not prove that the right file was decoded; the red value ties the
        // pixels to card i.
        EXPECT_EQ(face(i).image->pixel(1, 1), colourOf(1, i));
        EXPECT_EQ(face(i).pivot, glm::vec2(0.5f, 0.5f));
        EXPECT_EQ(back(i).name, "n_back.png");
        EXPECT_EQ(back(i).image->pixel(1, 1), colourOf(1, 40));
    }
    EXPECT_FALSE(tavolo->SpriteBack1) << "a back read by request is not returned";
    EXPECT_EQ(grafica->BG->sprite.name, "backdrop1");
    EXPECT_EQ(grafica->BGTerreno->sprite.name, "felt1");
}

// iOS reads directly, so no request's duration blurs the schedule and exact counts can be expected
// at exact game times.
TEST_F(GraphicsManagerTest, FacesFollowOneEveryFiftyMillisecondsAndADirectBackArrivesAtOnce) {
    build(Platform::IOS);
    // Must come after build(), which creates the preferences, and before the first step, which
    // starts the table.
    device->prefs().setInt("MazzoSelezionato", 0);
    writeDeck(0);
    device->step(0.01);  // the table starts
    const double start = device->time().time;
    ASSERT_TRUE(tavolo->SpriteBack1);
    EXPECT_EQ(tavolo->SpriteBack1->name, "p_back.png");
    EXPECT_EQ(back(39).name, "p_back.png");
    EXPECT_EQ(facesLoaded(), 0);

    // The tolerance absorbs rounding in the sum of 0.01 steps; without it a clock at 0.9999999
    // would run one frame too many.
    const auto stepTo = [&](double elapsed) {
        while (device->time().time - start < elapsed - 1e-9) device->step(0.01);
    };
    // At 0.99 s the faces due at 0.05, 0.10 and so on up to 0.95 are in, which makes 19. Index 19
    // is the twentieth, due at 20 × 0.05 = 1.0 s.
    stepTo(0.99);
    EXPECT_FALSE(face(19).hasPixels()) << "bastoni_ten waits a whole second";
    EXPECT_EQ(facesLoaded(), 19);
    stepTo(1.0);
    EXPECT_EQ(face(19).name, "p_bastoni_ten.png");
    EXPECT_EQ(facesLoaded(), 20);
    stepTo(1.99);
    EXPECT_FALSE(face(39).hasPixels());
    stepTo(2.0);
    EXPECT_EQ(facesLoaded(), 40);
}

TEST_F(GraphicsManagerTest, AFileThatCannotBeReadLeavesItsCardAsItWas) {
    for (const Platform platform : {Platform::Desktop, Platform::Android}) {
        // The desktop reads deck 7 by request, Android straight from the disk.
        build(platform);
        device->prefs().setInt("MazzoSelezionato", 7);
        // Leaves out the back and index 5, denari_six. Both passes share the scratch folder and
        // omit the same two files, so neither pass supplies what the other lacks.
        writeDeck(7, {-1, 5});
        loadEverything();

        EXPECT_EQ(face(5).name, "old-face") << static_cast<int>(platform);
        EXPECT_EQ(back(0).name, "old-back");
        EXPECT_FALSE(tavolo->SpriteBack1);
        EXPECT_EQ(facesLoaded(), 39) << "the other cards still load";
        EXPECT_TRUE(device->log().contains("r_denari_six.png")) << "the failure is logged with its path";
        // Frees the device before the next build(), which would otherwise construct a second one
        // over the same folder while the first still lives.
        device.reset();
    }
}

TEST_F(GraphicsManagerTest, TheSceneFlagsTurnLoadingOff) {
    const struct {
        const char* flag;
        bool skipInitAtStart;
        bool haveToInitCard;
        bool skipint;
    } cases[] = {
        {"SkipInitAtStart", true, true, false},
        {"HavetoInitCard", false, false, false},
        {"skipint", false, true, true},
    };
    for (const auto& c : cases) {
        build(Platform::Desktop);
        writeDeck(1);
        // The flags are set between build() and the first step, in time for the start that reads
        // them.
        tavolo->SkipInitAtStart = c.skipInitAtStart;
        tavolo->HavetoInitCard = c.haveToInitCard;
        grafica->skipint = c.skipint;
        loadEverything();
        // HavetoInitCard keeps the back only; the faces load unless the start is skipped.
        EXPECT_EQ(facesLoaded(), c.skipInitAtStart ? 0 : 40) << c.flag;
        // The whole conjunction is the condition of ?:, so the deck's back is expected only in the
        // skipint case; the other two rows each fail one half.
        EXPECT_EQ(back(0).name, !c.skipInitAtStart && c.haveToInitCard ? "n_back.png" : "old-back") << c.flag;
        EXPECT_EQ(grafica->BG->sprite.name, c.skipint ? "" : "backdrop1") << c.flag;
        device.reset();
    }
}

// Both values are one past the end: decks run from 0 to 11 and build() supplies backgrounds 0 to
// 2. No deck is written, since none should be looked for.
TEST_F(GraphicsManagerTest, StoredChoicesOutsideTheirRangeChangeNothing) {
    build(Platform::Desktop);
    device->prefs().setInt("MazzoSelezionato", 12);
    device->prefs().setInt("BGSelezionatoSelezionato", 3);
    loadEverything();
    EXPECT_EQ(face(0).name, "old-face");
    EXPECT_EQ(back(0).name, "old-back");
    EXPECT_EQ(grafica->BG->sprite.name, "");
    EXPECT_TRUE(device->log().contains("no deck 12"));
    EXPECT_TRUE(device->log().contains("no background 3"));
}

TEST_F(GraphicsManagerTest, ATableClosedMidLoadTakesItsRequestsWithIt) {
    build(Platform::Desktop);
    writeDeck(1);
    while (device->time().time < 0.5) device->step(0.01);
    // These two bounds prove that the table is closed part way; otherwise the test could pass on
    // one that had not begun or had already finished.
    ASSERT_GT(facesLoaded(), 0);
    ASSERT_LT(facesLoaded(), 40);
    device->destroy(tavolo->gameObject());
    // Not one more request, from any of the faces still waiting their turn.
    for (int i = 0; i < 200; ++i) {
        // 200 frames carry the clock from 0.5 to 2.5 s, past the last face's turn at about 2.0 s.
        device->step(0.01);
        ASSERT_EQ(engine::webClient(*device).activeCount(), 0u) << "frame " << i;
    }
}

}  // namespace
}  // namespace scopa
