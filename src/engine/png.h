#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/image.h"

namespace engine {

// Decoded images are bounded so that a hostile file (a downloaded deck is
// outside input) cannot ask for gigabytes with a few header bytes.
inline constexpr int kMaxPngSide = 8192;
inline constexpr std::int64_t kMaxPngPixels = std::int64_t{4096} * 4096;

// Every PNG colour type, bit depth and transparency chunk decodes to 8-bit
// straight RGBA. On failure the result is empty and `error` says why in words
// a player's bug report can carry (not a PNG file, truncated, too large...).
std::optional<Image> decodePng(std::span<const std::uint8_t> bytes, std::string& error);
// Reads and decodes a whole file; the error names the path.
std::optional<Image> readPng(const std::filesystem::path& file, std::string& error);

// Encodes as 8-bit RGBA. Returns false with the reason in `error`.
bool encodePng(const Image& image, std::vector<std::uint8_t>& out, std::string& error);
// Writes the encoded file, creating missing folders; the error names the path.
bool writePng(const std::filesystem::path& file, const Image& image, std::string& error);

}  // namespace engine
