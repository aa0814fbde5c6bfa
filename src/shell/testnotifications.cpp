/*
 * Replaces the pending reminders with a fresh series whenever the component starts. Start cancels
 * the old ones and walks a table of delays and texts, and NotificationTotalCustom turns each row
 * into a notification and schedules it. Both look up the notification service themselves and do
 * nothing when the device has none.
 */
#include "shell/testnotifications.h"

#include <random>

#include "engine/device.h"
#include "services/local_notifications.h"

namespace scopa {
namespace {

constexpr const char* kTitoloRelax = "Che ne dici di rilassarti un po con una partita a scopa?";
constexpr const char* kTitoloSfida = "Pronto per la sfida? Prova una partita a Scopa Falsetta!";

}  // namespace

void testnotifications::Start() {
    ::services::LocalNotifications* notifications = ::services::LocalNotifications::of(device());
    if (!notifications) return;
    // Must come before the scheduling below. The ids are random and not kept, so earlier reminders
    // could not be replaced one by one and would pile up.
    notifications->cancelAll();
    struct Promemoria {
        double secondi;
        const char* titolo;
        // Refers to the component's own string without copying it, which is enough because the
        // table lives only during this call.
        const std::string& frase;
    };
    // Delays are in seconds, at 86400 a day: 129600 is 1.5 days and 2764800 is 32. All count from
    // now, not from the previous reminder.
    const Promemoria promemoria[] = {{129600, kTitoloRelax, Frase1},
                                     {604800, kTitoloRelax, Frase1},
                                     {1382400, kTitoloSfida, Frase2},
                                     {1900800, kTitoloSfida, Frase2},
                                     {2764800, kTitoloSfida, Frase2}};
    for (int slot = 0; slot < 5; ++slot) {
        const Promemoria& p = promemoria[slot];
        NotificationExample::NotificationTotalCustom(device(), p.secondi, p.titolo, p.frase, p.frase, slot);
    }
}

void NotificationExample::NotificationTotalCustom(engine::Device& device, double DelayTime, const std::string& Titolo,
                                                  const std::string& Messaggio, const std::string& ShrtMsg, int /*Slot*/) {
    ::services::LocalNotifications* notifications = ::services::LocalNotifications::of(device);
    if (!notifications) return;
    // Not the device's generator: drawing here must not change the game's draws.
    std::random_device source;
    ::services::LocalNotification notification;
    notification.id = std::uniform_int_distribution<int>(0, 2147483646)(source);
    notification.delaySeconds = DelayTime;
    notification.title = Titolo;
    notification.message = Messaggio;
    notification.ticker = ShrtMsg;
    notification.sound = true;
    notification.vibration = true;
    notification.lights = true;
    notification.smallIcon = "message";
    notification.smallIconColor = {0.0f, 0.5f, 0.0f, 1.0f};
    notification.largeIcon = "app_icon";
    notifications->schedule(notification);
}

}  // namespace scopa
