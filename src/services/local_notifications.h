#pragma once

#include <memory>
#include <string>

#include "engine/ui/color.h"

namespace engine {
class Device;
}

namespace services {

// One reminder for the player, shown by the system at its time whether or
// not the game is running.
struct LocalNotification {
    int id = 0;
    // Seconds from now.
    double delaySeconds = 0.0;
    std::string title;
    std::string message;
    // The short text some systems show as the notification arrives.
    std::string ticker;
    bool sound = false;
    // A desktop has neither: kept for the systems that do.
    bool vibration = false;
    bool lights = false;
    // Icons by name among the game's packaged icons; empty for none. The
    // small one is shown in its tint.
    std::string smallIcon;
    engine::Color smallIconColor = engine::kWhite;
    std::string largeIcon;
};

// The system's local notifications, as the game asks for them: schedule one,
// and cancel every one of this game's still pending. Per device, and only on
// devices given one (attach): headless devices have none and schedule
// nothing.
class LocalNotifications {
public:
    virtual ~LocalNotifications() = default;

    virtual void schedule(const LocalNotification& notification) = 0;
    virtual void cancelAll() = 0;

    static void attach(engine::Device& device, std::unique_ptr<LocalNotifications> notifications);
    static LocalNotifications* of(engine::Device& device);
};

}  // namespace services
