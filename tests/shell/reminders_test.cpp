// The launcher's reminders, as the desktop keeps them: five transient timers
// of the user's service manager, or, with none running, five entries of the
// profile's file whose due ones the next launch shows. Every launch replaces
// the five. What the player is shown goes through a notification service of
// our own on a private session bus.

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/scenes/game_scenes.h"
#include "engine/child_process.h"
#include "engine/device.h"
#include "engine/scratch_folder.h"
#include "engine/web_request.h"
#include "online/scene_names.h"
#include "private_bus.h"
#include "services/desktop_reminders.h"
#include "services/local_notifications.h"
#include "support/test_device.h"

namespace scopa::testing {
namespace {

using nlohmann::json;

// Noon UTC on 15 March 2024; the calendar moments expected further down are counted from here.
constexpr std::int64_t kT = 1710504000;
constexpr std::int64_t kDay = 86400;
constexpr const char* kRelax = "Che ne dici di rilassarti un po con una partita a scopa?";
constexpr const char* kSfida = "Pronto per la sfida? Prova una partita a Scopa Falsetta!";
// In days: 1.5, 7, 16, 22 and 32 after the launch.
const std::vector<std::int64_t> kDelays{129600, 604800, 1382400, 1900800, 2764800};

// How many lines of a run's log mention `text`.
int mentions(const std::deque<std::string>& log, const std::string& text) {
    // Counts lines, not occurrences: a line holding the text twice adds one.
    return static_cast<int>(std::count_if(log.begin(), log.end(), [&text](const std::string& line) {
        return line.find(text) != std::string::npos;
    }));
}

json readJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    // The false turns parse errors into a discarded value instead of an exception. A missing file
    // reads as empty text and ends up the same way, so callers only have to ask whether they got
    // an object.
    return json::parse(text.str(), nullptr, false);
}

// Plays whole launches of the game against one folder. Each launch() builds a device and destroys
// it again, while the folder lasts for the test, so a second launch finds the profile file and the
// timers left by the first.
class Reminders : public ::testing::Test {
protected:
    // The user's service manager: none (its commands fail), or the fake one.
    enum class Manager { None, Fake };

    // One launch of the game at `now`: the launcher opens, and the device
    // goes once its reminders are set. The run's log.
    std::deque<std::string> launch(std::int64_t now, Manager manager, bool closedAtOnce = false) {
        engine::DeviceOptions options = engine::testing::testDeviceOptions(folder.path(), "player");
        options.files.assetsDir = SCOPA_ASSETS_DIR;
        engine::Device device(options);
        // Only quiets the terminal; the tests read the run's messages from recent().
        device.log().setStderrLevel(engine::LogLevel::Error);
        ::services::DesktopRemindersOptions reminders;
        reminders.profile = "player";
        reminders.dataFolder = device.files().persistentDataPath();
        reminders.assetsFolder = SCOPA_ASSETS_DIR;
        reminders.notifier = SCOPA_NOTIFY_PATH;
        // /bin/false exits with 1 whatever its arguments, which is how a missing service manager
        // looks from here.
        reminders.systemdRun = manager == Manager::Fake ? (managerFolder() / "systemd-run").string() : "/bin/false";
        reminders.systemctl = manager == Manager::Fake ? (managerFolder() / "systemctl").string() : "/bin/false";
        // The reminders count from this given moment, not from the computer's clock, so launches
        // days apart run one after the other.
        reminders.nowSeconds = [now] { return now; };
        ::services::LocalNotifications::attach(device, std::make_unique<::services::DesktopReminders>(device, reminders));
        // The reminder service is attached and the scenes are registered before the load, so the
        // launcher finds both when it starts.
        registerGameScenes(device);
        device.scenes().load(kLauncherScene);
        if (closedAtOnce) {
            device.step(0.1);  // the launcher starts, and the player closes the game
            // The log is copied out before the device is destroyed at the end of the function.
            return device.log().recent();
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // Steps as long as the device has something to do within the next 0.1 s. At time 2.0, an
        // answer of 2.0 steps again, while 2.1 or later ends the loop. The ten seconds are real
        // time, a limit for a run that never settles.
        while (device.idleUntil(0.1) < device.time().time + 0.1 && std::chrono::steady_clock::now() < deadline) {
            device.step(0.1);
            // Device time jumps 0.1 s a step, but child processes need real time to finish.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return device.log().recent();
    }

    // Made on first use and then kept, so every launch of a test and timers() look at the same
    // manager. Both commands are links to one fake program.
    std::filesystem::path managerFolder() {
        const std::filesystem::path manager = folder.path() / "manager";
        if (!std::filesystem::exists(manager)) {
            std::filesystem::create_directories(manager);
            std::filesystem::create_symlink(FAKE_SYSTEMD_PATH, manager / "systemd-run");
            std::filesystem::create_symlink(FAKE_SYSTEMD_PATH, manager / "systemctl");
        }
        return manager;
    }

    // The reminders in the profile's file; none without one.
    json keptInProfile() {
        const json file = readJson(folder.path() / "player" / ::services::DesktopReminders::kPendingFile);
        return file.is_object() ? file["reminders"] : json::array();
    }

    // The timers the fake manager holds: each one's arguments.
    std::map<std::string, std::vector<std::string>> timers() {
        std::map<std::string, std::vector<std::string>> found;
        const auto units = managerFolder() / "units";
        // No folder means no timer was ever set, which is an empty map and not an error.
        if (!std::filesystem::exists(units)) return found;
        for (const auto& entry : std::filesystem::directory_iterator(units)) {
            std::ifstream in(entry.path());
            std::vector<std::string> words;
            // One argument per line, as an argument may itself contain blanks, like the calendar
            // moment.
            for (std::string word; std::getline(in, word);) words.push_back(word);
            found[entry.path().filename().string()] = words;
        }
        return found;
    }

    engine::testing::ScratchFolder folder;
};

TEST_F(Reminders, WithoutAUserManagerTwoLaunchesADayApartLeaveFiveInTheProfile) {
    EXPECT_EQ(mentions(launch(kT, Manager::None), "no user service manager"), 1);
    EXPECT_EQ(mentions(launch(kT + kDay, Manager::None), "no user service manager"), 1) << "said once a run";

    const json kept = keptInProfile();
    // Five and not ten: the second launch replaced the first one's entries. It is an assertion
    // because the indexing below relies on it.
    ASSERT_EQ(kept.size(), 5u) << kept.dump();
    std::vector<std::int64_t> dues;
    for (const json& reminder : kept) dues.push_back(reminder["due"]);
    std::vector<std::int64_t> expected;
    // The first is 1710504000 + 86400 + 129600 = 1710720000, midnight as 18 March begins.
    for (const std::int64_t delay : kDelays) expected.push_back(kT + kDay + delay);
    EXPECT_EQ(dues, expected) << "the first due 1.5 days after the second launch";
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i]["title"], i < 2 ? kRelax : kSfida);
        EXPECT_EQ(kept[i]["message"], i < 2 ? kRelax : kSfida) << "Frase1, then Frase2";
        EXPECT_EQ(kept[i]["ticker"], kept[i]["message"]);
        EXPECT_TRUE(kept[i]["sound"]);
    }
}

TEST_F(Reminders, AGameClosedAsItOpensStillLeavesItsFive) {
    // The device is destroyed after a single step of 0.1 s, so the work begun by the launcher has
    // to be completed on the way out.
    launch(kT, Manager::Fake, true);
    EXPECT_EQ(timers().size(), 5u);
}

TEST_F(Reminders, WithAUserManagerTwoLaunchesLeaveFiveTimersOfTheSecond) {
    launch(kT, Manager::Fake);
    const auto afterFirst = timers();
    ASSERT_EQ(afterFirst.size(), 5u);
    launch(kT + kDay, Manager::Fake);
    const auto afterSecond = timers();
    ASSERT_EQ(afterSecond.size(), 5u);
    // Calendar timers at the moments due (kT + a day + each delay), which
    // keep to the wall clock across a sleeping computer.
    std::vector<std::string> moments;
    for (const auto& [unit, words] : afterSecond) {
        // New names together with a count of five prove the replacement: had the old timers
        // stayed, there would be ten.
        EXPECT_FALSE(afterFirst.contains(unit)) << "the first launch's timers were stopped";
        EXPECT_TRUE(unit.starts_with("scopa-reminder-player-")) << unit;
        for (const std::string& word : words) {
            // A timer relative to its start is ruled out, since the due moment has to be a fixed
            // point on the calendar.
            EXPECT_FALSE(word.starts_with("--on-active=")) << word;
            // Fourteen is the length of "--on-calendar=", which leaves the bare moment.
            if (word.starts_with("--on-calendar=")) moments.push_back(word.substr(14));
        }
    }
    // The map is ordered by unit name, not by time. The moments have a fixed width with the year
    // first, so sorting them as text sorts them by time.
    std::sort(moments.begin(), moments.end());
    EXPECT_EQ(moments, (std::vector<std::string>{"2024-03-18 00:00:00 UTC", "2024-03-23 12:00:00 UTC",
                                                 "2024-04-01 12:00:00 UTC", "2024-04-07 12:00:00 UTC",
                                                 "2024-04-17 12:00:00 UTC"}));
    // The timers hold the reminders now; entries in the profile as well would be shown a second
    // time by a later launch.
    EXPECT_TRUE(keptInProfile().empty());
}

TEST_F(Reminders, ATimerShowsItsReminderThroughTheNotificationService) {
    // Created before the notifier is started, because a child takes its bus address from the
    // environment at that moment.
    PrivateNotificationBus bus;
    ASSERT_TRUE(bus.up());
    launch(kT, Manager::Fake);
    // What the manager runs when the 1.5-day timer falls due: the words
    // after "--", as they were given.
    std::vector<std::string> command;
    for (const auto& [unit, words] : timers()) {
        // kT plus 1.5 days: from noon on the 15th to midnight as the 17th begins.
        if (std::find(words.begin(), words.end(), "--on-calendar=2024-03-17 00:00:00 UTC") == words.end()) continue;
        command.assign(std::find(words.begin(), words.end(), "--") + 1, words.end());
    }
    ASSERT_FALSE(command.empty());
    std::string error;
    // The first word is the program and the rest are its arguments, passed on without a shell.
    auto notifier = engine::ChildProcess::start(command[0], {command.begin() + 1, command.end()}, error);
    ASSERT_TRUE(notifier) << error;
    ASSERT_TRUE(notifier->waitFor(std::chrono::seconds(10)));
    EXPECT_EQ(notifier->exitStatus(), 0) << notifier->errorOutput();

    const auto& shown = bus.received(1, std::chrono::seconds(5));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]["app_name"], "Scopa");
    EXPECT_EQ(shown[0]["summary"], kRelax);
    EXPECT_EQ(shown[0]["body"], kRelax);
    EXPECT_EQ(shown[0]["hints"]["sound-name"], "message-new-instant");
    EXPECT_EQ(shown[0]["hints"]["image-path"], engine::fileUrl(std::filesystem::path(SCOPA_ASSETS_DIR) / "Icone" / "app_icon.png"));
    const std::string icon = shown[0]["app_icon"];
    ASSERT_TRUE(icon.starts_with("file://")) << icon;
    EXPECT_TRUE(std::filesystem::exists(icon.substr(7))) << "the tinted icon stays in the profile for the timers";
}

TEST_F(Reminders, WithoutAUserManagerTheNextLaunchShowsThoseDueOnce) {
    PrivateNotificationBus bus;
    ASSERT_TRUE(bus.up());
    launch(kT, Manager::None);
    // Eight days later the 1.5-day and the 7-day reminders are due.
    const auto later = launch(kT + 8 * kDay, Manager::None);
    const auto& shown = bus.received(2, std::chrono::seconds(10));
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0]["summary"], kRelax);
    EXPECT_EQ(shown[1]["summary"], kRelax);
    // The bracket in the text keeps a line that says "not shown" from being counted.
    EXPECT_EQ(mentions(later, ") shown"), 2);
    EXPECT_EQ(keptInProfile().size(), 5u) << "and five new ones";

    // A minute later the earliest of the new five is still about a day and a half away. Asking for
    // a third notification therefore has to run out its half second and return the same two.
    launch(kT + 8 * kDay + 60, Manager::None);
    EXPECT_EQ(bus.received(3, std::chrono::milliseconds(500)).size(), 2u) << "none shown twice";
}

TEST_F(Reminders, AReminderNoServiceTookIsNotReportedShown) {
    launch(kT, Manager::None);
    engine::testing::ScopedEnvironment environment;
    // Points at a socket path where nothing listens, for as long as `environment` lives, which
    // covers the launch below.
    environment.set("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (folder.path() / "no-bus").string());
    // After two days only the 1.5-day reminder is due, hence exactly one failure in the log.
    const auto later = launch(kT + 2 * kDay, Manager::None);
    EXPECT_EQ(mentions(later, "not shown: exit status 1"), 1);
    EXPECT_EQ(mentions(later, ") shown"), 0);
}

TEST(ReminderUnits, EachProfileHasAPrefixNoOtherProfilesUnitsMatch) {
    using ::services::DesktopReminders;
    EXPECT_EQ(DesktopReminders::unitPrefix("default"), "scopa-reminder-default-");
    // A character other than a letter or digit becomes an underscore and its bytes in hex, so the
    // dash gives _2d. The underscore is escaped too, as _5f; otherwise "a-b" and "a_2db" would
    // share a prefix.
    EXPECT_EQ(DesktopReminders::unitPrefix("a-b"), "scopa-reminder-a_2db-");
    EXPECT_EQ(DesktopReminders::unitPrefix("a_2db"), "scopa-reminder-a_5f2db-");
    // An unescaped asterisk would act as a pattern, since systemctl accepts patterns for unit
    // names.
    EXPECT_EQ(DesktopReminders::unitPrefix("Mario Rossi*"), "scopa-reminder-Mario_20Rossi_2a-");
    EXPECT_EQ(DesktopReminders::unitPrefix("è"), "scopa-reminder-_c3_a8-");
    // The dash that ends a prefix cannot occur inside an escaped name, so the prefix for "a" does
    // not match the units of "a-b".
    EXPECT_FALSE(DesktopReminders::unitPrefix("a-b").starts_with(DesktopReminders::unitPrefix("a")));
}

TEST(NotifierArguments, EveryTextGoesInHexAndComesBackAsItWas) {
    ::services::DesktopNotification notification;
    // The texts are full of characters that a shell or a systemd command line would expand or
    // split on: dollar, percent, backslash, quotes, blanks and a line break.
    notification.title = "Ciao $HOME %h";
    notification.body = "Riga\\ con \"virgolette\" e \n a capo";
    notification.icon = "file:///tmp/a%20b.png";
    notification.sound = "message-new-instant";
    const std::vector<std::string> arguments = ::services::notifierArguments(notification);
    for (const std::string& word : arguments) {
        EXPECT_EQ(word.find_first_of("$%\\\" \n"), std::string::npos) << word;
    }
    std::string error;
    EXPECT_EQ(::services::parseNotifierArguments(arguments, error), notification) << error;
    // Each list breaks one rule: a single text, no --hex, digits that are not hex, an option
    // --title, --icon with nothing after it, and an empty first text.
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"--hex", "6869"}, {"6869", "6869"}, {"--hex", "zz", "6869"}, {"--hex", "--title", "6869", "6869"},
             {"--hex", "--icon"}, {"--hex", "", "6869"}}) {
        EXPECT_FALSE(::services::parseNotifierArguments(bad, error)) << bad.back();
    }
}

}  // namespace
}  // namespace scopa::testing
