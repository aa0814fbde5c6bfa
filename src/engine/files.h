#pragma once

#include <filesystem>
#include <string>

#include "engine/log.h"

namespace engine {

struct FilesOptions {
    // Empty means the per-user data folder of `profile`.
    std::filesystem::path dataDir{};
    // Empty means $SCOPA_ASSETS, else the folder chosen at build time.
    std::filesystem::path assetsDir{};
    // Keeps the data of devices sharing one user account apart, e.g. the
    // master and guest devices of one test or simulator run: the data
    // folder's name. Empty: the device's name, or "default" for Files made
    // without a device.
    std::string profile{};
    // Off for scratch data that dies with its run (the simulator's devices):
    // files are still replaced atomically, but not flushed to disk.
    bool durable = true;
};

// The two folders of one device: the packaged assets it reads and the
// persistent data folder it owns. Both are fixed at construction; the data
// folder is only created when first asked for, so a device that never writes
// leaves nothing behind.
class Files {
public:
    Files(const FilesOptions& options, Log& log);

    // Created on the first call; a failure is logged and retried on the next
    // call, and the path is returned anyway so the caller's own write fails
    // with its own message.
    const std::filesystem::path& persistentDataPath();
    const std::filesystem::path& assetsPath() const { return assetsPath_; }
    bool durable() const { return durable_; }
    // $SCOPA_ASSETS, else the folder chosen at build time.
    static std::filesystem::path defaultAssetsPath();

    // Joins with the platform separator. A leading separator on `part` is
    // ignored: parts are often built from downloaded names, and one starting
    // with '/' must not point outside `base`.
    static std::filesystem::path join(const std::filesystem::path& base,
                                      const std::filesystem::path& part);

private:
    std::filesystem::path dataPath_;
    std::filesystem::path assetsPath_;
    Log& log_;
    bool durable_;
    bool dataPathCreated_ = false;
};

}  // namespace engine
