#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace scopa::services {

// The number of characters (code points) in `text`, or none when it is not
// valid UTF-8 (overlong forms and surrogates included) or holds a control
// character (C0, DEL or C1).
std::optional<std::size_t> printableLength(std::string_view text);

// A statistic name: 1 to 64 of A-Z, a-z, 0-9, '_', '-' and '.'.
bool isStatisticName(std::string_view name);

// An absolute http or https URL with a host and no blanks or control
// characters, at most 512 bytes.
bool isWebUrl(std::string_view url);

// A plausible e-mail address: one '@', something before it, a dotted domain
// after it, no blanks or control characters, at most 254 bytes.
bool isEmailAddress(std::string_view email);

}  // namespace scopa::services
