/*
 * Connects a device to analytics and, when options are given, to desktop reminders.
 */
#include "shell/shell_services.h"

#include "engine/device.h"
#include "match/match_hooks.h"
#include "services/analytics_client.h"

namespace scopa {

void attachShellServices(engine::Device& device, ShellServicesOptions options) {
    ::services::AnalyticsClient::attach(device);
    // The client is looked up anew for each event, so an event is dropped when the device has
    // none. The captured device must outlive this hook.
    device.statics<MatchHooks>().LogEvent = [&device](const std::string& evento) {
        if (::services::AnalyticsClient* analytics = ::services::AnalyticsClient::of(device)) analytics->LogEvent(evento);
    };
    if (options.reminders) {
        ::services::LocalNotifications::attach(device,
                                               std::make_unique<::services::DesktopReminders>(device, std::move(*options.reminders)));
    }
}

}  // namespace scopa
