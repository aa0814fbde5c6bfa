/*
 * Tests a typed key-value store kept as one JSON file: values are loaded at first use, changed in
 * memory, and written by save() or when the object is destroyed. Tests share the fixture's folder,
 * path and log. To see what really reached the disk, they open a second Prefs on the same path
 * after the first has saved or gone away. The later tests put damaged files or leftover
 * temporaries in the folder before a Prefs reads, then check what was moved aside, removed or
 * kept.
 */
#include "engine/prefs.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>

#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/scratch_folder.h"

namespace engine {
namespace {

// Reads the raw bytes; a file that cannot be opened gives an empty string, not an error.
std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces existing contents. The stream is a temporary, so it is closed at the end of the
// statement and a Prefs opened next sees the full text.
void writeText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// The directory iterator promises no order, so callers sort the result or use only its size.
std::vector<std::filesystem::path> filesStartingWith(const std::filesystem::path& folder,
                                                     const std::string& prefix) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().starts_with(prefix)) found.push_back(entry.path());
    }
    return found;
}

class PrefsTest : public ::testing::Test {
protected:
    testing::ScratchFolder folder;
    // Built from the folder's path, so the folder must be declared before it.
    std::filesystem::path file = folder.path() / "prefs.json";
    Log log{"prefs-test"};
};

TEST_F(PrefsTest, SavedValuesOfEveryTypeSurviveAReopen) {
    {
        Prefs prefs(file, log);
        prefs.setInt("TotalScore", -1234567);
        prefs.setFloat("Volume", 0.1f);
        // Quotes, a backslash and a non-ASCII letter all have to survive JSON escaping.
        prefs.setString("NomeFittizio", "Nicolò \"il \\ matto\"");
        prefs.setString("SavedBoostTime", "");
        ASSERT_TRUE(prefs.save());
    }
    Prefs reopened(file, log);
    EXPECT_EQ(reopened.getInt("TotalScore"), -1234567);
    // Exact equality is intended: the text in the file must lead back to the same float, even for
    // 0.1, which has no exact binary form.
    EXPECT_EQ(reopened.getFloat("Volume"), 0.1f);
    EXPECT_EQ(reopened.getString("NomeFittizio"), "Nicolò \"il \\ matto\"");
    EXPECT_TRUE(reopened.hasKey("SavedBoostTime"));
    // A stored empty string is different from a missing key, so the default must not appear.
    EXPECT_EQ(reopened.getString("SavedBoostTime", "unset"), "");
}

TEST_F(PrefsTest, FileIsReadableJsonNamingEachType) {
    Prefs prefs(file, log);
    prefs.setInt("AbledAudio", 1);
    prefs.setFloat("Volume", 0.5f);
    prefs.setString("NomeFittizio", "x");
    ASSERT_TRUE(prefs.save());

    // Comparing parsed documents leaves key order and spacing free. 0.5 is exact in float and
    // double alike, so the number compares equal.
    EXPECT_EQ(nlohmann::json::parse(readText(file)),
              nlohmann::json::parse(R"({"AbledAudio":{"int":1},"Volume":{"float":0.5},
                                        "NomeFittizio":{"string":"x"}})"));
}

TEST_F(PrefsTest, ReadingAKeyAsAnotherTypeGivesTheDefault) {
    {
        Prefs prefs(file, log);
        prefs.setInt("Count", 3);
        prefs.setFloat("Whole", 2.0f);  // looks like an integer once written out
        prefs.setString("Name", "7");
        ASSERT_TRUE(prefs.save());
    }
    Prefs reopened(file, log);
    // Nothing is converted between types: the stored integer 3 does not come back as 3.0, nor
    // below does the string "7" come back as 7.
    EXPECT_EQ(reopened.getFloat("Count", -1.5f), -1.5f);
    EXPECT_EQ(reopened.getString("Count", "def"), "def");
    EXPECT_EQ(reopened.getInt("Whole", 9), 9);
    EXPECT_EQ(reopened.getFloat("Whole"), 2.0f);
    EXPECT_EQ(reopened.getInt("Name", 9), 9);
    EXPECT_EQ(reopened.getInt("Missing", 5), 5);
}

TEST_F(PrefsTest, SettingAnotherTypeReplacesTheValue) {
    Prefs prefs(file, log);
    prefs.setInt("Key", 4);
    prefs.setString("Key", "four");
    // A key holds one value together with its type, so the earlier integer is gone and the default
    // is returned.
    EXPECT_EQ(prefs.getInt("Key", -1), -1);
    EXPECT_EQ(prefs.getString("Key"), "four");
}

TEST_F(PrefsTest, DeletionsAreSavedLikeAnyOtherChange) {
    {
        Prefs prefs(file, log);
        prefs.setInt("Keep", 1);
        prefs.setInt("Drop", 2);
        prefs.deleteKey("Drop");
        // Deleting a key that was never set must do no harm to the others.
        prefs.deleteKey("NeverSet");
        EXPECT_TRUE(prefs.hasKey("Keep"));
        EXPECT_FALSE(prefs.hasKey("Drop"));
        ASSERT_TRUE(prefs.save());
    }
    {
        Prefs reopened(file, log);
        EXPECT_EQ(reopened.getInt("Keep"), 1);
        EXPECT_FALSE(reopened.hasKey("Drop"));
        reopened.deleteAll();
        EXPECT_FALSE(reopened.hasKey("Keep"));
        ASSERT_TRUE(reopened.save());
    }
    EXPECT_FALSE(Prefs(file, log).hasKey("Keep"));
}

TEST_F(PrefsTest, WritingBeforeAnyReadKeepsTheStoredKeys) {
    {
        Prefs prefs(file, log);
        prefs.setInt("TotalScore", 40);
        ASSERT_TRUE(prefs.save());
    }
    {
        Prefs prefs(file, log);
        // The first call on this object is a write. It has to bring in the stored keys too, or the
        // save would replace the file with Privacy alone and lose TotalScore.
        prefs.setInt("Privacy", 1);
        ASSERT_TRUE(prefs.save());
    }
    Prefs reopened(file, log);
    EXPECT_EQ(reopened.getInt("TotalScore"), 40);
    EXPECT_EQ(reopened.getInt("Privacy"), 1);
}

TEST_F(PrefsTest, UnsavedChangesAreWrittenWhenThePrefsGoAway) {
    // The temporary dies at the end of this statement, and its destruction writes the file without
    // a call to save().
    Prefs(file, log).setInt("TotalScore", 17);
    EXPECT_EQ(Prefs(file, log).getInt("TotalScore"), 17);
}

TEST_F(PrefsTest, ReadingOnlyNeverCreatesAFile) {
    {
        Prefs prefs(file, log);
        // Asking for a key makes the object look for its file; with nothing changed, destruction
        // must not write one.
        EXPECT_FALSE(prefs.hasKey("TotalScore"));
    }
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(PrefsTest, SaveCreatesMissingFolders) {
    const auto nested = folder.path() / "a" / "b" / "prefs.json";
    Prefs prefs(nested, log);
    prefs.setInt("x", 1);
    ASSERT_TRUE(prefs.save());
    EXPECT_EQ(Prefs(nested, log).getInt("x"), 1);
}

TEST_F(PrefsTest, FailedSaveIsLoggedAndKeepsTheValues) {
    // A regular file where the folder should be defeats even a root user.
    writeText(folder.path() / "not-a-folder", "");
    Prefs prefs(folder.path() / "not-a-folder" / "prefs.json", log);
    prefs.setInt("TotalScore", 99);

    // The parent folder cannot be created because a regular file already has its name.
    EXPECT_FALSE(prefs.save());
    EXPECT_TRUE(log.contains("cannot save"));
    EXPECT_EQ(prefs.getInt("TotalScore"), 99);
}

TEST_F(PrefsTest, NonFiniteFloatIsRefusedAndTheOldValueKept) {
    Prefs prefs(file, log);
    prefs.setFloat("Volume", 0.25f);
    // JSON has no form for NaN or infinity. A null written instead is one of the shapes
    // CorruptPrefsTest expects to be rejected, so one such value would cost the whole file at the
    // next read.
    prefs.setFloat("Volume", std::numeric_limits<float>::quiet_NaN());
    prefs.setFloat("Volume", std::numeric_limits<float>::infinity());
    EXPECT_EQ(prefs.getFloat("Volume"), 0.25f);
    EXPECT_TRUE(log.contains("non-finite"));
}

TEST_F(PrefsTest, FileIsNotReadUntilFirstUse) {
    writeText(file, "garbage");
    { Prefs untouched(file, log); }
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_FALSE(log.contains("moved aside"));
}

TEST_F(PrefsTest, TemporariesOfSavesCutShortAreRemovedAtTheFirstReadAndOnesBeingWrittenAreKept) {
    // Leaves a valid file behind, and does so before the leftovers exist, so this object's own
    // first read cannot remove them.
    Prefs({file}, log).setInt("kept", 1);
    // Left by writers that died mid-save: nobody holds them.
    for (const char* name : {".prefs.json.a1B2c3", ".prefs.json.zzzzzz"}) writeText(folder.path() / name, "{\"half");
    // Another device's save under way holds its temporary locked.
    const auto live = folder.path() / ".prefs.json.LIVE00";
    writeText(live, "{");
    // A flock lock belongs to the open file description, so this separate open conflicts with one
    // made by Prefs even inside the same process. That lets the test play the other writer.
    const int writer = ::open(live.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(writer, LOCK_EX), 0);
    // Not ours at all.
    writeText(folder.path() / ".other.json.abcdef", "{}");
    // Its suffix has three characters, where the temporaries above have six.
    writeText(folder.path() / ".prefs.json.bak", "{}");

    Prefs prefs(file, log);
    // The cleanup happens at this first read; constructing the object does not touch the folder.
    EXPECT_EQ(prefs.getInt("kept", 0), 1);
    std::vector<std::string> left;
    for (const auto& path : filesStartingWith(folder.path(), ".")) left.push_back(path.filename().string());
    // Sorted by byte value, where capitals come before small letters, so LIVE00 precedes bak.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{".other.json.abcdef", ".prefs.json.LIVE00", ".prefs.json.bak"}));
    EXPECT_TRUE(log.contains("removed 2 temporaries of interrupted saves"));
    ::close(writer);
}

TEST_F(PrefsTest, EveryCorruptCopyIsKept) {
    writeText(file, "first garbage");
    // Any query will do: it forces the read that moves the file aside. The second copy needs a
    // name of its own, or it would replace the first.
    Prefs(file, log).hasKey("x");
    writeText(file, "second garbage");
    Prefs(file, log).hasKey("x");
    EXPECT_EQ(filesStartingWith(folder.path(), "prefs.json.corrupt-").size(), 2u);
}

// Adds a string parameter to the fixture: the raw contents of the damaged file.
class CorruptPrefsTest : public PrefsTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(CorruptPrefsTest, FileIsMovedAsideLoggedAndReplacedOnSave) {
    const std::string contents = GetParam();
    writeText(file, contents);

    Prefs prefs(file, log);
    // This first query triggers the load and the move; the ones after it are answered from an
    // empty store.
    EXPECT_FALSE(prefs.hasKey("TotalScore"));
    EXPECT_EQ(prefs.getInt("TotalScore", -1), -1);
    EXPECT_TRUE(log.contains("moved aside"));
    EXPECT_FALSE(std::filesystem::exists(file));
    const auto aside = filesStartingWith(folder.path(), "prefs.json.corrupt-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(readText(aside.front()), contents);

    prefs.setInt("Privacy", 1);
    ASSERT_TRUE(prefs.save());
    // The shared log already contains "moved aside", so only a new one can show that the saved
    // file loads without complaint.
    Log freshLog("fresh");
    EXPECT_EQ(Prefs(file, freshLog).getInt("Privacy"), 1);
    EXPECT_FALSE(freshLog.contains("moved aside"));
}

// Covers text that does not parse, documents that are not objects, and entries whose type tag is
// missing, doubled, unknown or at odds with the value. Numbers must fit too: 4294967296 is 2^32
// and would wrap to 0 in 32 bits, -2147483649 is one below the smallest int, and 1e300 is beyond
// float. The last case shows that one bad entry condemns the file even beside a good one.
INSTANTIATE_TEST_SUITE_P(
    GarbageAndWrongShapes, CorruptPrefsTest,
    ::testing::Values("", "not json at all", R"({"TotalScore":{"int":4)", "[1, 2, 3]", "42",
                      R"({"TotalScore": 40})", R"({"TotalScore":{"int":"40"}})",
                      R"({"TotalScore":{"int":1.5}})", R"({"TotalScore":{"int":4294967296}})",
                      R"({"TotalScore":{"int":-2147483649}})", R"({"Volume":{"float":1e300}})",
                      R"({"Volume":{"float":null}})", R"({"TotalScore":{"int":1,"float":1}})",
                      R"({"TotalScore":{}})", R"({"TotalScore":{"bool":true}})",
                      R"({"Privacy":{"int":1},"TotalScore":{"string":5}})"));

}  // namespace
}  // namespace engine
