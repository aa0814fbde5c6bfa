// Sponsor videos: the table of promotional videos read as the remote
// configuration gives it, the first start streaming while the next video
// downloads, the starts after playing from storage, a lost download making
// the next start stream, and the tap that opens the promoted app's page
// only once a video has played.

#include "promo/video_sponsor_manager.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "engine/device.h"
#include "engine/scratch_folder.h"
#include "engine/video/test_videos.h"
#include "promo/sponsor_settings.h"
#include "services/services_config.h"
#include "services_server.h"
#include "support/test_device.h"

namespace scopa::testing {
namespace {

using namespace std::chrono_literals;
using engine::testing::TestVideo;

// Creates the missing parent folders and replaces a file that exists. Binary mode keeps line ends
// as given, and the temporary stream closes at the end of the statement, so the text is in the
// file when this returns.
void writeFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Starts of the game on one data folder, each a fresh device, against a
// promotion folder served by a real services server.
class SponsorStarts : public ::testing::Test {
protected:
    // Fills the promotion folder: three videos, the numbers of the allowed rows in Quorvix.json,
    // the name of the table in AllApps.json, and the table itself. Both JSON files hold one quoted
    // string. Tests change these files later to alter what the next start finds.
    SponsorStarts() {
        const auto promo = folder.path() / "promo";
        for (const char* name : {"uno", "due", "tre"}) TestVideo::write(promo / (std::string(name) + ".mp4"), 6, false);
        writeFile(promo / "Quorvix.json", "\"1|2|3\"");
        writeFile(promo / "AllApps.json", "\"sponsor.csv\"");
        writeFile(promo / "sponsor.csv",
                  "Nome,Video,Android,iOS,Lingua\n"
                  "Uno,uno.mp4,https://play.example/uno,https://store.example/uno,ALL\n"
                  "Due,due.mp4,https://play.example/due,https://store.example/due,ALL\n"
                  "Tre,tre.mp4,https://play.example/tre,https://store.example/tre,ALL\n");
        services::ServicesSettings settings;
        settings.host = "127.0.0.1";
        settings.port = 0;
        settings.dataDir = folder.path() / "services";
        settings.promoDir = promo;
        server = std::make_unique<services::ServicesServer>(settings, serverLog);
        server->start();
    }

    // The manager belongs to the device, so its pointer is dead once device is reset. A value
    // needed after that has to be copied out first.
    struct Start {
        std::unique_ptr<engine::Device> device;
        VideoSponsorManager* manager = nullptr;
        bool fromWeb = false;
    };

    // A fresh device on the data folder, its manager started and run until
    // its video is prepared (or failed) and its download has ended.
    Start start(engine::SystemLanguage language = engine::SystemLanguage::Italian, bool wait = true) {
        Start s;
        // The same folder and name for each call keep the starts on one data folder, so that a
        // start finds the preferences and videos left by the one before; the counter sets them
        // apart.
        engine::DeviceOptions options = engine::testing::testDeviceOptions(folder.path(), "sponsor", ++starts);
        options.facts.language = language;
        s.device = std::make_unique<engine::Device>(options);
        ::services::servicesConfig(*s.device).baseUrl = server->baseUrl();
        s.device->statics<SponsorSettings>().defaultStoreUrl = "https://play.example/predefinito";
        // The server address and the default store link are set before the manager exists, so its
        // first frame already finds them.
        s.manager = &s.device->createObject("VideoSponsorManager").addComponent<VideoSponsorManager>();
        s.device->step(0.02);
        // Read right after the first frame, so it records how the start began, whatever the
        // manager does later.
        s.fromWeb = s.manager->isLoadFromWeb;
        if (wait) settle(s);
        return s;
    }
    // Waits for three things at once: a video prepared, no request open and no download running.
    // It is a function of its own returning nothing because ASSERT_LT leaves by a plain return,
    // which start, having a result, could not contain. A start whose video cannot be prepared does
    // not get past this, so such tests pass false for wait.
    void settle(Start& s) {
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (!(s.manager->Activated && !s.manager->requestsUnderWay() && !s.manager->downloadUnderWay())) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the start did not settle";
            s.device->step(0.05);
            std::this_thread::sleep_for(1ms);
        }
    }
    // Where the manager keeps its downloads: the name sponsor is the one start gives to the device
    // options.
    std::filesystem::path videos() const { return folder.path() / "sponsor" / "Videos"; }

    engine::testing::ScratchFolder folder;
    engine::Log serverLog{"services"};
    std::unique_ptr<services::ServicesServer> server;
    std::uint64_t starts = 0;
};

TEST_F(SponsorStarts, TheFirstStartStreamsAndTheNextPlaysFromStorageWhileAnotherDownloads) {
    Start first = start();
    EXPECT_TRUE(first.fromWeb);
    EXPECT_GT(first.manager->vp->framesShown(), 1) << "it played";
    EXPECT_EQ(first.manager->vp->sourceKind(), engine::VideoPlayer::SourceKind::Url);
    ASSERT_TRUE(std::filesystem::exists(videos() / "VideoNext.mp4"));
    // Copied as a string because the first device is gone when the second start is compared with
    // it.
    const std::string saved = first.device->prefs().getString("VideoSaved");
    EXPECT_EQ(first.device->prefs().getString("VideoDestinazione"), "https://store.example/" + std::string(saved == "Uno" ? "uno" : saved == "Due" ? "due" : "tre"));
    // Ends the first run before the second opens the same data folder.
    first.device.reset();

    Start second = start();
    EXPECT_FALSE(second.fromWeb);
    EXPECT_EQ(second.manager->vp->sourceKind(), engine::VideoPlayer::SourceKind::File);
    // The app to open has to be the one whose video is now playing, which is the one saved by the
    // first run, not the one being downloaded for the next.
    EXPECT_EQ(second.manager->NameAppToOpen, saved);
    EXPECT_TRUE(std::filesystem::exists(videos() / "VideoActual.mp4"));
    EXPECT_TRUE(std::filesystem::exists(videos() / "VideoNext.mp4")) << "the next one came while it played";
    second.device.reset();

    // A lost download: the next start streams.
    std::filesystem::remove(videos() / "VideoNext.mp4");
    Start third = start();
    EXPECT_TRUE(third.fromWeb);
    EXPECT_EQ(third.manager->vp->sourceKind(), engine::VideoPlayer::SourceKind::Url);
}

TEST_F(SponsorStarts, AVideoDownloadedInARunThatNeverEndsInOrderStillPlaysFromStorageNextTime) {
    Start first = start();
    ASSERT_TRUE(first.fromWeb);
    // The first device is never shut down: the next start reads what is on disk.
    Start second = start();
    // This holds just if the first run wrote its preferences to disk when the download ended,
    // since nothing has shut that device down.
    EXPECT_FALSE(second.fromWeb);
    EXPECT_EQ(second.manager->vp->sourceKind(), engine::VideoPlayer::SourceKind::File);
    EXPECT_EQ(second.manager->NameAppToOpen, first.device->prefs().getString("VideoSaved"));
}

TEST_F(SponsorStarts, AVideoThatPreparesAndThenBreaksOffIsGivenUpNotFetchedAgainWithoutEnd) {
    // The only row: a video whose index is whole but whose frames stop short,
    // so that it is prepared and shown before it fails.
    const auto promo = folder.path() / "promo";
    TestVideo::write(promo / "rotto.mp4", 30, true, false);
    // Cuts off the last 40% of the file, so a file of 100000 bytes keeps 60000. The product is
    // taken before the division; 6 / 10 on its own would be 0 in whole numbers. The index has to
    // lie in the part that stays, or the video could not be prepared.
    std::filesystem::resize_file(promo / "rotto.mp4", std::filesystem::file_size(promo / "rotto.mp4") * 6 / 10);
    writeFile(promo / "Quorvix.json", "\"1\"");
    writeFile(promo / "sponsor.csv", "Nome,Video,Android,iOS,Lingua\nRotto,rotto.mp4,https://play.example/r,https://store.example/r,ALL\n");
    // No waiting in start: settle looks at Activated, the requests and the download, but not at
    // whether the player is still busy, and this test needs the player at rest too.
    Start s = start(engine::SystemLanguage::Italian, false);
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    // The loop ends when the requests, the download and the player are all at rest in the same
    // frame. A manager that kept trying would run into the deadline instead.
    while (s.manager->requestsUnderWay() || s.manager->downloadUnderWay() || s.manager->vp->isPreparing() ||
           s.manager->vp->isPlaying()) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "it fetched the configuration and the video again and again";
        s.device->step(0.05);
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(s.manager->Activated) << "the video was prepared before it broke off";
    // The log line shows that the manager stopped by its own count of failures and did not just
    // happen to be idle.
    EXPECT_TRUE(s.device->log().contains("videos in a row did not play"));
}

TEST_F(SponsorStarts, AFailedDownloadLeavesThePreferencesAsTheyWere) {
    Start first = start();
    first.device.reset();
    // Without the stored video the second start has to stream, so both of its ways to a video
    // depend on the server.
    std::filesystem::remove(videos() / "VideoNext.mp4");
    // The videos are gone from the server now: the stream and the download fail.
    for (const char* name : {"uno", "due", "tre"}) std::filesystem::remove(folder.path() / "promo" / (std::string(name) + ".mp4"));
    // No waiting in start, because Activated stays false here and settle would run to its
    // deadline.
    Start second = start(engine::SystemLanguage::Italian, false);
    const std::string saved = second.device->prefs().getString("VideoSaved");
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (second.manager->requestsUnderWay() || second.manager->downloadUnderWay() || second.manager->vp->isPreparing()) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        second.device->step(0.05);
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_FALSE(second.manager->Activated);
    // VideoSaved must still name the video of the first run: it changes with a finished download,
    // not with an attempted one.
    EXPECT_EQ(second.device->prefs().getString("VideoSaved"), saved);
    EXPECT_FALSE(std::filesystem::exists(videos() / "VideoNext.mp4"));
}

TEST_F(SponsorStarts, ASecondManagerDestroysItsOwnObject) {
    Start first = start();
    engine::GameObject& other = first.device->createObject("VideoSponsorManager");
    other.addComponent<VideoSponsorManager>();
    // One frame is enough for the second manager to wake, find the first one in place and remove
    // its object.
    first.device->step(0.02);
    // Instance is looked up by device, and the newcomer must not have taken the place of the first
    // manager.
    EXPECT_EQ(VideoSponsorManager::Instance(*first.device), first.manager);
    EXPECT_FALSE(first.device->world().find("VideoSponsorManager") != &first.manager->gameObject() &&
                 first.device->world().find("VideoSponsorManager") != nullptr);
}

TEST_F(SponsorStarts, ATapOpensThePromotedAppsPageOnlyOnceAVideoHasPlayedAndOnlyAWebAddress) {
    const auto opened = folder.path() / "opened.txt";
    const auto opener = folder.path() / "opener.sh";
    // The script appends its first argument as one line, so the number of lines is the number of
    // addresses opened. The quotes around $1 keep an address in one piece.
    writeFile(opener, "#!/bin/sh\necho \"$1\" >> '" + opened.string() + "'\n");
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    // Reads the file afresh at each call. Before the first opening there is no file, the stream
    // fails to open and the result is an empty list.
    const auto openedLines = [&] {
        std::ifstream in(opened);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    };
    // The opener is the device's own: a script that notes what it was given.
    engine::DeviceOptions options = engine::testing::testDeviceOptions(folder.path(), "tap", 7);
    // Set before the device is built from these options, so that the taps run the script and not
    // the system's own opener.
    options.facts.urlOpener = opener.string();
    engine::Device device(options);
    ::services::servicesConfig(device).baseUrl = server->baseUrl();
    auto& panel = device.createObject("Pannello");
    auto& activator = panel.addComponent<VideoSponsorActivator>();
    auto& manager = device.createObject("VideoSponsorManager").addComponent<VideoSponsorManager>();
    device.step(0.02);
    // Both ways to open a page are tried before a video has played: the activator on the panel
    // here, then the manager directly.
    activator.OnClickOpen();
    manager.OnClicckedOpen();  // the manager itself opens what it holds: nothing yet
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!manager.Activated) {
        ASSERT_LT(std::chrono::steady_clock::now(), deadline);
        device.step(0.05);
        std::this_thread::sleep_for(1ms);
    }
    // The script runs outside the test, so a line written by mistake could arrive late; the pause
    // gives it time to show up.
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(openedLines().empty()) << "a tap before any video opened something";
    activator.OnClickOpen();
    // Replaced after the first tap, which has already used the store page. The second tap finds a
    // file address and must open nothing.
    manager.UrlToOpen = "file:///etc/passwd";
    activator.OnClickOpen();
    // First up to 10 s for the line that must come, then a short pause for a second one that must
    // not. Checking at the first line alone could miss the file address arriving after it.
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (openedLines().empty() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(10ms);
    std::this_thread::sleep_for(200ms);
    const std::vector<std::string> lines = openedLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("https://store.example/")) << lines[0];
}

// The table as the remote configuration gives it, read on a device with no
// configuration of its own: what each case takes.
class SponsorTable : public ::testing::Test {
protected:
    // Runs one table through a fresh manager and returns the names it took. The allowed numbers
    // are set before ElaboraData, which picks the rows by them. The allowed text has to be one
    // that sponsorValue can read, since its result is used without a check. The names are returned
    // as a copy because the manager goes with the device at the end.
    std::vector<std::string> taken(const std::string& allowed, const std::string& table,
                                   engine::SystemLanguage language = engine::SystemLanguage::Italian) {
        engine::DeviceOptions options = engine::testing::testDeviceOptions(folder.path(), "table", 3);
        options.facts.language = language;
        engine::Device device(options);
        auto& manager = device.createObject("VideoSponsorManager").addComponent<VideoSponsorManager>();
        // The manager starts in this frame, before the test puts its own list in place.
        device.step(0.02);
        manager.VideoConsentiti = splitOn(*sponsorValue(allowed), '|');
        manager.ElaboraData(table);
        return manager.NomiVideo;
    }
    static std::string line(const std::string& name, const std::string& language, const std::string& end = "\n") {
        return name + ",http://127.0.0.1:1/" + name + ".mp4,https://play.example/" + name + ",https://store.example/" + name + "," +
               language + end;
    }

    engine::testing::ScratchFolder folder;
};

TEST_F(SponsorTable, TakesTheAllowedRowsForThisDeviceAndSkipsWhatDoesNotRead) {
    const std::string header = "Nome,Video,Android,iOS,Lingua\n";
    // Rows are numbered from 1 after the header, so A is 1 and D is 4. With 2|5 allowed, B is
    // taken and 5 matches no row.
    const std::string four = header + line("A", "ALL") + line("B", "ALL") + line("C", "ALL") + line("D", "ALL");
    using engine::SystemLanguage;
    // An entry has to be a whole number and nothing else: of 2, x, 3.5, a 4 with a space before
    // it, an empty one and 1, just 2 and 1 count, which gives A and B.
    const struct {
        const char* name;
        std::string allowed;
        std::string table;
        // ITA keeps a row for Italian devices. With a carriage return the last cell reads as ITA
        // plus that character, which is not ITA, so the row is taken on an English device too.
        SystemLanguage language;
        // Names come in the order of the table, once each, whatever the order of the allowed list:
        // 4|1|4|3|1 gives A, C, D. In the case of empty and short lines the list allows numbers 1
        // to 4, so it is the rows themselves that rule E and F out.
        std::vector<std::string> taken;
    } cases[] = {
        {"2|5 over four lines", "\"2|5\"", four, SystemLanguage::Italian, {"B"}},
        {"quotes inside the value", R"("\"1\"|\"3\"")", four, SystemLanguage::Italian, {"A", "C"}},
        {"a number for one row", "4", four, SystemLanguage::Italian, {"D"}},
        {"entries that are not whole numbers", "\"2|x|3.5| 4||1\"", four, SystemLanguage::Italian, {"A", "B"}},
        {"ITA on an Italian device", "\"1|2\"", header + line("A", "ITA") + line("B", "ALL"), SystemLanguage::Italian, {"A", "B"}},
        {"ITA on an English device", "\"1|2\"", header + line("A", "ITA") + line("B", "ALL"), SystemLanguage::English, {"B"}},
        {"carriage returns keep ITA from matching", "\"1|2\"", header + line("A", "ITA", "\r\n") + line("B", "ALL", "\r\n"),
         SystemLanguage::English, {"A", "B"}},
        {"empty lines, short lines and no video", "\"1|2|3|4\"",
         header + "\n" + "E,http://127.0.0.1:1/e.mp4,p,s\n" + "F,,p,s,ALL\n" + line("G", "ALL"), SystemLanguage::Italian, {"G"}},
        {"the header is never a row", "\"0|1\"", four, SystemLanguage::Italian, {"A"}},
        {"an allowed list out of order, with repeats", "\"4|1|4|3|1\"", four, SystemLanguage::Italian, {"A", "C", "D"}},
        {"a video that is no web address", "\"1|2\"", header + "A,file:///etc/passwd,p,s,ALL\n" + line("B", "ALL"),
         SystemLanguage::Italian, {"B"}},
    };
    for (const auto& c : cases) EXPECT_EQ(taken(c.allowed, c.table, c.language), c.taken) << c.name;
}

// The value is a single JSON string or number, returned as text so that both can be split on the
// bar; a line end after it is accepted. A bare 1|3 is neither, and lists, objects and null are
// refused even though they are valid JSON.
TEST(SponsorValue, IsAStringOrANumberWithItsQuotesRemoved) {
    EXPECT_EQ(sponsorValue("\"1|3|4\""), "1|3|4");
    EXPECT_EQ(sponsorValue("\"sponsor.csv\"\n"), "sponsor.csv");
    EXPECT_EQ(sponsorValue("7"), "7");
    for (const char* bad : {"", "1|3", "[1,3]", "{\"a\":1}", "null", "\"unterminated"}) EXPECT_FALSE(sponsorValue(bad)) << bad;
}

}  // namespace
}  // namespace scopa::testing
