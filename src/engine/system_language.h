#pragma once

#include <string_view>

namespace engine {

// Only the languages the game has a reason to tell apart; every other one is
// Unknown and gets the game's default texts.
enum class SystemLanguage { Italian, English, French, German, Spanish, Unknown };

const char* toString(SystemLanguage language);

// Reads a POSIX locale name such as "it_IT.UTF-8", "de_CH@euro" or "fr".
// The "C" and "POSIX" locales, and no locale at all, are English: that is the
// language their messages are in.
SystemLanguage languageFromLocale(std::string_view locale);

// The language of the messages category, looked up the way the C library
// does: the first set and non-empty one of LC_ALL, LC_MESSAGES and LANG.
SystemLanguage languageFromEnvironment();

}  // namespace engine
