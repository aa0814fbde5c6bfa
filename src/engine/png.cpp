/*
 * Converts between PNG bytes in memory and Image through libpng's simplified png_image interface.
 * The two file functions wrap the two in-memory ones: readPng loads the whole file and passes it
 * to decodePng, and writePng has the complete encoding in hand before it touches the disk.
 * Failures travel back through the error string, to which the file functions add the path. On the
 * failure paths after libpng has been called, its control structure is released before returning.
 */
#include "engine/png.h"

#include <png.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

namespace engine {
namespace {

// The header's fields are checked before any pixel memory is asked for.
bool checkSize(const png_image& png, std::string& error) {
    // The sides are widened to 64 bits so the product below cannot overflow. 8192x2048 is exactly
    // 16777216 pixels and passes, while 8192x2049 is refused although both sides are within
    // bounds.
    const auto width = static_cast<std::int64_t>(png.width);
    const auto height = static_cast<std::int64_t>(png.height);
    if (width > kMaxPngSide || height > kMaxPngSide || width * height > kMaxPngPixels) {
        error = "image of " + std::to_string(width) + "x" + std::to_string(height) +
                " pixels is larger than the limit of " + std::to_string(kMaxPngSide) + " a side and " +
                std::to_string(kMaxPngPixels) + " in all";
        return false;
    }
    return true;
}

// Prefers libpng's own message, which is an empty string when it left none.
std::string reason(const png_image& png, const char* fallback) {
    return png.message[0] != '\0' ? std::string(png.message) : std::string(fallback);
}

}  // namespace

std::optional<Image> decodePng(std::span<const std::uint8_t> bytes, std::string& error) {
    // The length test must come first, since the signature check reads eight bytes.
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
        error = "not a PNG file";
        return std::nullopt;
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    // This parses only the header, and libpng goes on reading from the caller's bytes until the
    // finish call, so they must stay alive until then.
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
        error = "bad PNG header: " + reason(png, "unreadable");
        png_image_free(&png);
        return std::nullopt;
    }
    if (!checkSize(png, error)) {
        png_image_free(&png);
        return std::nullopt;
    }
    // 8-bit sRGB RGBA: the simplified reader expands palettes, grey and
    // transparency chunks, strips 16-bit samples and leaves alpha straight.
    png.format = PNG_FORMAT_RGBA;
    const auto width = static_cast<int>(png.width);
    const auto height = static_cast<int>(png.height);
    // The size macro depends on the format, so the format has to be set first. At four bytes a
    // pixel, the pixel limit caps this buffer at 64 MiB.
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
        error = "bad PNG data: " + reason(png, "undecodable");
        png_image_free(&png);
        return std::nullopt;
    }
    return Image(width, height, std::move(pixels));
}

std::optional<Image> readPng(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open " + file.string() + ": " + std::generic_category().message(errno);
        return std::nullopt;
    }
    // Stream-buffer iterators copy raw bytes, whereas formatted extraction would skip those that
    // look like whitespace.
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        error = "cannot read " + file.string();
        return std::nullopt;
    }
    std::optional<Image> image = decodePng(bytes, error);
    if (!image) error = file.string() + ": " + error;
    return image;
}

bool encodePng(const Image& image, std::vector<std::uint8_t>& out, std::string& error) {
    if (image.empty()) {
        error = "cannot encode an empty image";
        return false;
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width());
    png.height = static_cast<png_uint_32>(image.height());
    png.format = PNG_FORMAT_RGBA;
    // First ask for the size, then write into a buffer of that size.
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.bytes().data(), 0, nullptr)) {
        error = "cannot encode PNG: " + reason(png, "encoder failed");
        png_image_free(&png);
        return false;
    }
    out.resize(size);
    // Here size goes in as the buffer's capacity and comes back as the bytes written, which the
    // resize below then applies.
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, image.bytes().data(), 0, nullptr)) {
        error = "cannot encode PNG: " + reason(png, "encoder failed");
        png_image_free(&png);
        return false;
    }
    out.resize(size);
    return true;
}

bool writePng(const std::filesystem::path& file, const Image& image, std::string& error) {
    std::vector<std::uint8_t> bytes;
    if (!encodePng(image, bytes, error)) {
        error = file.string() + ": " + error;
        return false;
    }
    std::error_code ec;
    // The error code is not examined: if the folder is still missing, opening the file fails and
    // reports it.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot create " + file.string() + ": " + std::generic_category().message(errno);
        return false;
    }
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes what the stream still buffers, so a full disk may show only in the check
    // after it.
    out.close();
    if (!out) {
        error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace engine
