/*
 * Writes JSON strings and integers through a bare pointer without bounds checks, so the caller
 * must have made the room beforehand.
 */
#include "json_text.h"

#include <charconv>

namespace scopa::services {

char* putJsonString(char* at, std::string_view text) {
    *at++ = '"';
    for (const char c : text) {
        // Unsigned, or bytes from 0x80 could compare below 0x20 and be escaped.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && c != '"' && c != '\\') {
            *at++ = c;
        } else if (c == '"' || c == '\\') {
            *at++ = '\\';
            *at++ = c;
        } else {
            constexpr char kHex[] = "0123456789abcdef";
            at = putText(at, "\\u00");
            *at++ = kHex[byte >> 4];
            *at++ = kHex[byte & 0xf];
        }
    }
    *at++ = '"';
    return at;
}

// The longest value, the lowest 64-bit integer, takes exactly 20 characters with its sign, so the
// conversion cannot run out of room.
char* putJsonInteger(char* at, std::int64_t value) { return std::to_chars(at, at + kJsonIntegerRoom, value).ptr; }

}  // namespace scopa::services
