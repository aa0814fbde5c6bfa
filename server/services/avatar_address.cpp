/*
 * Writes the public address of a user's picture and recognises such an address when it comes back.
 * Both directions share one path builder and one table of type names, so what
 * appendPublicPictureAddress writes for a type in the table, publicPictureIn reads back as the
 * same type.
 */
#include "avatar_address.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace scopa::services {
namespace {

struct TypeName {
    AvatarPicture picture;
    std::string_view name;
};
// AvatarPicture::None has no entry, so no word maps to it and its name comes out empty.
constexpr std::array<TypeName, 4> kTypes{{
    {AvatarPicture::Small, "small"},
    {AvatarPicture::Normal, "normal"},
    {AvatarPicture::Large, "large"},
    {AvatarPicture::Square, "square"},
}};

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters of b as a has. Only
    // ASCII letters are folded, whatever the locale.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

void appendPicturePath(std::string& out, std::uint64_t userId) {
    // The largest 64-bit id has 20 digits, so to_chars always fits; it writes no terminator, hence
    // the append by range.
    char digits[20];
    const auto end = std::to_chars(digits, digits + sizeof digits, userId).ptr;
    out += "/social/";
    out.append(digits, end);
    out += "/picture";
}

}  // namespace

std::optional<AvatarPicture> pictureTypeNamed(std::string_view type) {
    for (const TypeName& entry : kTypes) {
        if (entry.name == type) return entry.picture;
    }
    return std::nullopt;
}

std::string_view pictureTypeName(AvatarPicture picture) {
    for (const TypeName& entry : kTypes) {
        if (entry.picture == picture) return entry.name;
    }
    return {};
}

void appendPublicPictureAddress(std::string& out, std::string_view base, std::uint64_t userId, AvatarPicture picture) {
    if (picture == AvatarPicture::None) return;
    out += base;
    appendPicturePath(out, userId);
    out += "?type=";
    out += pictureTypeName(picture);
}

// Past the base the match is exact and case-sensitive. For user 42, BASE/social/42/picture gives
// Normal and ?type=large gives Large, but ?type=LARGE or a further parameter gives none.
std::optional<AvatarPicture> publicPictureIn(std::string_view url, std::string_view base, std::uint64_t userId) {
    if (url.size() < base.size() || !sameIgnoringCase(url.substr(0, base.size()), base)) return std::nullopt;
    std::string path;
    appendPicturePath(path, userId);
    const std::string_view rest = url.substr(base.size());
    if (rest == path) return AvatarPicture::Normal;
    const std::string prefix = path + "?type=";
    if (!rest.starts_with(prefix)) return std::nullopt;
    return pictureTypeNamed(rest.substr(prefix.size()));
}

}  // namespace scopa::services
