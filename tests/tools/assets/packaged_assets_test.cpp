// The art and sounds the build writes into the packaged assets, and the
// downloadable decks it packs into archives beside them, checked as a player
// would meet them: every file there, at the size the table gives a card,
// each deck in its own colours, every sound a real, audible clip.

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "table/card_size.h"
#include "decks/deck_files.h"
#include "decks/table_backgrounds.h"
#include "engine/picture.h"
#include "engine/png.h"
#include "engine/zip_extract.h"

namespace scopa {
namespace {

// Loads the built pictures and sounds from disk and checks their pixels and sample bytes against
// fixed expectations. A global test environment unpacks the deck archives into a temporary folder
// before the first test and removes it after the last, so the tests share one extraction and its
// recorded results. Deck pictures are found through deckFolder, which hides whether a deck is
// packaged or unpacked, and are decoded by load. The picture tests then compare sizes, single
// pixels, colour summaries or hashes, while the sound test reads the WAV bytes directly.
const std::filesystem::path kAssets = SCOPA_ASSETS_DIR;
const std::filesystem::path kArchives = SCOPA_DECK_ARCHIVES_DIR;

// The downloadable decks as the game unpacks them, once for every test:
// each archive through the game's own extraction, into a folder of its own.
class UnpackedDecks : public ::testing::Environment {
public:
    // The process id keeps test processes running at the same time out of each other's folder.
    // Within one process the path is the same at each call, which SetUp, deckFolder and TearDown
    // depend on.
    static std::filesystem::path folder() {
        return std::filesystem::temp_directory_path() / ("scopa-unpacked-decks-" + std::to_string(::getpid()));
    }
    // Stores each outcome instead of asserting on it, so a refused archive is reported with its
    // reason by the archive test.
    void SetUp() override {
        for (int deck = deck_files::kMazziIncorporati; deck < deck_files::kMazzi; ++deck) {
            const std::filesystem::path into = folder() / deck_files::cartella(deck);
            std::filesystem::create_directories(into);
            const engine::ZipExtraction unpacked =
                engine::extractZipSafely(kArchives / (std::to_string(deck) + ".zip"), into, {}, false);
            results[deck] = unpacked;
        }
    }
    void TearDown() override { std::filesystem::remove_all(folder()); }
    // Static, because the tests have no pointer to the environment object. The key is the deck
    // number, and only downloadable decks are entered.
    static inline std::map<int, engine::ZipExtraction> results;
};
// Initialising this constant is what registers the environment, before main runs the tests.
// GoogleTest takes ownership of the object, so it must not be deleted here.
const auto* const kUnpacked = ::testing::AddGlobalTestEnvironment(new UnpackedDecks);

// Where a deck's pictures lie: the packaged assets for the built-in decks,
// the unpacked archive for the others.
std::filesystem::path deckFolder(int deck) {
    const std::filesystem::path root = deck < deck_files::kMazziIncorporati ? kAssets : UnpackedDecks::folder();
    return root / deck_files::cartella(deck);
}

// A file that cannot be read fails the test without stopping it. The caller still gets a 1 by 1
// image, so loops can go on to report other files.
engine::Image load(const std::filesystem::path& file) {
    std::string error;
    std::optional<engine::Image> image = engine::readPng(file, error);
    EXPECT_TRUE(image) << error;
    return image ? std::move(*image) : engine::Image(1, 1);
}

// The file index counts from 0 in blocks of ten per suit: in the French deck 0 is the ace of
// diamonds, 10 of clubs, 20 of hearts and 30 of spades.
engine::Image face(int deck, int fileIndex) { return load(deckFolder(deck) / deck_files::fronte(deck, fileIndex)); }

struct Mean {
    double r = 0, g = 0, b = 0;
};

// The mean colour of the opaque pixels.
Mean meanColour(const engine::Image& image) {
    Mean mean;
    double count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const engine::Rgba p = image.pixel(x, y);
            // Partly transparent pixels are left out as well as clear ones, so soft edges do not
            // shift the mean.
            if (p.a < 255) continue;
            mean.r += p.r, mean.g += p.g, mean.b += p.b, ++count;
        }
    }
    return {mean.r / count, mean.g / count, mean.b / count};
}

// The expected colour is packed as 0xRRGGBB: 0xe0a820 splits into 224, 168 and 32, and with a
// tolerance of 12 a red from 212 to 236 passes. Alpha has no tolerance, so the pixel must be fully
// opaque.
bool near(engine::Rgba actual, unsigned expected, int tolerance) {
    const int r = static_cast<int>((expected >> 16) & 0xff);
    const int g = static_cast<int>((expected >> 8) & 0xff);
    const int b = static_cast<int>(expected & 0xff);
    return std::abs(actual.r - r) <= tolerance && std::abs(actual.g - g) <= tolerance &&
           std::abs(actual.b - b) <= tolerance && actual.a == 255;
}

TEST(PackagedAssetsTest, EveryDeckHasItsFortyOneCardsAtTheTablesCardSize) {
    const int width = static_cast<int>(kLarghezzaCarta * engine::Picture::kPixelsPerUnit);
    const int height = static_cast<int>(kAltezzaCarta * engine::Picture::kPixelsPerUnit);
    for (int deck = 0; deck < deck_files::kMazzi; ++deck) {
        std::set<std::size_t> distinct;
        // Index -1 stands for the back, so one loop covers the back and the faces, and their
        // hashes land in the same set.
        for (int index = -1; index < deck_files::kFacce; ++index) {
            const std::string name = index < 0 ? deck_files::retro(deck) : deck_files::fronte(deck, index);
            const engine::Image card = load(deckFolder(deck) / name);
            // The sizes are asserted, not just expected, because the pixel reads below use the
            // expected width and height as coordinates.
            ASSERT_EQ(card.width(), width) << name;
            ASSERT_EQ(card.height(), height) << name;
            // Rounded corners: see-through at the very corner, solid inside.
            EXPECT_EQ(card.pixel(0, 0).a, 0) << name;
            EXPECT_EQ(card.pixel(width - 1, height - 1).a, 0) << name;
            // Three rows below the top edge at mid-width the card must already be solid, so only
            // the corners may be cut away.
            EXPECT_EQ(card.pixel(width / 2, 3).a, 255) << name;
            EXPECT_EQ(card.pixel(width / 2, height / 2).a, 255) << name;
            const auto bytes = card.bytes();
            // Identical pictures give the same hash and collapse into one entry, so a face saved
            // twice under different names leaves the set short of 41.
            distinct.insert(std::hash<std::string_view>{}(
                std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
        }
        EXPECT_EQ(distinct.size(), 41u) << "every picture of deck " << deck << " is its own";
    }
}

TEST(PackagedAssetsTest, EachDownloadableDeckIsOneArchiveOfItsFortyOneFilesAtItsRootAndNotAnAsset) {
    for (int deck = deck_files::kMazziIncorporati; deck < deck_files::kMazzi; ++deck) {
        const engine::ZipExtraction& unpacked = UnpackedDecks::results[deck];
        // A refused archive ends the test here with the reason, before the file counts could fail
        // with less to go on.
        ASSERT_TRUE(unpacked.ok()) << deck << ": " << engine::describe(unpacked.refusal) << " " << unpacked.detail;
        // The count of files written catches extras in the archive, while the next check looks for
        // the deck's own files in its folder.
        EXPECT_EQ(unpacked.filesWritten, deck_files::kFileDelMazzo) << deck;
        EXPECT_EQ(deck_files::presenti(deckFolder(deck), deck), deck_files::kFileDelMazzo) << deck;
        EXPECT_FALSE(std::filesystem::exists(kAssets / deck_files::cartella(deck))) << deck << " is downloaded, not packaged";
    }
}

TEST(PackagedAssetsTest, SuitMarksShowInEachDecksOwnColours) {
    const struct {
        int deck;
        int fileIndex;
        unsigned colour;  // at the centre of the card
        const char* what;
    } probes[] = {
        {0, 0, 0xe0a820, "the gilt boss of the Piacentine ace of coins"},
        {1, 0, 0x2a63c4, "the blue boss of the Napoletane ace of coins"},
        {2, 0, 0xf29a1d, "the orange ring of the Siciliane ace of coins"},
        {3, 0, 0xd01c1f, "the red French ace of diamonds"},
        {3, 20, 0xd01c1f, "the red French ace of hearts"},
        {3, 30, 0x111111, "the black French ace of spades"},
        {3, 10, 0x111111, "the black French ace of clubs"},
    };
    for (const auto& probe : probes) {
        const engine::Image card = face(probe.deck, probe.fileIndex);
        // A tolerance of 12 levels a channel leaves room for small shading differences while still
        // keeping the suits' colours apart.
        EXPECT_TRUE(near(card.pixel(card.width() / 2, card.height() / 2), probe.colour, 12)) << probe.what;
    }
}

// The most frequent colour of an image, to within 16 levels a channel.
Mean dominantColour(const engine::Image& image) {
    std::map<unsigned, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const engine::Rgba p = image.pixel(x, y);
            // Keeps the top four bits of each channel and packs them into a 12-bit key, so near
            // shades are counted together. For example 0xd01c1f gives 13, 1 and 1, the key 0xd11.
            if (p.a == 255) ++counts[(p.r >> 4) << 8 | (p.g >> 4) << 4 | (p.b >> 4)];
        }
    }
    const auto top = std::max_element(counts.begin(), counts.end(),
                                      [](const auto& a, const auto& b) { return a.second < b.second; });
    // Unpacks the key and returns the middle of its 16-level bucket: 0xd11 becomes 216, 24, 24.
    return {((top->first >> 8) & 15) * 16.0 + 8, ((top->first >> 4) & 15) * 16.0 + 8, (top->first & 15) * 16.0 + 8};
}

TEST(PackagedAssetsTest, EachDecksBackIsItsOwnColour) {
    const auto back = [](int deck) { return dominantColour(load(deckFolder(deck) / deck_files::retro(deck))); };
    const Mean piacentine = back(0), napoletane = back(1), siciliane = back(2), francesi = back(3);
    // Dominant channels lie on bucket middles, so they differ by multiples of 16. A margin above
    // 40 therefore means at least 48, three buckets, and one above 20 means at least 32, two
    // buckets.
    EXPECT_GT(piacentine.r, piacentine.g + 40) << "red";
    EXPECT_GT(napoletane.b, napoletane.r + 40) << "blue";
    EXPECT_GT(siciliane.g, siciliane.r + 20) << "green";
    EXPECT_GT(siciliane.g, siciliane.b + 20) << "green";
    EXPECT_GT(francesi.r, francesi.g + 40) << "wine red";
    EXPECT_LT(francesi.r, piacentine.r) << "darker than the Piacentine red";
    // No two of the twelve backs alike: the colour they are mostly of, or
    // else the pattern over it, tells each deck apart.
    std::set<std::size_t> backs;
    for (int deck = 0; deck < deck_files::kMazzi; ++deck) {
        const auto bytes = load(deckFolder(deck) / deck_files::retro(deck)).bytes();
        backs.insert(std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
    }
    EXPECT_EQ(backs.size(), 12u);
}

TEST(PackagedAssetsTest, CourtCardsAreFiguresNotMarks) {
    // The page, the knight (the queen in the French decks) and the king stand
    // in a framed panel, so their centre column is busy with many colours.
    for (int deck = 0; deck < deck_files::kMazzi; ++deck) {
        // With ten cards to a suit counted from 0, these are the last three cards of the first and
        // the last suit.
        for (int index : {7, 8, 9, 37, 38, 39}) {
            const engine::Image card = face(deck, index);
            std::set<unsigned> colours;
            for (int y = 0; y < card.height(); ++y) {
                const engine::Rgba p = card.pixel(card.width() / 2, y);
                // Colours are reduced to 16 levels a channel before counting, so slight shading
                // within one area does not pass for many colours.
                colours.insert((p.r >> 4) << 8 | (p.g >> 4) << 4 | (p.b >> 4));
            }
            EXPECT_GE(colours.size(), 8u) << deck_files::fronte(deck, index);
        }
    }
}

TEST(PackagedAssetsTest, TheTableBackgroundsAreThereWithTheGreenTableFirstSeen) {
    for (int index = 0; index < table_backgrounds::kSfondi; ++index) {
        const auto folder = kAssets / table_backgrounds::kCartella;
        EXPECT_FALSE(load(folder / table_backgrounds::sfondo(index)).empty());
        EXPECT_FALSE(load(folder / table_backgrounds::tappeto(index)).empty());
    }
    // Background 1 is the one a new player gets.
    const Mean felt = meanColour(load(kAssets / table_backgrounds::kCartella / table_backgrounds::tappeto(1)));
    // This uses the mean over the whole cloth rather than the dominant colour, so a pattern or
    // shading counts too. Green must lead both other channels by a clear margin.
    EXPECT_GT(felt.g, felt.r + 30);
    EXPECT_GT(felt.g, felt.b + 20);
}

TEST(PackagedAssetsTest, EverySoundIsAnAudibleMonoClip) {
    const char* sounds[] = {"click.wav",  "carta_tavolo_0.wav", "carta_tavolo_1.wav", "carta_tavolo_2.wav",
                            "carta_mano_0.wav", "carta_mano_1.wav", "punto.wav", "scopa.wav",
                            "vittoria.wav", "sconfitta.wav"};
    for (const char* name : sounds) {
        std::ifstream in(kAssets / "Suoni" / name, std::ios::binary);
        ASSERT_TRUE(in) << name;
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // The header takes 44 bytes, so this guarantees some data after it and keeps the
        // fixed-offset copies below inside the string.
        ASSERT_GT(bytes.size(), 44u) << name;
        EXPECT_EQ(bytes.substr(0, 4), "RIFF") << name;
        // Bytes 4 to 7 hold the RIFF size and are skipped. The form type and the first chunk's
        // name follow directly, and are compared together.
        EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ") << name;
        std::uint16_t channels = 0, bits = 0;
        std::uint32_t rate = 0, dataBytes = 0;
        // The offsets hold for a plain PCM header, with a 16-byte format chunk and the data chunk
        // straight after it. The copies take the file's little-endian values in the host's byte
        // order.
        std::memcpy(&channels, bytes.data() + 22, 2);
        std::memcpy(&rate, bytes.data() + 24, 4);
        std::memcpy(&bits, bytes.data() + 34, 2);
        std::memcpy(&dataBytes, bytes.data() + 40, 4);
        EXPECT_EQ(channels, 1) << name;
        EXPECT_EQ(rate, 44100u) << name;
        EXPECT_EQ(bits, 16) << name;
        // The data must run exactly to the end of the file, so a truncated clip or an extra chunk
        // after the samples fails.
        ASSERT_EQ(dataBytes, bytes.size() - 44) << name;
        // One channel of 16 bits is two bytes a sample: 44100 data bytes at 44100 Hz last 0.5 s.
        const double seconds = dataBytes / 2.0 / rate;
        EXPECT_GT(seconds, 0.02) << name;
        EXPECT_LT(seconds, 2.0) << name;
        int peak = 0;
        for (std::size_t i = 44; i + 1 < bytes.size(); i += 2) {
            std::int16_t sample;
            std::memcpy(&sample, bytes.data() + i, 2);
            // Widening to int first lets -32768 become 32768, which 16 bits cannot hold, so a
            // negative full-scale sample also fails the clipping check below.
            peak = std::max(peak, std::abs(static_cast<int>(sample)));
        }
        // The loudest sample must pass about a quarter of full scale, so a silent or very faint
        // file is caught even when its header is right.
        EXPECT_GT(peak, 8000) << name << " is audible";
        EXPECT_LT(peak, 32767) << name << " does not clip";
    }
}

}  // namespace
}  // namespace scopa
