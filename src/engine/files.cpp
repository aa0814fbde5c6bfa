/*
 * Chooses a device's data and assets folders from its options, then the environment, then a fixed
 * default, and creates the data folder on demand.
 */
#include "engine/files.h"

#include <cstdlib>
#include <system_error>

#ifndef SCOPA_DEFAULT_ASSETS_DIR
#define SCOPA_DEFAULT_ASSETS_DIR "assets"
#endif

namespace engine {
namespace {

// An unset variable and an empty one both give an empty path, which the callers take as not set.
std::filesystem::path fromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::filesystem::path(value) : std::filesystem::path();
}

std::filesystem::path defaultDataPath(const std::string& profile, Log& log) {
    // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
    const std::filesystem::path xdgDataHome = fromEnvironment("XDG_DATA_HOME");
    if (xdgDataHome.is_absolute()) return xdgDataHome / "scopa" / profile;

    const std::filesystem::path home = fromEnvironment("HOME");
    if (!home.empty()) return home / ".local" / "share" / "scopa" / profile;

    const std::filesystem::path fallback = std::filesystem::path("scopa-data") / profile;
    log.warning("files: neither XDG_DATA_HOME nor HOME is set; keeping data in " +
                fallback.string() + " under the working folder");
    return fallback;
}

}  // namespace

std::filesystem::path Files::defaultAssetsPath() {
    std::filesystem::path fromVariable = fromEnvironment("SCOPA_ASSETS");
    return fromVariable.empty() ? std::filesystem::path(SCOPA_DEFAULT_ASSETS_DIR) : fromVariable;
}

// The folder choice logs through the parameter: log_ is declared after the paths, so it is not
// bound yet while they are set.
Files::Files(const FilesOptions& options, Log& log)
    : dataPath_(options.dataDir.empty() ? defaultDataPath(options.profile.empty() ? "default" : options.profile, log)
                                        : options.dataDir),
      assetsPath_(options.assetsDir.empty() ? defaultAssetsPath() : options.assetsDir),
      log_(log),
      durable_(options.durable) {}

const std::filesystem::path& Files::persistentDataPath() {
    if (!dataPathCreated_) {
        // A folder that already exists is no error, so later runs pass here too.
        std::error_code ec;
        std::filesystem::create_directories(dataPath_, ec);
        if (ec) {
            log_.error("files: cannot create data folder " + dataPath_.string() + ": " + ec.message());
        } else {
            dataPathCreated_ = true;
        }
    }
    return dataPath_;
}

std::filesystem::path Files::join(const std::filesystem::path& base, const std::filesystem::path& part) {
    // The `/` operator drops `base` when its right side is absolute; with the root stripped,
    // "/a.png" lands in `base` as "a.png".
    return base / part.relative_path();
}

}  // namespace engine
