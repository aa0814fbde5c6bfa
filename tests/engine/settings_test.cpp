/*
 * Checks how settings are assembled from four layers: a defaults file, the player's file,
 * environment variables and a list of overrides, with later layers replacing values from earlier
 * ones. The fixture writes the defaults into a scratch folder and clears both variables; load()
 * then reads the layers afresh, so a test can change a file or variable between calls. The
 * defaults also decide which keys exist and what type a value must have. Bad input goes through
 * problemLoading(), which turns a SettingsError into text to search.
 */
#include "engine/settings.h"

#include <fstream>

#include <gtest/gtest.h>

#include "engine/scoped_environment.h"
#include "engine/scratch_folder.h"

namespace engine::testing {
namespace {

class SettingsTest : public ::testing::Test {
protected:
    // Clearing both variables keeps values from the developer's own shell from overriding the
    // files under test.
    SettingsTest() {
        write(defaults, R"({"rooms": "", "services": "", "keepAliveSeconds": 10, "verbose": false})");
        environment.set("SCOPA_SERVER", std::nullopt);
        environment.set("SCOPA_SERVICES", std::nullopt);
    }

    // The temporary stream closes at the end of its statement, so the text is written out before
    // load() reads it. Opening truncates, so a second write replaces the whole file.
    static void write(const std::filesystem::path& file, const std::string& text) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    Settings load(std::vector<std::string> overrides = {}) {
        return Settings::load({defaults, user, Settings::standardEnvironment(), std::move(overrides)});
    }
    // Only SettingsError is caught here; an exception of another type escapes and fails the test.
    std::string problemLoading(std::vector<std::string> overrides = {}) {
        try {
            load(std::move(overrides));
        } catch (const SettingsError& error) {
            return error.what();
        }
        return "";
    }

    ScratchFolder folder;
    ScopedEnvironment environment;
    std::filesystem::path defaults = folder.path() / "assets" / "settings.json";
    // Just a path: the file does not exist until a test writes it.
    std::filesystem::path user = folder.path() / "config" / "scopa" / "settings.json";
};

TEST_F(SettingsTest, EachLayerOverridesTheOneBefore) {
    EXPECT_EQ(load().getString("rooms"), "");
    EXPECT_EQ(load().origin("rooms"), "defaults");
    write(user, R"({"rooms": "file.example:1", "keepAliveSeconds": 4})");
    EXPECT_EQ(load().getString("rooms"), "file.example:1");
    EXPECT_EQ(load().getNumber("keepAliveSeconds"), 4.0);
    environment.set("SCOPA_SERVER", "env.example:2");
    EXPECT_EQ(load().getString("rooms"), "env.example:2");
    EXPECT_EQ(load().origin("rooms"), "SCOPA_SERVER");
    // Overrides apply in list order, so second:4 replaces first:3, and both outrank env.example:2,
    // which is still set. The text true is read as a flag because the default is one.
    const Settings last = load({"rooms=first:3", "rooms=second:4", "verbose=true"});
    EXPECT_EQ(last.getString("rooms"), "second:4");
    EXPECT_EQ(last.origin("rooms"), "--set");
    EXPECT_TRUE(last.getBool("verbose"));
}

TEST_F(SettingsTest, AnEmptyVariableCountsAsUnsetAndAMissingUserFileIsFine) {
    environment.set("SCOPA_SERVER", "");
    environment.set("SCOPA_SERVICES", "services.example:8080");
    const Settings settings = load();
    EXPECT_EQ(settings.getString("rooms"), "");
    EXPECT_EQ(settings.getString("services"), "services.example:8080");
}

TEST_F(SettingsTest, AVariableForASettingTheDefaultsLackIsSkipped) {
    // Replaces the fixture's defaults, so services is no longer a known key and the variable must
    // not create it.
    write(defaults, R"({"rooms": ""})");
    environment.set("SCOPA_SERVICES", "services.example:8080");
    EXPECT_FALSE(load().has("services"));
}

TEST_F(SettingsTest, AnUnknownKeyInThePlayersFileIsKeptAsideWithAWarning) {
    // The unknown key costs one warning and rooms from the same file still applies, whereas an
    // unknown key in an override is an error.
    write(user, R"({"fromALaterVersion": 1, "rooms": "a:1"})");
    const Settings settings = load();
    EXPECT_EQ(settings.getString("rooms"), "a:1");
    ASSERT_EQ(settings.warnings().size(), 1u);
    EXPECT_NE(settings.warnings()[0].find("fromALaterVersion"), std::string::npos);
}

struct BadCase {
    const char* name;
    const char* userFile;  // null: none
    std::vector<std::string> overrides;
    // A fragment to look for in the message, not the whole text.
    const char* problem;
};

class BadSettings : public SettingsTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadSettings, AreRefusedNamingTheSettingAndWhereItCameFrom) {
    if (GetParam().userFile) write(user, GetParam().userFile);
    const std::string problem = problemLoading(GetParam().overrides);
    EXPECT_NE(problem.find(GetParam().problem), std::string::npos) << problem;
}

// The first four cases fail in an override, the last two in the player's file. In fileWrongType
// the text "ten" is valid JSON but clashes with the number 10 in the defaults.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadSettings,
    ::testing::Values(BadCase{"unknownKey", nullptr, {"colour=red"}, "no setting 'colour' (settings: keepAliveSeconds, rooms"},
                      BadCase{"noEquals", nullptr, {"rooms"}, "expected KEY=VALUE"},
                      BadCase{"notANumber", nullptr, {"keepAliveSeconds=ten"}, "must be a number, not 'ten'"},
                      BadCase{"notAFlag", nullptr, {"verbose=yes"}, "must be true or false"},
                      BadCase{"fileNotJson", "{rooms", {}, "is not a JSON object"},
                      BadCase{"fileWrongType", R"({"keepAliveSeconds": "ten"})", {}, "must be a number"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(SettingsTest, MissingOrBrokenDefaultsAreAnError) {
    std::filesystem::remove(defaults);
    EXPECT_NE(problemLoading().find("cannot read the settings file"), std::string::npos);
    // write() brings the removed file back, this time readable but with a list as a value.
    write(defaults, R"({"rooms": [1, 2]})");
    EXPECT_NE(problemLoading().find("is not text, a number or true/false"), std::string::npos);
}

}  // namespace
}  // namespace engine::testing
