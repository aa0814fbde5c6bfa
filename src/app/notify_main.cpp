// scopa-notify: shows one of the game's reminders through the desktop's
// notification service. The reminders' timers run it when they fall due,
// while the game itself may not be running; so does the game at launch for
// reminders kept in its data folder that fell due meanwhile.

#include <libnotify/notify.h>

#include <iostream>
#include <string>
#include <vector>

#include "services/desktop_notification.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
        std::cout << services::kNotifierUsage;
        return 0;
    }
    std::string problem;
    const auto notification = services::parseNotifierArguments(arguments, problem);
    if (!notification) {
        std::cerr << "scopa-notify: " << problem << "\n" << services::kNotifierUsage;
        return 2;
    }
    if (!notify_init(notification->appName.c_str())) {
        std::cerr << "scopa-notify: the notification library cannot start\n";
        return 1;
    }
    NotifyNotification* shown = notify_notification_new(notification->title.c_str(), notification->body.c_str(),
                                                        notification->icon.empty() ? nullptr : notification->icon.c_str());
    if (!notification->image.empty()) notify_notification_set_hint_string(shown, "image-path", notification->image.c_str());
    if (!notification->sound.empty()) notify_notification_set_hint_string(shown, "sound-name", notification->sound.c_str());
    notify_notification_set_urgency(shown, NOTIFY_URGENCY_NORMAL);
    GError* error = nullptr;
    const bool delivered = notify_notification_show(shown, &error);
    if (!delivered) {
        std::cerr << "scopa-notify: no notification service took it: " << (error ? error->message : "unknown error") << "\n";
        if (error) g_error_free(error);
    }
    g_object_unref(shown);
    notify_uninit();
    return delivered ? 0 : 1;
}
