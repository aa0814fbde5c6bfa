/*
 * Converts public player ids between 64-bit numbers and fixed-width hexadecimal text.
 */
#include "player_directory.h"

#include <cstdio>

namespace scopa::services {

std::string formatPlayerId(std::uint64_t publicId) {
    // Sixteen digits and the closing zero byte; small ids are padded with leading zeros.
    char text[17];
    std::snprintf(text, sizeof text, "%016llX", static_cast<unsigned long long>(publicId));
    return text;
}

std::optional<std::uint64_t> parsePlayerId(std::string_view text) {
    if (text.size() != 16) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : text) {
        int digit = 0;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else {
            return std::nullopt;
        }
        // Each digit moves the earlier ones up four bits, so a final "1F" gives 1 * 16 + 15 = 31.
        // Sixteen digits fill the 64 bits exactly.
        value = value << 4 | static_cast<std::uint64_t>(digit);
    }
    return value;
}

}  // namespace scopa::services
