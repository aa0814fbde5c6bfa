/*
 * Builds, measures and shortens player names in UTF-8 characters, so that a cut does not split a
 * letter of several bytes. Social profile fields become a short name and a display name, and the
 * last two functions add the player id for the service and strip such endings for lists.
 */
#include "profile/profile_names.h"

namespace scopa {
namespace {

// The lead byte alone gives the length: 0xc3, which starts "é", means two bytes.
std::size_t characterBytes(unsigned char lead) {
    if (lead >= 0xf0) return 4;
    if (lead >= 0xe0) return 3;
    if (lead >= 0xc0) return 2;
    return 1;
}

std::optional<std::string> field(const nlohmann::json& fields, const char* name) {
    const auto it = fields.find(name);
    if (it == fields.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

}  // namespace

std::string cutToCharacters(std::string_view text, std::size_t characters) {
    std::size_t at = 0;
    for (std::size_t n = 0; n < characters && at < text.size(); ++n) at += characterBytes(static_cast<unsigned char>(text[at]));
    // A sequence broken off at the end can push the position past the text, hence the limit.
    return std::string(text.substr(0, std::min(at, text.size())));
}

std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); at += characterBytes(static_cast<unsigned char>(text[at]))) ++count;
    return count;
}

std::string firstCharacter(std::string_view text) { return cutToCharacters(text, 1); }

SocialNames buildSocialNames(const nlohmann::json& fields) {
    SocialNames names;
    if (const auto first = field(fields, "first_name")) {
        names.shortName = *first;
        // 23 characters leave room for the space and initial within 25.
        names.displayName = cutToCharacters(*first, 23);
    }
    names.userId = field(fields, "id");
    // "Mario" and "Rossi" give "MarioR" and "Mario R".
    if (const auto last = field(fields, "last_name")) {
        const std::string letter = firstCharacter(*last);
        if (names.shortName) *names.shortName += letter;
        names.displayName += " " + letter;
    }
    names.displayName = cutToCharacters(names.displayName, 25);
    if (names.shortName) names.shortName = cutToCharacters(*names.shortName, 15);
    return names;
}

std::string silentLoginDisplayName(std::string_view name, std::string_view playerId) {
    const std::size_t idLength = characterCount(playerId) + 1;
    // The comparison keeps the unsigned subtraction from wrapping when the id alone fills the
    // limit.
    const std::size_t room = kMaxServiceDisplayName > idLength ? kMaxServiceDisplayName - idLength : 0;
    return cutToCharacters(name, room) + "_" + std::string(playerId);
}

std::string topListName(const std::optional<std::string>& displayName, const std::string& playerId) {
    if (!displayName) return playerId;
    // Without an underscore, find returns npos and the whole name is kept.
    return displayName->substr(0, displayName->find('_'));
}

}  // namespace scopa
