/*
 * Maps POSIX-style locale names to SystemLanguage values, and those values to English names.
 * languageFromEnvironment takes the first variable that is set and not empty and passes it to
 * languageFromLocale, which cuts off everything after the language code and looks up what remains.
 */
#include "engine/system_language.h"

#include <array>
#include <cstdlib>
#include <utility>

namespace engine {

const char* toString(SystemLanguage language) {
    switch (language) {
        case SystemLanguage::Italian: return "Italian";
        case SystemLanguage::English: return "English";
        case SystemLanguage::French: return "French";
        case SystemLanguage::German: return "German";
        case SystemLanguage::Spanish: return "Spanish";
        case SystemLanguage::Unknown: return "Unknown";
    }
    return "?";
}

SystemLanguage languageFromLocale(std::string_view locale) {
    if (locale.empty() || locale == "C" || locale == "POSIX" || locale.starts_with("C.")) {
        return SystemLanguage::English;
    }
    // language[_territory][.codeset][@modifier]; only the language matters.
    const std::string_view code = locale.substr(0, locale.find_first_of("_-.@"));
    static constexpr std::array<std::pair<std::string_view, SystemLanguage>, 5> kCodes{{
        {"it", SystemLanguage::Italian},
        {"en", SystemLanguage::English},
        {"fr", SystemLanguage::French},
        {"de", SystemLanguage::German},
        {"es", SystemLanguage::Spanish},
    }};
    for (const auto& [known, language] : kCodes) {
        // The match is exact and case-sensitive: "de_AT.UTF-8" is cut to "de" and gives German,
        // while "DE" gives Unknown.
        if (code == known) return language;
    }
    return SystemLanguage::Unknown;
}

SystemLanguage languageFromEnvironment() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // A locale with an unlisted language ends the search too; later variables are consulted
        // only when the earlier ones are unset or empty.
        if (value && *value) return languageFromLocale(value);
    }
    return languageFromLocale("");
}

}  // namespace engine
