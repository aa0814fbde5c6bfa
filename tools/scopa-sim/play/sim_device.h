#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/device.h"

namespace scopa::sim {

// A fresh scratch folder for a run's devices, under the system's temporary
// folder; the run removes it when it ends.
std::filesystem::path makeScratchFolder();

// A simulated device's options: its data in the scratch folder (saves need
// not reach the disk), its seed, and the language pinned so that results
// never depend on the machine's locale.
engine::DeviceOptions simDeviceOptions(const std::filesystem::path& folder, const std::string& name,
                                       std::uint64_t seed);

}  // namespace scopa::sim
