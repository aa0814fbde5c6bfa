#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/child_process.h"
#include "engine/device.h"
#include "services/desktop_notification.h"
#include "services/local_notifications.h"

namespace services {

// How a program the reminders ran ended: its exit status (-1 when it could
// not start or a signal ended it) and what it said went wrong.
struct ProgramEnd {
    int status = -1;
    std::string problem;
};

struct DesktopRemindersOptions {
    // Names the timers, so that one profile's cancel stops only its own.
    std::string profile = "default";
    // The profile's data folder: the reminders kept without a service
    // manager, and the tinted icons.
    std::filesystem::path dataFolder;
    // The packaged assets, where the icons are.
    std::filesystem::path assetsFolder;
    // The deliverer (scopa-notify), an absolute path: a timer runs it days
    // later, from wherever the service manager runs.
    std::filesystem::path notifier;
    std::string systemdRun = "systemd-run";
    std::string systemctl = "systemctl";
    // Seconds since 1970; the system's clock unless a test sets one.
    std::function<std::int64_t()> nowSeconds;
};

// Reminders as desktop notifications that reach the player while the game
// is closed. Each one is a transient timer of the user's service manager
// (systemd-run --user, a unit named after unitPrefix), which runs the
// deliverer when it falls due; cancelling stops every timer of this profile
// and no other. Where no user service manager runs, the reminders are kept in
// a file of the profile instead (said once in the log), and the next launch
// shows those that fell due meanwhile, each once. Nothing is ever reported
// as shown that the notification service did not take: every delivery's
// outcome is logged.
//
// The programs run one after another, in the order asked, without holding up
// a frame: the device's frame start looks for their ends. When the device
// goes, what is still to run is finished first (each program bounded), so
// that a game closed at once still leaves its reminders set.
class DesktopReminders final : public LocalNotifications {
public:
    DesktopReminders(engine::Device& device, DesktopRemindersOptions options);
    ~DesktopReminders() override;

    void schedule(const LocalNotification& notification) override;
    void cancelAll() override;

    // "scopa-reminder-<profile>-", the profile written with letters and
    // digits only (anything else as _XX), so that no profile's units match
    // another's pattern.
    static std::string unitPrefix(const std::string& profile);
    static constexpr const char* kPendingFile = "reminders.json";
    static constexpr const char* kSound = "message-new-instant";

private:
    enum class Where { NotYetKnown, Timers, ProfileFile };
    struct Kept {
        LocalNotification notification;
        std::int64_t due = 0;
    };
    using Ended = std::function<void(const ProgramEnd&)>;

    void deliverThoseDue();
    void keep(const LocalNotification& notification, std::int64_t due);
    void noUserManager(const std::string& why);
    DesktopNotification desktopOf(const LocalNotification& notification);
    std::string tintedIcon(const LocalNotification& notification);

    std::vector<Kept> loadKept() const;
    void saveKept(const std::vector<Kept>& kept) const;

    // Queues a step; steps run in order, each once those before it ended.
    void then(std::function<void()> step);
    // From inside a step: runs a program, and `ended` once it has.
    void run(const std::string& program, const std::vector<std::string>& arguments, Ended ended);
    void advance();

    engine::Device& device_;
    DesktopRemindersOptions options_;
    Where where_ = Where::NotYetKnown;
    std::deque<std::function<void()>> steps_;
    std::optional<engine::ChildProcess> child_;
    Ended ended_;
    engine::Device::HookId hook_;
};

}  // namespace services
