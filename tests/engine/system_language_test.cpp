/*
 * Checks how a locale name is turned into a SystemLanguage, first from a string passed in
 * directly, then from the process environment. The table drives languageFromLocale on its own. The
 * fixture writes the three locale variables through a ScopedEnvironment before each
 * languageFromEnvironment call, so the result depends on what the test set and not on the machine
 * it runs on.
 */
#include "engine/system_language.h"

#include <gtest/gtest.h>

#include "engine/scoped_environment.h"

namespace engine {
namespace {

struct LocaleCase {
    const char* locale;
    SystemLanguage language;
};

class LanguageFromLocaleTest : public ::testing::TestWithParam<LocaleCase> {};

TEST_P(LanguageFromLocaleTest, ReadsTheLanguagePart) {
    EXPECT_EQ(languageFromLocale(GetParam().locale), GetParam().language) << GetParam().locale;
}

// The cut-off may be '_', '-', '.' or '@', or the end of the name. Empty, "C" and "POSIX" mean
// English, while a real language outside the set, such as "pt", gives Unknown. "ita_IT" is there
// to show that "it" has to match the whole language part, not just its start.
INSTANTIATE_TEST_SUITE_P(
    Locales, LanguageFromLocaleTest,
    ::testing::Values(LocaleCase{"it_IT.UTF-8", SystemLanguage::Italian},
                      LocaleCase{"it_CH", SystemLanguage::Italian},
                      LocaleCase{"it", SystemLanguage::Italian},
                      LocaleCase{"en_US.UTF-8", SystemLanguage::English},
                      LocaleCase{"en-GB", SystemLanguage::English},
                      LocaleCase{"fr_FR@euro", SystemLanguage::French},
                      LocaleCase{"de_DE.ISO-8859-1", SystemLanguage::German},
                      LocaleCase{"es_ES.UTF-8", SystemLanguage::Spanish},
                      LocaleCase{"", SystemLanguage::English},
                      LocaleCase{"C", SystemLanguage::English},
                      LocaleCase{"C.UTF-8", SystemLanguage::English},
                      LocaleCase{"POSIX", SystemLanguage::English},
                      LocaleCase{"pt_BR.UTF-8", SystemLanguage::Unknown},
                      LocaleCase{"ita_IT", SystemLanguage::Unknown}));

class LanguageFromEnvironmentTest : public ::testing::Test {
protected:
    void setLocale(const char* all, const char* messages, const char* lang) {
        // Null becomes nullopt while "" stays a value, so a test can tell a missing variable from
        // an empty one.
        const auto value = [](const char* text) {
            return text ? std::optional<std::string>(text) : std::nullopt;
        };
        environment.set("LC_ALL", value(all));
        environment.set("LC_MESSAGES", value(messages));
        environment.set("LANG", value(lang));
    }
    testing::ScopedEnvironment environment;
};

TEST_F(LanguageFromEnvironmentTest, FirstSetNonEmptyVariableDecides) {
    setLocale("de_DE", "fr_FR", "it_IT");
    EXPECT_EQ(languageFromEnvironment(), SystemLanguage::German);
    setLocale(nullptr, "fr_FR", "it_IT");
    EXPECT_EQ(languageFromEnvironment(), SystemLanguage::French);
    // Empty counts the same as missing: LC_ALL and LC_MESSAGES are passed over and LANG decides.
    setLocale("", "", "it_IT.UTF-8");
    EXPECT_EQ(languageFromEnvironment(), SystemLanguage::Italian);
}

TEST_F(LanguageFromEnvironmentTest, NoLocaleAtAllIsEnglish) {
    setLocale(nullptr, nullptr, nullptr);
    EXPECT_EQ(languageFromEnvironment(), SystemLanguage::English);
}

}  // namespace
}  // namespace engine
