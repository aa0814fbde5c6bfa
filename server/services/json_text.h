#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace scopa::services {

// JSON written straight into the answer's text, for the answers that are
// large and frequent (leaderboards of up to 100 rows): building a tree of
// values first and then serialising it cost several times the rest of the
// request. The caller makes room in the text (each value says how much it
// may take), writes the punctuation, and these write the values; each
// returns the end of what it wrote. Writing into room made once per row,
// rather than appending piece by piece, spares a call per piece.

// A literal, its length known when compiled.
template <std::size_t N>
char* putText(char* at, const char (&text)[N]) {
    std::memcpy(at, text, N - 1);
    return at + N - 1;
}

// `text` in quotes, with '"', '\' and control characters escaped. Bytes
// from 0x80 are copied as they are: the services only ever store text they
// have checked to be UTF-8.
constexpr std::size_t jsonStringRoom(std::size_t bytes) { return 2 + 6 * bytes; }
char* putJsonString(char* at, std::string_view text);

inline constexpr std::size_t kJsonIntegerRoom = 20;
char* putJsonInteger(char* at, std::int64_t value);

}  // namespace scopa::services
