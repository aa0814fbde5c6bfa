#pragma once

#include <optional>
#include <string>
#include <vector>

namespace services {

// One notification for the desktop's notification service, as the
// reminders' deliverer (the scopa-notify program) shows it.
struct DesktopNotification {
    std::string appName = "Scopa";
    std::string title;
    std::string body;
    // file:// URIs; empty for none.
    std::string icon;
    std::string image;
    // A sound of the freedesktop sound theme; empty for silence.
    std::string sound;

    bool operator==(const DesktopNotification&) const = default;
};

// The deliverer's arguments for a notification, every text written in
// hexadecimal: they pass through the service manager's command line, which
// would read '$' and '%' in them as its own.
std::vector<std::string> notifierArguments(const DesktopNotification& notification);
// The notification those arguments give; none, with the reason in `error`,
// for arguments that are not such.
std::optional<DesktopNotification> parseNotifierArguments(const std::vector<std::string>& arguments, std::string& error);

inline constexpr const char* kNotifierUsage =
    "usage: scopa-notify --hex [--app-name NAME] [--icon URI] [--image URI] [--sound NAME] TITLE BODY\n"
    "\n"
    "Shows one notification through the desktop's notification service (the\n"
    "session bus's org.freedesktop.Notifications): what the game's reminders run\n"
    "when they fall due. Every value is written in hexadecimal (--hex). Exit 0\n"
    "once the service has taken the notification, 1 when it cannot be reached,\n"
    "2 for bad arguments.\n";

}  // namespace services
