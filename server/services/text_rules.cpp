/*
 * Checks and normalises text that people or clients supply. Names and e-mail keys pass through
 * printableLength first, because the ICU conversion behind normalised() expects valid UTF-8; only
 * then are they decomposed, composed or case-folded. The checks for statistic names, URLs and
 * e-mail addresses work on single bytes and use no ICU. Bad input is answered with a refusal, an
 * empty optional or false, while a failure inside ICU throws std::runtime_error.
 */
#include "text_rules.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace scopa::services {
namespace {

bool isControl(std::uint32_t c) { return c < 0x20 || (c >= 0x7f && c <= 0x9f); }

// Bytes from 0x80 up pass, so non-ASCII letters are accepted. The cast matters where char is
// signed: such bytes would be negative there and count as below 0x20.
bool hasBlankOrControl(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x20 || byte == 0x7f;
    });
}

constexpr int kMostMarksOnALetter = 2;

enum class Form { Nfc, Nfd, NfkcCasefold };

// ICU owns the instances and shares them, so the reference must not be deleted.
const icu::Normalizer2& normalizer(Form form) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* instance = form == Form::Nfc   ? icu::Normalizer2::getNFCInstance(status)
                                       : form == Form::Nfd ? icu::Normalizer2::getNFDInstance(status)
                                                           : icu::Normalizer2::getNFKCCasefoldInstance(status);
    if (U_FAILURE(status) || instance == nullptr) throw std::runtime_error(std::string("ICU has no normaliser: ") + u_errorName(status));
    return *instance;
}

// `text` must be valid UTF-8.
icu::UnicodeString normalised(std::string_view text, Form form) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString source = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    icu::UnicodeString out = normalizer(form).normalize(source, status);
    if (U_FAILURE(status)) throw std::runtime_error(std::string("ICU cannot normalise: ") + u_errorName(status));
    return out;
}

template <class Visit>
void forEachCodePoint(const icu::UnicodeString& text, Visit visit) {
    for (int32_t i = 0; i < text.length();) {
        const UChar32 c = text.char32At(i);
        visit(c);
        // Characters beyond U+FFFF take two UTF-16 units, so a step of one would visit their
        // second half again.
        i += U16_LENGTH(c);
    }
}

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace

CheckedName checkName(std::string_view name) {
    CheckedName checked;
    if (!printableLength(name)) {
        checked.refusal = "must be UTF-8 text without control characters";
        return checked;
    }
    // Marks are counted on the decomposed form, where each accent is one.
    int marks = 0;
    bool format = false;
    forEachCodePoint(normalised(name, Form::Nfd), [&](UChar32 c) {
        if (u_charType(c) == U_FORMAT_CHAR) format = true;
        // Counts marks in a row, and any other character resets the count. An "e" with an acute
        // accent decomposes to a letter and one mark, giving 0 then 1; a third mark in succession
        // sets the refusal.
        marks = (U_GET_GC_MASK(c) & U_GC_M_MASK) != 0 ? marks + 1 : 0;
        if (marks > kMostMarksOnALetter) checked.refusal = "must not stack more than two combining marks on one letter";
    });
    // Runs after the loop, so this reason replaces the one about marks when both apply.
    if (format) checked.refusal = "must not hold bidirectional controls, zero-width or other invisible format characters";
    // Composed from the original name and filled in even when the name is refused; only the early
    // return above leaves the text empty.
    const icu::UnicodeString composed = normalised(name, Form::Nfc);
    checked.text = utf8(composed);
    checked.characters = static_cast<std::size_t>(composed.countChar32());
    return checked;
}

std::optional<std::string> emailKey(std::string_view email) {
    if (!printableLength(email)) return std::nullopt;
    return utf8(normalised(email, Form::NfkcCasefold));
}

std::optional<std::size_t> printableLength(std::string_view text) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++characters) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        std::uint32_t code = 0;
        if (lead < 0x80) {
            code = lead;
        } else if (lead >= 0xc2 && lead <= 0xdf) {
            extra = 1;
            code = lead & 0x1f;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            extra = 2;
            code = lead & 0x0f;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            extra = 3;
            code = lead & 0x07;
        } else {
            return std::nullopt;
        }
        // The last byte needed is at i + extra. For 0xC3 at the end of the text, extra is 1 and
        // that index equals the size.
        if (i + static_cast<std::size_t>(extra) >= text.size()) return std::nullopt;  // cut short
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xc0) != 0x80) return std::nullopt;
            // Each continuation byte adds six bits: 0xC3 0xA9 starts as 0x03 and becomes 0xE9.
            code = (code << 6) | (next & 0x3f);
        }
        // Two-byte overlong forms need no test here, since the leads 0xC0 and 0xC1 were already
        // turned away.
        const bool overlong = (extra == 2 && code < 0x800) || (extra == 3 && code < 0x10000);
        if (overlong || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff) || isControl(code)) return std::nullopt;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return characters;
}

bool isStatisticName(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
    });
}

bool isWebUrl(std::string_view url) {
    if (url.size() > 512 || hasBlankOrControl(url)) return false;
    std::string_view rest;
    if (url.starts_with("https://")) {
        rest = url.substr(8);
    } else if (url.starts_with("http://")) {
        rest = url.substr(7);
    } else {
        return false;
    }
    // Without a path, query or fragment, find_first_of gives npos and the whole rest is the host
    // part, port included. A leading ':' means a port with no host before it.
    const std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
    return !host.empty() && host.find('@') == std::string_view::npos && host.front() != ':';
}

bool isEmailAddress(std::string_view email) {
    if (email.size() > 254 || hasBlankOrControl(email)) return false;
    const auto at = email.find('@');
    if (at == 0 || at == std::string_view::npos || email.find('@', at + 1) != std::string_view::npos) return false;
    const std::string_view domain = email.substr(at + 1);
    const auto dot = domain.find('.');
    // An empty domain has no dot, so the first test fails before back() could be called on it.
    return dot != std::string_view::npos && dot > 0 && domain.back() != '.';
}

}  // namespace scopa::services
