/*
 * Gives a run its own folder under the system's temporary one and builds options that keep each
 * device's data apart inside it.
 */
#include "play/sim_device.h"

#include <stdlib.h>

#include <stdexcept>

namespace scopa::sim {

std::filesystem::path makeScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "scopa-sim-XXXXXX").string();
    // mkdtemp fills in the six X's inside pattern itself, so on success the string already holds
    // the real path.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot create a scratch folder in " + pattern);
    return pattern;
}

engine::DeviceOptions simDeviceOptions(const std::filesystem::path& folder, const std::string& name,
                                       std::uint64_t seed) {
    engine::DeviceOptions options;
    options.name = name;
    options.seed = seed;
    options.files.dataDir = folder / name;
    options.files.assetsDir = folder / "assets";
    options.files.durable = false;
    options.facts.language = engine::SystemLanguage::Italian;
    return options;
}

}  // namespace scopa::sim
