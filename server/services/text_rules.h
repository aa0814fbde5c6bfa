#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace scopa::services {

// The number of characters (code points) in `text`, or none when it is not
// valid UTF-8 (overlong forms and surrogates included) or holds a control
// character (C0, DEL or C1).
std::optional<std::size_t> printableLength(std::string_view text);

// A name people read beside others (a display name, a first or last name),
// as it is kept: in NFC, so that the same letters typed two ways are one
// name; refused when it can show something else than it says.
struct CheckedName {
    std::string text;            // NFC
    std::size_t characters = 0;  // code points of `text`
    // Why it is refused, to follow the field's name in a message ("holds a
    // control character"); null for a name that is fine.
    const char* refusal = nullptr;
};
// Refused: text that is not UTF-8 or holds a control character; a format
// character (bidirectional controls, zero-width spaces and joiners and the
// like: they reorder or hide what is shown); more than two combining marks
// on one letter (stacked accents that run over the rows around).
CheckedName checkName(std::string_view name);

// The form in which two e-mail addresses are compared and kept: NFKC with
// case folding (Unicode's NFKC_Casefold), so that a full-width or
// upper-case letter is the letter itself. None for text that is not UTF-8
// or holds a control character.
std::optional<std::string> emailKey(std::string_view email);

// A statistic name: 1 to 64 of A-Z, a-z, 0-9, '_', '-' and '.'.
bool isStatisticName(std::string_view name);

// An absolute http or https URL with a host and no blanks or control
// characters, at most 512 bytes.
bool isWebUrl(std::string_view url);

// A plausible e-mail address: one '@', something before it, a dotted domain
// after it, no blanks or control characters, at most 254 bytes.
bool isEmailAddress(std::string_view email);

}  // namespace scopa::services
