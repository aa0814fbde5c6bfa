#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {

// Where the engine's layers that keep assets for reuse (downloaded files,
// decoded pictures) make themselves known, so that the game can let go of
// them all between matches without naming any of them. One per device
// (device.statics<AssetCaches>()); a layer adds itself while it lives and
// removes itself when it goes.
class AssetCaches {
public:
    struct Cache {
        // Forgets every downloaded asset kept for a later request.
        std::function<void()> clearDownloaded;
        // Frees every loaded asset that nothing refers to any more.
        std::function<void()> unloadUnused;
    };
    using Id = int;

    Id add(Cache cache) {
        caches_.emplace_back(nextId_, std::move(cache));
        return nextId_++;
    }
    void remove(Id id) {
        std::erase_if(caches_, [id](const auto& entry) { return entry.first == id; });
    }

    void ClearCache() {
        for (auto& entry : caches_) {
            if (entry.second.clearDownloaded) entry.second.clearDownloaded();
        }
    }
    void UnloadUnusedAssets() {
        for (auto& entry : caches_) {
            if (entry.second.unloadUnused) entry.second.unloadUnused();
        }
    }

private:
    std::vector<std::pair<Id, Cache>> caches_;
    Id nextId_ = 1;
};

}  // namespace engine
