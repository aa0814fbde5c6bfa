#pragma once

namespace engine {
class Device;
}

namespace scopa {

// What the launcher scene holds of the shell's services, apart from its
// pages: the toast, the analytics start-up (FireBasCheck) and the reminders.
void buildLauncherServices(engine::Device& device);

}  // namespace scopa
