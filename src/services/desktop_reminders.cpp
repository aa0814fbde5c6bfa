/*
 * Sets the game's reminders as timers by running outside programs, and falls back to a JSON file
 * when that fails. Requests become steps in a queue; a step may start one program, whose outcome
 * handler runs before the next step begins. That order matters because the steps share where_: it
 * starts unknown, and the outcome of a timer or cancel command settles whether later reminders go
 * to timers or to the file. Construction reads the file and queues what has fallen due, so those
 * reminders are shown ahead of new requests.
 */
#include "services/desktop_reminders.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/atomic_file.h"
#include "engine/idle.h"
#include "engine/png.h"
#include "engine/web_request.h"

namespace services {
namespace {

using Json = nlohmann::json;

constexpr auto kProgramBound = std::chrono::seconds(2);
constexpr auto kFinishBound = std::chrono::seconds(10);
constexpr const char* kIconsFolder = "Icone";
constexpr const char* kTintedIconsFolder = "notification-icons";

std::int64_t systemSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// A moment as a calendar event of the service manager, in UTC:
// "2024-03-17 00:00:00 UTC".
std::string calendarMoment(std::int64_t seconds) {
    const std::time_t moment = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&moment, &utc);
    char text[32];
    // The zone is written out because the service manager reads a time without one as local time.
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
    return text;
}

std::string describeEnd(const ProgramEnd& end) {
    std::string text = end.status < 0 ? "did not run to its end" : "exit status " + std::to_string(end.status);
    if (!end.problem.empty()) text += ": " + end.problem;
    return text;
}

// Eight hexadecimal digits for a file name, so that tints which differ as bytes get different
// files. Channels are clamped and rounded: (1, 0.5, 0, 1) gives "ff8000ff", since 127.5 rounds to
// 128.
std::string tintName(const engine::Color& color) {
    char text[16];
    const auto byte = [](float v) { return static_cast<unsigned>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x", byte(color.r), byte(color.g), byte(color.b), byte(color.a));
    return text;
}

// An icon name must stay a file name inside the icons folder.
bool isIconName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

}  // namespace

// The hook's second callback asks for the next frame while a program runs or steps wait, so that
// an otherwise idle device still gets to advance.
DesktopReminders::DesktopReminders(engine::Device& device, DesktopRemindersOptions options)
    : device_(device),
      options_(std::move(options)),
      hook_(device.addFrameStartHook([this] { advance(); },
                                     [this] { return child_ || !steps_.empty() ? engine::kNextFrame : engine::kNoWork; })) {
    // Must be set before deliverThoseDue, which asks for the time; calling an empty std::function
    // throws.
    if (!options_.nowSeconds) options_.nowSeconds = systemSeconds;
    deliverThoseDue();
}

// Drains the queue by waiting instead of by frames. A program past its bound loses its outcome
// handler, so that the next step can start. The overall deadline is looked at between rounds only,
// and steps still queued by then are not run.
DesktopReminders::~DesktopReminders() {
    const auto deadline = std::chrono::steady_clock::now() + kFinishBound;
    while ((child_ || !steps_.empty()) && std::chrono::steady_clock::now() < deadline) {
        // A program that outlives its bound is left to finish on its own.
        if (child_ && !child_->waitFor(kProgramBound)) {
            child_.reset();
            ended_ = nullptr;
        }
        advance();
    }
    device_.removeFrameStartHook(hook_);
}

// '-' and '_' are escaped like any other sign: profile "a-b" gives "scopa-reminder-a_2db-", which
// the pattern "scopa-reminder-a-*" of profile "a" does not match.
std::string DesktopReminders::unitPrefix(const std::string& profile) {
    std::string name = "scopa-reminder-";
    for (const unsigned char c : profile) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            name += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "_%02x", c);
            name += escaped;
        }
    }
    return name + "-";
}

// The due time is fixed at the call, because the step may run later, behind other programs; a
// delay of 1.5 seconds counts as 2. where_ is read inside the step instead, so that it reflects
// the outcomes of the steps before.
void DesktopReminders::schedule(const LocalNotification& notification) {
    const std::int64_t due = options_.nowSeconds() + static_cast<std::int64_t>(std::ceil(notification.delaySeconds));
    then([this, notification, due] {
        if (where_ == Where::ProfileFile) {
            keep(notification, due);
            return;
        }
        // A calendar timer, not one counted from now: the monotonic clock of
        // those stands still while the computer sleeps, so a laptop closed
        // every night would put a 1.5-day reminder off by days. A calendar
        // one that fell due during sleep fires on waking.
        const std::int64_t at = std::max<std::int64_t>(due, options_.nowSeconds() + 1);
        // The moment lies at least a second ahead, as a timer for a past one would not fire: due
        // 1000 at time 1003 becomes 1004. Elapsed timers are unloaded, which frees their unit
        // names, and "--" ends systemd-run's own options so that "--hex" reaches the deliverer.
        std::vector<std::string> arguments{"--user",
                                           "--quiet",
                                           "--collect",
                                           "--unit=" + unitPrefix(options_.profile) + std::to_string(notification.id),
                                           "--description=Scopa reminder",
                                           "--on-calendar=" + calendarMoment(at),
                                           "--timer-property=AccuracySec=1min",
                                           "--timer-property=RemainAfterElapse=no",
                                           "--",
                                           options_.notifier.string()};
        for (std::string& word : notifierArguments(desktopOf(notification))) arguments.push_back(std::move(word));
        run(options_.systemdRun, arguments, [this, notification, due](const ProgramEnd& end) {
            if (end.status == 0) {
                where_ = Where::Timers;
                device_.log().debug("reminders: " + std::to_string(notification.id) + " set for " + std::to_string(due));
                return;
            }
            // A failure while nothing is known yet is taken to mean there is no manager, and later
            // reminders go straight to the file. Once a command has worked, it concerns this
            // reminder alone and where_ stays as it is. Either way the reminder is kept.
            if (where_ == Where::NotYetKnown) {
                noUserManager("systemd-run: " + describeEnd(end));
            } else {
                device_.log().warning("reminders: cannot set a timer (" + describeEnd(end) +
                                      "); this one waits in the profile instead");
            }
            keep(notification, due);
        });
    });
}

// Clears both places, because the file and the timers can hold reminders at once. The stop command
// runs even when the file is in use: timers may be left from an earlier run, and a success moves
// later reminders back to timers. Being a step, it comes before any reminder scheduled after it.
void DesktopReminders::cancelAll() {
    then([this] {
        saveKept({});
        run(options_.systemctl, {"--user", "stop", unitPrefix(options_.profile) + "*.timer"},
            [this](const ProgramEnd& end) {
                if (end.status == 0) {
                    where_ = Where::Timers;
                } else if (where_ != Where::ProfileFile) {
                    noUserManager("systemctl: " + describeEnd(end));
                }
            });
    });
}

void DesktopReminders::noUserManager(const std::string& why) {
    where_ = Where::ProfileFile;
    device_.log().info("reminders: no user service manager to set timers with (" + why + "); the reminders wait in " +
                       (options_.dataFolder / kPendingFile).string() +
                       " and are shown at the first launch after they fall due");
}

void DesktopReminders::keep(const LocalNotification& notification, std::int64_t due) {
    std::vector<Kept> kept = loadKept();
    kept.push_back({notification, due});
    saveKept(kept);
}

void DesktopReminders::deliverThoseDue() {
    std::vector<Kept> kept = loadKept();
    const std::int64_t now = options_.nowSeconds();
    // Moves the due ones to the front in their stored order: with now at 100, dues of 50, 200 and
    // 90 become 50, 90 and then 200.
    const auto notDue = std::stable_partition(kept.begin(), kept.end(), [now](const Kept& k) { return k.due <= now; });
    if (notDue == kept.begin()) return;
    const std::vector<Kept> due(kept.begin(), notDue);
    // Out of the file before they are shown: a crash in between loses a
    // reminder rather than showing it twice.
    saveKept(std::vector<Kept>(notDue, kept.end()));
    for (const Kept& reminder : due) {
        then([this, reminder] {
            run(options_.notifier.string(), notifierArguments(desktopOf(reminder.notification)),
                [this, reminder](const ProgramEnd& end) {
                    const std::string which = "reminder " + std::to_string(reminder.notification.id) + " (due " +
                                              std::to_string(reminder.due) + ")";
                    if (end.status == 0) {
                        device_.log().info("reminders: " + which + " shown");
                    } else {
                        // Not tried again, since the reminder has already left the file.
                        device_.log().warning("reminders: " + which + " not shown: " + describeEnd(end));
                    }
                });
        });
    }
}

DesktopNotification DesktopReminders::desktopOf(const LocalNotification& notification) {
    DesktopNotification desktop;
    desktop.title = notification.title;
    desktop.body = notification.message;
    desktop.icon = tintedIcon(notification);
    if (isIconName(notification.largeIcon)) {
        desktop.image = engine::fileUrl(options_.assetsFolder / kIconsFolder / (notification.largeIcon + ".png"));
    }
    if (notification.sound) desktop.sound = kSound;
    return desktop;
}

// The small icon is packaged in white; the tint asked for is made once into
// the profile's folder, where the timers find it however much later.
std::string DesktopReminders::tintedIcon(const LocalNotification& notification) {
    if (!isIconName(notification.smallIcon)) return {};
    const std::filesystem::path tinted =
        options_.dataFolder / kTintedIconsFolder / (notification.smallIcon + "-" + tintName(notification.smallIconColor) + ".png");
    // Reused without comparing it to the packaged icon: only the name and tint in the file name
    // decide.
    if (std::filesystem::exists(tinted)) return engine::fileUrl(tinted);
    std::string error;
    std::optional<engine::Image> image = engine::readPng(options_.assetsFolder / kIconsFolder / (notification.smallIcon + ".png"), error);
    if (!image) {
        device_.log().warning("reminders: no icon " + notification.smallIcon + " (" + error + ")");
        return {};
    }
    const engine::Color& tint = notification.smallIconColor;
    std::span<std::uint8_t> bytes = image->bytes();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // i % 4 picks the channel, so each byte of a pixel is scaled by its own part of the tint,
        // alpha included: 255 under 0.5 becomes 128.
        bytes[i] = static_cast<std::uint8_t>(std::lround(bytes[i] * std::clamp(tint[static_cast<int>(i % 4)], 0.0f, 1.0f)));
    }
    if (!engine::writePng(tinted, *image, error)) {
        device_.log().warning("reminders: cannot write " + tinted.string() + " (" + error + ")");
        return {};
    }
    return engine::fileUrl(tinted);
}

// Gives an empty list when the file cannot be opened. delaySeconds, vibration and lights are not
// stored and come back at their defaults; due stands in for the delay.
std::vector<DesktopReminders::Kept> DesktopReminders::loadKept() const {
    std::vector<Kept> kept;
    const std::filesystem::path file = options_.dataFolder / kPendingFile;
    std::ifstream in(file);
    if (!in) return kept;
    std::stringstream text;
    text << in.rdbuf();
    try {
        const Json stored = Json::parse(text.str());
        for (const Json& item : stored.at("reminders")) {
            Kept reminder;
            LocalNotification& n = reminder.notification;
            n.id = item.at("id").get<int>();
            reminder.due = item.at("due").get<std::int64_t>();
            n.title = item.at("title").get<std::string>();
            n.message = item.at("message").get<std::string>();
            n.ticker = item.at("ticker").get<std::string>();
            n.sound = item.at("sound").get<bool>();
            n.smallIcon = item.at("small_icon").get<std::string>();
            n.largeIcon = item.at("large_icon").get<std::string>();
            const Json& tint = item.at("small_icon_color");
            n.smallIconColor = {tint.at(0).get<float>(), tint.at(1).get<float>(), tint.at(2).get<float>(), tint.at(3).get<float>()};
            kept.push_back(std::move(reminder));
        }
    } catch (const Json::exception& problem) {
        device_.log().warning("reminders: " + file.string() + " cannot be read (" + problem.what() + "); its reminders are dropped");
        // Reminders read before the bad entry go as well: one missing or mistyped field drops the
        // whole list.
        kept.clear();
    }
    return kept;
}

void DesktopReminders::saveKept(const std::vector<Kept>& kept) const {
    const std::filesystem::path file = options_.dataFolder / kPendingFile;
    // Avoids creating a file only to say that nothing is kept; an existing one is rewritten with
    // an empty list.
    if (kept.empty() && !std::filesystem::exists(file)) return;
    Json list = Json::array();
    for (const Kept& reminder : kept) {
        const LocalNotification& n = reminder.notification;
        const engine::Color& c = n.smallIconColor;
        list.push_back({{"id", n.id},
                        {"due", reminder.due},
                        {"title", n.title},
                        {"message", n.message},
                        {"ticker", n.ticker},
                        {"sound", n.sound},
                        {"small_icon", n.smallIcon},
                        {"small_icon_color", {c.r, c.g, c.b, c.a}},
                        {"large_icon", n.largeIcon}});
    }
    std::string error;
    if (!engine::writeFileAtomically(file, Json{{"reminders", std::move(list)}}.dump(2), error)) {
        device_.log().error("reminders: cannot write " + file.string() + " (" + error + ")");
    }
}

void DesktopReminders::then(std::function<void()> step) {
    steps_.push_back(std::move(step));
    advance();
}

// There is one child_ and one ended_, so a step may start one program at most. If it cannot start,
// ended is called before run returns, and advance goes on to the next step.
void DesktopReminders::run(const std::string& program, const std::vector<std::string>& arguments, Ended ended) {
    std::string error;
    child_ = engine::ChildProcess::start(program, arguments, error);
    if (!child_) {
        ended({-1, error});
        return;
    }
    ended_ = std::move(ended);
}

// Works until a program is still running or nothing is queued, so steps that start no program are
// finished within one call.
void DesktopReminders::advance() {
    while (true) {
        if (child_) {
            if (!child_->finished()) return;
            const ProgramEnd end{child_->exitStatus(), child_->errorOutput()};
            child_.reset();
            // Program and handler leave the members before the call, so that a handler which
            // starts a program finds them free.
            Ended ended = std::move(ended_);
            ended(end);
            continue;
        }
        if (steps_.empty()) return;
        std::function<void()> step = std::move(steps_.front());
        steps_.pop_front();
        step();
    }
}

}  // namespace services
