/*
 * Checks where a device keeps its data and finds its assets, given options and environment
 * variables, and how paths are joined. The data folder is worked out and created when
 * persistentDataPath() is called, not when Files is constructed, and several tests depend on that
 * order. The fixture supplies a scratch folder and environment changes that last for one test.
 */
#include "engine/files.h"

#include <fstream>

#include <gtest/gtest.h>

#include "engine/scoped_environment.h"
#include "engine/scratch_folder.h"

namespace engine {
namespace {

class FilesTest : public ::testing::Test {
protected:
    testing::ScratchFolder folder;
    testing::ScopedEnvironment environment;
    Log log{"files-test"};
};

TEST_F(FilesTest, GivenDataFolderIsCreatedOnFirstUseOnly) {
    const auto dataDir = folder.path() / "device" / "data";
    Files files({.dataDir = dataDir}, log);
    // Constructing Files must leave the disk alone; the call below creates the folder together
    // with its missing parent, "device".
    EXPECT_FALSE(std::filesystem::exists(dataDir));

    EXPECT_EQ(files.persistentDataPath(), dataDir);
    EXPECT_TRUE(std::filesystem::is_directory(dataDir));
}

TEST_F(FilesTest, DataFolderFollowsXdgDataHomeAndProfile) {
    environment.set("XDG_DATA_HOME", (folder.path() / "xdg").string());
    // HOME is set as well, to show that XDG_DATA_HOME wins when both are usable.
    environment.set("HOME", (folder.path() / "home").string());
    Files files({.profile = "guest"}, log);
    EXPECT_EQ(files.persistentDataPath(), folder.path() / "xdg" / "scopa" / "guest");
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "xdg" / "scopa" / "guest"));
}

TEST_F(FilesTest, DataFolderFallsBackToHomeWhenXdgDataHomeIsUnsetOrRelative) {
    environment.set("HOME", (folder.path() / "home").string());
    // An unset variable and a relative path are treated alike, as the XDG rules ask for absolute
    // paths. Without a profile the folder is named "default".
    for (const std::optional<std::string>& xdg : {std::optional<std::string>(), std::optional<std::string>("rel/dir")}) {
        environment.set("XDG_DATA_HOME", xdg);
        EXPECT_EQ(Files({}, log).persistentDataPath(),
                  folder.path() / "home" / ".local" / "share" / "scopa" / "default")
            << "XDG_DATA_HOME=" << xdg.value_or("(unset)");
    }
}

TEST_F(FilesTest, TwoProfilesGetTwoFolders) {
    environment.set("XDG_DATA_HOME", folder.path().string());
    Files master({.profile = "master"}, log);
    Files guest({.profile = "guest"}, log);
    EXPECT_NE(master.persistentDataPath(), guest.persistentDataPath());
}

TEST_F(FilesTest, FolderThatCannotBeCreatedIsLoggedAndRetried) {
    // A regular file stands where the parent folder should be, so creating the folder below it
    // must fail.
    const auto blocker = folder.path() / "blocker";
    std::ofstream(blocker) << "a file where a folder should be";
    Files files({.dataDir = blocker / "data"}, log);

    // The path is returned even on failure, so getting one does not prove that the folder exists.
    EXPECT_EQ(files.persistentDataPath(), blocker / "data");
    EXPECT_TRUE(log.contains("cannot create data folder"));

    std::filesystem::remove(blocker);
    // Called only for its effect: the earlier failure is not remembered, so with the blocker gone
    // this call creates the folder.
    files.persistentDataPath();
    EXPECT_TRUE(std::filesystem::is_directory(blocker / "data"));
}

TEST_F(FilesTest, AssetsFolderPrefersOptionThenEnvironmentThenBuiltInDefault) {
    environment.set("SCOPA_ASSETS", "/from/environment");
    EXPECT_EQ(Files({.assetsDir = "/from/option"}, log).assetsPath(), "/from/option");
    EXPECT_EQ(Files({}, log).assetsPath(), "/from/environment");

    environment.set("SCOPA_ASSETS", std::nullopt);
    // The built-in value depends on the build, so the test asks only that it is not empty and not
    // the removed setting.
    const auto builtIn = Files({}, log).assetsPath();
    EXPECT_FALSE(builtIn.empty());
    EXPECT_NE(builtIn, "/from/environment");
}

struct JoinCase {
    std::filesystem::path base;
    std::filesystem::path part;
    std::filesystem::path joined;
};

class FilesJoinTest : public ::testing::TestWithParam<JoinCase> {};

TEST_P(FilesJoinTest, JoinsBelowTheBase) {
    // A part with a leading slash must still land below the base. The plain path operator / would
    // drop the base, turning "/data" and "/Mazzi" into "/Mazzi" where "/data/Mazzi" is expected.
    EXPECT_EQ(Files::join(GetParam().base, GetParam().part), GetParam().joined);
}

INSTANTIATE_TEST_SUITE_P(Paths, FilesJoinTest,
                         ::testing::Values(JoinCase{"/data", "Mazzi", "/data/Mazzi"},
                                           JoinCase{"/data/", "Mazzi/1.png", "/data/Mazzi/1.png"},
                                           JoinCase{"/data", "/Mazzi", "/data/Mazzi"},
                                           JoinCase{"relative", "file.zip", "relative/file.zip"}));

}  // namespace
}  // namespace engine
