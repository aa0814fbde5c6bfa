/*
 * Exercises PNG encoding and decoding in memory and through files, and also the conversion of
 * premultiplied surfaces and the world size of a Picture. Test images come from gradient() and
 * become bytes through encoded(); the tests then decode those bytes or damage them first. A failed
 * decode or read gives an empty optional and puts its reason in the caller's error string, which
 * the tests search for expected words.
 */
#include "engine/png.h"

#include <png.h>
#include <zlib.h>

#include <cstring>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/picture.h"
#include "engine/scratch_folder.h"

namespace engine {
namespace {

// Gives the four channels different formulas, so mixed-up channels, rows or columns change the
// result: pixel (1, 1) is 40, 30, 2, 254. Colours stay below the wrap at 256 for x up to 6 and y
// up to 8, which covers the sizes used here.
Image gradient(int width, int height) {
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, {static_cast<std::uint8_t>(x * 40), static_cast<std::uint8_t>(y * 30),
                                  static_cast<std::uint8_t>(x + y), static_cast<std::uint8_t>(255 - x * y)});
        }
    }
    return image;
}

// Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value; after a
// failure the caller still gets whatever bytes there are.
std::vector<std::uint8_t> encoded(const Image& image) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(encodePng(image, bytes, error)) << error;
    return bytes;
}

// Stores the most significant byte first, as PNG does: 60000 is 0xEA60 and becomes 00 00 EA 60.
// The caller must provide four writable bytes.
void putBigEndian(std::uint8_t* at, std::uint32_t value) {
    at[0] = static_cast<std::uint8_t>(value >> 24);
    at[1] = static_cast<std::uint8_t>(value >> 16);
    at[2] = static_cast<std::uint8_t>(value >> 8);
    at[3] = static_cast<std::uint8_t>(value);
}

TEST(PngTest, EncodedImageDecodesToTheSamePixelsAlphaIncluded) {
    const Image original = gradient(5, 3);
    std::string error;
    const std::optional<Image> decoded = decodePng(encoded(original), error);
    ASSERT_TRUE(decoded) << error;
    ASSERT_EQ(decoded->width(), 5);
    ASSERT_EQ(decoded->height(), 3);
    // The three-iterator form reads as many decoded bytes as the original has, so the sizes have
    // to be asserted first.
    EXPECT_TRUE(std::equal(original.bytes().begin(), original.bytes().end(), decoded->bytes().begin()));
}

TEST(PngTest, GreyFileDecodesToOpaqueRgba) {
    // A one-channel file, as image editors often save card scans.
    const std::uint8_t grey[2] = {10, 200};
    png_image png{};
    // libpng's simplified calls refuse a png_image whose version is not set.
    png.version = PNG_IMAGE_VERSION;
    png.width = 2;
    png.height = 1;
    png.format = PNG_FORMAT_GRAY;
    std::vector<std::uint8_t> bytes(256);
    // Goes in as the buffer's capacity and comes back as the number of bytes written, to which the
    // buffer is then cut.
    png_alloc_size_t size = bytes.size();
    ASSERT_TRUE(png_image_write_to_memory(&png, bytes.data(), &size, 0, grey, 0, nullptr)) << png.message;
    bytes.resize(size);

    std::string error;
    const std::optional<Image> decoded = decodePng(bytes, error);
    ASSERT_TRUE(decoded) << error;
    EXPECT_EQ(decoded->pixel(0, 0), (Rgba{10, 10, 10, 255}));
    EXPECT_EQ(decoded->pixel(1, 0), (Rgba{200, 200, 200, 255}));
}

TEST(PngTest, PremultipliedSurfaceIsStoredWithStraightAlpha) {
    // Half-transparent pure red, premultiplied: 0x80 alpha, 0x80 red.
    const std::uint32_t words[3] = {0x80800000u, 0xff00ff00u, 0x00000000u};
    const Image image = Image::fromPremultipliedArgb32(reinterpret_cast<const std::uint8_t*>(words), 3, 1,
                                                       sizeof words);
    // Straight alpha divides the colour by its alpha: 0x80 * 255 / 0x80 = 255. The last word has
    // zero alpha, so there is nothing to divide by, and it must come out as zeros.
    EXPECT_EQ(image.pixel(0, 0), (Rgba{255, 0, 0, 128}));
    EXPECT_EQ(image.pixel(1, 0), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(image.pixel(2, 0), (Rgba{0, 0, 0, 0}));
}

TEST(PngTest, BadInputIsRefusedWithAReason) {
    const std::vector<std::uint8_t> good = encoded(gradient(4, 4));
    std::vector<std::uint8_t> truncated(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    // A valid header claiming 60 000 x 60 000 pixels: refused before any
    // pixel memory is asked for. The header's checksum is made right, so
    // only the size can be the reason.
    std::vector<std::uint8_t> huge = good;
    // Eight signature bytes, four of chunk length and four of chunk type come before the header's
    // width at 16, which puts the height at 20.
    putBigEndian(&huge[16], 60000);
    putBigEndian(&huge[20], 60000);
    // The checksum covers the four type bytes and thirteen data bytes from offset 12, hence 17,
    // and must be computed after both sizes are in place.
    putBigEndian(&huge[29], static_cast<std::uint32_t>(crc32(0, &huge[12], 17)));
    const std::string text = "GIF89a not a png at all";

    // The name labels a failing case; the reason needs to be only a part of the error message.
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"empty", {}, "not a PNG file"},
        {"text", {text.begin(), text.end()}, "not a PNG file"},
        {"truncated", truncated, "bad PNG data"},
        {"huge", huge, "larger than the limit"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(decodePng(c.bytes, error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}

TEST(PngTest, FilesAreWrittenAndReadBackAndAMissingOneIsNamed) {
    testing::ScratchFolder folder;
    // The "nested" folder does not exist yet, so writePng has to create it.
    const auto file = folder.path() / "nested" / "card.png";
    std::string error;
    ASSERT_TRUE(writePng(file, gradient(3, 2), error)) << error;
    const std::optional<Image> back = readPng(file, error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->pixel(2, 1), gradient(3, 2).pixel(2, 1));

    EXPECT_FALSE(readPng(folder.path() / "absent.png", error));
    EXPECT_NE(error.find("absent.png"), std::string::npos) << error;
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

TEST(PictureTest, AWholePictureCoversItsImageCentredAtAHundredPixelsAUnit) {
    const Picture picture = Picture::whole(std::make_shared<const Image>(250, 400), "n_back.png");
    EXPECT_TRUE(picture.hasPixels());
    EXPECT_EQ(picture.rect.width, 250.0f);
    EXPECT_EQ(picture.rect.height, 400.0f);
    EXPECT_EQ(picture.pivot, glm::vec2(0.5f, 0.5f));
    // 250 / 100 = 2.5 and 400 / 100 = 4, both exact in float, so plain equality works.
    EXPECT_EQ(picture.worldSize(), glm::vec2(2.5f, 4.0f));
    EXPECT_FALSE(Picture::named("vittoria").hasPixels());
}

}  // namespace
}  // namespace engine
