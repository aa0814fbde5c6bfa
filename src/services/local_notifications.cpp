/*
 * Keeps a device's one reminder scheduler in the device's own storage: attaching another replaces
 * it, and looking it up where none was attached gives null.
 */
#include "services/local_notifications.h"

#include "engine/device.h"

namespace services {
namespace {

struct NotificationsSlot {
    std::unique_ptr<LocalNotifications> notifications;
};

}  // namespace

void LocalNotifications::attach(engine::Device& device, std::unique_ptr<LocalNotifications> notifications) {
    device.statics<NotificationsSlot>().notifications = std::move(notifications);
}

LocalNotifications* LocalNotifications::of(engine::Device& device) {
    return device.statics<NotificationsSlot>().notifications.get();
}

}  // namespace services
