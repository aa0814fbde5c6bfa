/*
 * Loads the player directory from the store, by number as the records pass and by public id in one
 * step afterwards, and converts public ids to and from 16 hexadecimal digits.
 */
#include "player_directory.h"

namespace scopa::services {

void PlayerDirectory::load(Store& store) {
    const std::uint32_t lastNumber = store.lastPlayerNumber();
    players_ = {};
    // One more than the last number, since numbers index directly and slot 0 holds no player.
    players_.reserve(std::size_t{lastNumber} + 1);
    std::vector<std::pair<std::uint64_t, std::uint32_t>> ids;
    ids.reserve(lastNumber);
    store.forEachPlayer([&](PlayerRecord&& player) {
        ids.emplace_back(player.publicId, player.number);
        players_.grow(player.number) = std::move(player);
    });
    byPublicId_.assign(ids);
}

std::string formatPlayerId(std::uint64_t publicId) {
    std::string text(16, '0');
    putPlayerId(text.data(), publicId);
    return text;
}

char* putPlayerId(char* at, std::uint64_t publicId) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    // The lowest four bits are the last digit, hence right to left: 0x2F gives fourteen zeros,
    // then 2F.
    for (int i = 15; i >= 0; --i, publicId >>= 4) at[i] = kDigits[publicId & 0xf];
    return at + 16;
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
        // Sixteen digits fill the 64 bits exactly, so no digit is shifted out.
        value = value << 4 | static_cast<std::uint64_t>(digit);
    }
    return value;
}

}  // namespace scopa::services
