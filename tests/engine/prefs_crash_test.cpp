#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/prefs.h"
#include "engine/scratch_folder.h"

namespace engine {
namespace {

std::string keyNumber(int n) { return "k" + std::to_string(n); }
std::string valueNumber(int n) { return std::string(64, static_cast<char>('a' + n % 26)); }

// Runs in the child: saves ever larger value sets, each one complete on its
// own, and tells the parent through `ready` once the first save is on disk so
// that every kill lands among saves rather than before them.
[[noreturn]] void saveGrowingSetsUntilKilled(const std::filesystem::path& file, int ready) {
    Log log("writer");
    log.setStderrLevel(LogLevel::Error);
    Prefs prefs(file, log);
    prefs.deleteAll();
    for (int count = 1; count < 1'000'000; ++count) {
        prefs.setString(keyNumber(count), valueNumber(count));
        prefs.setInt("count", count);
        if (!prefs.save()) ::_exit(2);
        if (count == 1) {
            const char go = '!';
            if (::write(ready, &go, 1) != 1) ::_exit(3);
            ::close(ready);
        }
    }
    ::_exit(0);
}

// The file holds "count" = n and exactly the keys k1..kn with their values.
void expectCompleteValueSet(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const auto document = nlohmann::json::parse(text, nullptr, false);
    ASSERT_FALSE(document.is_discarded()) << "truncated or torn file of " << text.size() << " bytes";
    const int count = document.at("count").at("int").get<int>();
    ASSERT_EQ(document.size(), static_cast<std::size_t>(count) + 1);
    for (int n = 1; n <= count; ++n) {
        ASSERT_EQ(document.at(keyNumber(n)).at("string"), valueNumber(n)) << "key " << n;
    }
}

TEST(PrefsCrashTest, WriterKilledMidSaveLeavesTheOldOrTheNewFileWhole) {
    testing::ScratchFolder folder;
    const auto file = folder.path() / "prefs.json";
    std::mt19937 pick(20'240'611);  // fixed, so a failing round repeats
    std::uniform_int_distribution<int> killAfterMicroseconds(0, 8'000);

    for (int round = 0; round < 20; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            ::close(ready[0]);
            saveGrowingSetsUntilKilled(file, ready[1]);
        }
        ::close(ready[1]);
        char go = 0;
        const bool started = ::read(ready[0], &go, 1) == 1;
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(killAfterMicroseconds(pick)));
        ::kill(writer, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        ASSERT_TRUE(started) << "writer failed before its first save, status " << status;

        SCOPED_TRACE("round " + std::to_string(round));
        expectCompleteValueSet(file);
    }
    // The next start clears what the killed saves left behind.
    Log log("reader");
    Prefs({file}, log).getInt("count", 0);
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        EXPECT_EQ(entry.path().filename(), "prefs.json") << "left behind: " << entry.path();
    }
}

}  // namespace
}  // namespace engine
