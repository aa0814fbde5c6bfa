#pragma once

#include <optional>

#include "services/desktop_reminders.h"

namespace engine {
class Device;
}

namespace scopa {

struct ShellServicesOptions {
    // None: this device sets no reminders (a run driven by a script or the
    // autoplayer is not a player coming back).
    std::optional<::services::DesktopRemindersOptions> reminders;
};

// Gives a player's device what the shell reaches outside the game: the
// analytics client, which the match and matchmaking events go to, and the
// reminders. Devices not given them (the simulator's, a headless opponent's,
// most tests') keep these hooks empty: they log no event and set no reminder.
void attachShellServices(engine::Device& device, ShellServicesOptions options);

}  // namespace scopa
