#pragma once

#include <filesystem>
#include <string>

#include "engine/device.h"

namespace engine::testing {

// Options for a device that keeps its files in `folder`, speaks the given
// language, has a network and starts from a fixed seed, so tests never touch
// the user's data and never depend on the machine's locale or its network.
inline DeviceOptions testDeviceOptions(const std::filesystem::path& folder, std::string name = "test",
                                       std::uint64_t seed = 1) {
    DeviceOptions options;
    options.name = name;
    options.seed = seed;
    options.files.dataDir = folder / name;
    options.files.assetsDir = folder / "assets";
    options.facts.language = SystemLanguage::Italian;
    options.facts.urlOpener = "/bin/true";
    options.facts.network = NetworkMode::Online;
    return options;
}

// Steps the device `frames` times by `step` seconds.
inline void runFrames(Device& device, int frames, double step = 0.1) {
    for (int i = 0; i < frames; ++i) device.step(step);
}

}  // namespace engine::testing
