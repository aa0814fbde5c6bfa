// Unpacking downloaded archives: what a well-made archive leaves, and every
// kind of hostile or broken archive refused before it can write outside the
// folder, through a link, or past the bounds.

#include "engine/zip_extract.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scratch_folder.h"
#include "support/zip_builder.h"

namespace engine {
namespace {

using scopa::testing::declareSize;
using scopa::testing::patchBytes;
using scopa::testing::readBytes;
using scopa::testing::unixEntry;
using scopa::testing::writeBytes;
using scopa::testing::writeZip;
using scopa::testing::ZipEntry;

class ZipExtractTest : public ::testing::Test {
protected:
    ZipExtractTest() { std::filesystem::create_directories(into()); }

    std::filesystem::path archive() const { return folder.path() / "a.zip"; }
    std::filesystem::path into() const { return folder.path() / "into"; }
    ZipExtraction extract(const ZipLimits& limits = {}) { return extractZipSafely(archive(), into(), limits, false); }
    // Everything below the scratch folder but the archive and the target folder itself.
    std::vector<std::string> written() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path())) {
            if (entry.path() != archive() && entry.path() != into()) found.push_back(entry.path().lexically_relative(folder.path()).string());
        }
        return found;
    }

    engine::testing::ScratchFolder folder;
};

TEST_F(ZipExtractTest, AWellMadeArchiveUnpacksWithItsFoldersAndNoExecutableBits) {
    writeZip(archive(), {{"uno.png", "1111"},
                         {"cartella/", ""},
                         {"cartella/due.txt", "22"},
                         {"./tre.png", "3"},
                         unixEntry("eseguibile", "#!/bin/sh\n", S_IFREG | 0755)});
    const ZipExtraction result = extract();
    ASSERT_TRUE(result.ok()) << describe(result.refusal) << " " << result.detail;
    EXPECT_EQ(result.filesWritten, 4);
    EXPECT_EQ(result.bytesWritten, 4u + 2u + 1u + 10u);
    EXPECT_EQ(readBytes(into() / "cartella" / "due.txt"), "22");
    EXPECT_EQ(readBytes(into() / "tre.png"), "3");
    const auto perms = std::filesystem::status(into() / "eseguibile").permissions();
    EXPECT_EQ(perms & std::filesystem::perms::owner_exec, std::filesystem::perms::none);
}

struct Hostile {
    const char* label;
    ZipEntry entry;
    ZipRefusal refusal;
};

class HostileEntryTest : public ZipExtractTest, public ::testing::WithParamInterface<Hostile> {};

// The bad entry comes after 41 good ones: nothing at all may be written.
TEST_P(HostileEntryTest, IsRefusedBeforeAnythingIsWritten) {
    std::vector<ZipEntry> entries;
    for (int i = 0; i < 41; ++i) entries.push_back({"carta" + std::to_string(i) + ".png", "png"});
    entries.push_back(GetParam().entry);
    writeZip(archive(), entries);
    const ZipExtraction result = extract();
    EXPECT_EQ(result.refusal, GetParam().refusal) << describe(result.refusal);
    EXPECT_EQ(result.entry, 41u);
    EXPECT_EQ(result.entryName, GetParam().entry.name);
    EXPECT_EQ(result.filesWritten, 0);
    EXPECT_TRUE(written().empty()) << written().front();
}

INSTANTIATE_TEST_SUITE_P(
    Names, HostileEntryTest,
    ::testing::Values(Hostile{"absolute", {"/tmp/scopa-evil.png", "x"}, ZipRefusal::AbsoluteName},
                      Hostile{"climbs", {"../evil.png", "x"}, ZipRefusal::ClimbsOut},
                      Hostile{"climbsLater", {"a/b/../../../evil.png", "x"}, ZipRefusal::ClimbsOut},
                      Hostile{"backslash", {"..\\evil.png", "x"}, ZipRefusal::Backslash},
                      Hostile{"drive", {"C:evil.png", "x"}, ZipRefusal::DriveLetter},
                      Hostile{"onlyDots", {"./", ""}, ZipRefusal::EmptyName},
                      Hostile{"link", unixEntry("link.png", "/etc/passwd", S_IFLNK | 0777), ZipRefusal::Link},
                      Hostile{"device", unixEntry("tty", "", S_IFCHR | 0666), ZipRefusal::Device},
                      Hostile{"pipe", unixEntry("pipe", "", S_IFIFO | 0666), ZipRefusal::Device},
                      Hostile{"sameFileAgain", {"./carta0.png", "not the picture"}, ZipRefusal::DuplicateName},
                      Hostile{"sameFileInAnotherSpelling", {".//carta40.png", "x"}, ZipRefusal::DuplicateName}),
    [](const ::testing::TestParamInfo<Hostile>& param) { return std::string(param.param.label); });

TEST_F(ZipExtractTest, ANulInANameIsRefusedThoughTheLibraryShowsABlank) {
    writeZip(archive(), {{"buona.png", "x"}, {"evilX../../x.png", "x"}});
    patchBytes(archive(), "evilX", std::string("evil\0", 5));
    const ZipExtraction result = extract();
    EXPECT_EQ(result.refusal, ZipRefusal::NulInName);
    EXPECT_EQ(result.entry, 1u);
    EXPECT_TRUE(written().empty());
}

TEST_F(ZipExtractTest, ABombIsStoppedByWhatItDeclaresAndByWhatItUnpacks) {
    const std::string big((16u << 20) + 1, '\0');
    writeZip(archive(), {{"bomba.png", big}});
    ZipExtraction result = extract();
    EXPECT_EQ(result.refusal, ZipRefusal::EntryTooLarge);
    EXPECT_TRUE(written().empty());

    // The same bomb declaring a kilobyte: unpacking stops just past it.
    declareSize(archive(), "bomba.png", 1024);
    result = extract();
    EXPECT_EQ(result.refusal, ZipRefusal::LongerThanDeclared);
    EXPECT_LE(result.bytesWritten, 64u * 1024 + 1024);
    EXPECT_LE(std::filesystem::file_size(into() / "bomba.png"), 1024u);

    // Entries each within the bound, together beyond it.
    const std::string part(8u << 20, 'a');
    writeZip(archive(), {{"a", part}, {"b", part}, {"c", part}});
    result = extract({.maxEntries = 256, .maxEntryBytes = 16u << 20, .maxTotalBytes = 20u << 20});
    EXPECT_EQ(result.refusal, ZipRefusal::TotalTooLarge);
    EXPECT_EQ(result.entry, 2u);
}

TEST_F(ZipExtractTest, TooManyEntriesAreRefusedFromTheEndRecord) {
    std::vector<ZipEntry> entries;
    for (int i = 0; i < 257; ++i) entries.push_back({std::to_string(i), ""});
    writeZip(archive(), entries);
    EXPECT_EQ(extract().refusal, ZipRefusal::TooManyEntries);
    entries.pop_back();
    writeZip(archive(), entries);
    EXPECT_TRUE(extract().ok());
}

TEST_F(ZipExtractTest, TruncatedCorruptedAndForeignFilesAreDamaged) {
    writeZip(archive(), {{"uno.png", std::string(5000, 'u')}, {"due.png", "due"}});
    const std::string whole = readBytes(archive());
    for (const std::size_t keep : {whole.size() - 10, whole.size() / 2, std::size_t{30}, std::size_t{0}}) {
        writeBytes(archive(), whole.substr(0, keep));
        EXPECT_EQ(extract().refusal, ZipRefusal::Damaged) << keep << " bytes kept";
    }
    writeBytes(archive(), "not a zip archive at all, just text");
    EXPECT_EQ(extract().refusal, ZipRefusal::Damaged);
    // One byte of the stored content changed: the checksum no longer holds.
    writeZip(archive(), {{"uno.png", "abcdefgh"}});
    const ZipExtraction good = extract();
    ASSERT_TRUE(good.ok());
    std::string bytes = readBytes(archive());
    bytes[30 + 7] ^= 0x5a;  // inside the deflated data, past the local header and its name
    writeBytes(archive(), bytes);
    EXPECT_EQ(extract().refusal, ZipRefusal::Damaged);
}

TEST_F(ZipExtractTest, NothingIsWrittenThroughALinkOrOverAFile) {
    const std::filesystem::path outside = folder.path() / "outside";
    std::filesystem::create_directories(outside);
    std::filesystem::create_directory_symlink(outside, into() / "dentro");
    writeZip(archive(), {{"dentro/evil.png", "x"}});
    EXPECT_EQ(extract().refusal, ZipRefusal::ThroughLink);
    std::filesystem::create_symlink(outside / "target.png", into() / "carta.png");
    writeZip(archive(), {{"carta.png", "x"}});
    EXPECT_EQ(extract().refusal, ZipRefusal::ThroughLink);
    EXPECT_TRUE(std::filesystem::is_empty(outside));
    // A file, then a folder of the same name.
    writeZip(archive(), {{"uno", "x"}, {"uno/due.png", "y"}});
    EXPECT_EQ(extract().refusal, ZipRefusal::ThroughLink);
}

}  // namespace
}  // namespace engine
