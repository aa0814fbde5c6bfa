#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace scopa::services {

// JSON written straight into the answer's text, for the answers that are
// large and frequent (leaderboards of up to 100 rows): building a tree of
// values first and then serialising it cost several times the rest of the
// request. The caller writes the punctuation; these write the values.

// `text` in quotes, with '"', '\' and control characters escaped. Bytes
// from 0x80 are copied as they are: the services only ever store text they
// have checked to be UTF-8.
void appendJsonString(std::string& out, std::string_view text);
void appendJsonInteger(std::string& out, std::int64_t value);

}  // namespace scopa::services
