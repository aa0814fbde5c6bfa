/*
 * Checks what Facts reports about its surroundings and what it passes on: the language, vibration,
 * keeping the screen awake, quitting and opening links. Requests go through optional hooks, while
 * links go to an external program that each test chooses, so no browser is started. The log tells
 * a refused link from an opener that could not start.
 */
#include "engine/facts.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scoped_environment.h"
#include "engine/scratch_folder.h"

namespace engine {
namespace {

constexpr const char* kMissingOpener = "/nonexistent/scopa-url-opener";

TEST(FactsTest, LanguageOverrideWinsOverTheEnvironment) {
    testing::ScopedEnvironment environment;
    // The environment says German throughout, so the Italian answer can only come from the option.
    environment.set("LC_ALL", "de_DE.UTF-8");
    Log log("facts-test");
    EXPECT_EQ(Facts({.language = SystemLanguage::Italian}, log).systemLanguage(), SystemLanguage::Italian);
    EXPECT_EQ(Facts({}, log).systemLanguage(), SystemLanguage::German);
}

TEST(FactsTest, HooksRunWhenSetAndKeepAwakeIsRemembered) {
    Log log("facts-test");
    Facts facts({}, log);
    // No hook is set yet: both calls must still work, and the awake state must be kept all the
    // same.
    facts.vibrate();
    facts.setKeepScreenAwake(true);
    EXPECT_TRUE(facts.keepScreenAwake());

    int vibrations = 0;
    std::vector<bool> awakeRequests;
    facts.onVibrate = [&] { ++vibrations; };
    facts.onKeepScreenAwake = [&](bool awake) { awakeRequests.push_back(awake); };
    facts.vibrate();
    facts.setKeepScreenAwake(false);
    // One and not two, because the first vibration came before the hook was set; likewise only the
    // later awake request was recorded.
    EXPECT_EQ(vibrations, 1);
    EXPECT_EQ(awakeRequests, std::vector<bool>{false});
    EXPECT_FALSE(facts.keepScreenAwake());
}

TEST(FactsTest, QuittingIsRememberedForTheLoopAndToldToTheBackend) {
    Log log("facts-test");
    Facts facts({}, log);
    EXPECT_FALSE(facts.quitRequested());
    int quits = 0;
    facts.onQuit = [&] { ++quits; };
    // One call does both: it sets the flag that the loop reads and runs the hook once.
    facts.quit();
    EXPECT_TRUE(facts.quitRequested());
    EXPECT_EQ(quits, 1);
}

class RefusedUrlTest : public ::testing::TestWithParam<std::string> {};

// The opener is missing, so a URL that wrongly got through would log that it
// cannot be started instead of being refused.
TEST_P(RefusedUrlTest, IsRefusedWithoutStartingTheOpener) {
    Log log("facts-test");
    Facts facts({.urlOpener = kMissingOpener}, log);
    EXPECT_FALSE(facts.openUrl(GetParam()));
    EXPECT_TRUE(log.contains("refused"));
    EXPECT_FALSE(log.contains("cannot start"));
}

// Between them the values cover an empty string, other schemes, something that looks like an
// option, a missing host, a single slash, a space, a line break and a scheme that merely ends in
// "http".
INSTANTIATE_TEST_SUITE_P(NotWebLinks, RefusedUrlTest,
                         ::testing::Values("", "file:///etc/passwd", "javascript:alert(1)", "ftp://example.com",
                                           "mailto:a@example.com", "--help", "http://", "https:/example.com",
                                           "https://example.com/a b", "https://example.com/\nsecond line",
                                           "xhttp://example.com"));

// The scheme is matched without regard to case, as the capital HTTPS shows.
TEST(FactsTest, WebUrlsInAnyCaseStartTheOpener) {
    Log log("facts-test");
    Facts facts({.urlOpener = "/bin/true"}, log);
    for (const char* url : {"http://example.com", "https://example.com/path?q=1", "HTTPS://EXAMPLE.COM"}) {
        EXPECT_TRUE(facts.openUrl(url)) << url;
    }
}

// /bin/false starts and then exits with 1; openUrl() answers only whether the program could be
// started.
TEST(FactsTest, OpenerThatFailsLaterStillCountsAsOpened) {
    Log log("facts-test");
    EXPECT_TRUE(Facts({.urlOpener = "/bin/false"}, log).openUrl("https://example.com"));
}

TEST(FactsTest, MissingOpenerIsLoggedAndReportsFailure) {
    Log log("facts-test");
    Facts facts({.urlOpener = kMissingOpener}, log);
    EXPECT_FALSE(facts.openUrl("https://example.com"));
    EXPECT_TRUE(log.contains(kMissingOpener));
}

// A recording opener shows what the program received: one argument, exactly
// the URL, with nothing a shell would have expanded.
TEST(FactsTest, UrlReachesTheOpenerAsOneUninterpretedArgument) {
    testing::ScratchFolder folder;
    const auto opener = folder.path() / "record-url";
    const auto record = folder.path() / "received";
    // The script records its argument count and first argument in a side file and then renames it,
    // so once the record exists it is complete.
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"" << record.string()
                          << ".part\" && mv \"" << record.string() << ".part\" \"" << record.string()
                          << "\"\n";
    ::chmod(opener.c_str(), 0755);
    // Holds characters a shell would act on, but no space, since a URL with one is refused. If a
    // shell expanded it, touch would create a file named "pwned" in the working directory.
    const std::string url = "https://example.com/?q=$(touch${IFS}pwned)&x=`id`;echo&y='\"*";

    Log log("facts-test");
    ASSERT_TRUE(Facts({.urlOpener = opener.string()}, log).openUrl(url));

    // The opener runs on its own; wait for its record, giving up well before
    // the test's own timeout if it never comes.
    for (int attempt = 0; attempt < 1000 && !std::filesystem::exists(record); ++attempt) {
        // At most 1000 waits of 10 ms, about ten seconds in all.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(record);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "1|" + url);
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

}  // namespace
}  // namespace engine
