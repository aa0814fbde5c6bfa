#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace scopa {

// The first `characters` characters of UTF-8 text (whole code points).
std::string cutToCharacters(std::string_view text, std::size_t characters);
// The characters (code points) of UTF-8 text.
std::size_t characterCount(std::string_view text);
// The first character of UTF-8 text, or nothing for empty text.
std::string firstCharacter(std::string_view text);

// The names the game builds from a social profile's fields.
struct SocialNames {
    std::optional<std::string> shortName;  // none when the profile has no first name
    std::string displayName;
    std::optional<std::string> userId;  // the profile's "id", for the picture address
};

// Display name: the first name cut to 23 characters, a blank and the first
// letter of the last name, cut to 25 (ending in a blank for an empty last
// name). Short name: the whole first name and the letter, no blank, cut to
// 15. Fields that are absent add nothing.
SocialNames buildSocialNames(const nlohmann::json& fields);

// The player services take display names of at most this many characters.
inline constexpr std::size_t kMaxServiceDisplayName = 25;

// The display name a silent login gives a player who has none at the
// service: the name, "_" and the service player id, the name cut first so
// that the whole keeps within kMaxServiceDisplayName (8 characters before a
// 16-digit id, as many as the login's own fallback takes of the user name).
std::string silentLoginDisplayName(std::string_view name, std::string_view playerId);

// A name shown in a top list: the part of a display name before its first
// "_", or the service player id for an entry without a display name.
std::string topListName(const std::optional<std::string>& displayName, const std::string& playerId);

}  // namespace scopa
