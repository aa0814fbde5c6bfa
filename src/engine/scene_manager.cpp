/*
 * Keeps the list of scenes with their builder functions and moves the world from one to another.
 * load() and loadAsync() only check a request and note it in a single pending slot; advance()
 * later takes it out and hands it to apply(), which clears the old scene, builds the new one and
 * tells the listeners. A background load also carries a shared progress object, which advance()
 * counts down before applying.
 */
#include "engine/scene_manager.h"

#include "engine/log.h"
#include "engine/world.h"

namespace engine {

SceneManager::SceneManager(Device& device, World& world, Log& log) : device_(device), world_(world), log_(log) {}

int SceneManager::add(std::string name, Builder build) {
    // Registering a known name swaps its builder but keeps its build index, so indices already
    // handed out still mean the same scene.
    if (auto existing = indexOf(name)) {
        scenes_[*existing].build = std::move(build);
        return *existing;
    }
    scenes_.push_back(Entry{std::move(name), std::move(build)});
    return static_cast<int>(scenes_.size()) - 1;
}

bool SceneManager::has(std::string_view name) const { return indexOf(name).has_value(); }

std::optional<int> SceneManager::indexOf(std::string_view name) const {
    for (std::size_t i = 0; i < scenes_.size(); ++i) {
        if (scenes_[i].name == name) return static_cast<int>(i);
    }
    return std::nullopt;
}

bool SceneManager::load(std::string_view name) {
    auto index = indexOf(name);
    if (!index) {
        log_.error("cannot load unknown scene '" + std::string(name) + "'");
        return false;
    }
    return load(*index);
}

bool SceneManager::load(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(scenes_.size())) {
        log_.error("cannot load scene with build index " + std::to_string(buildIndex));
        return false;
    }
    // A later request replaces one not yet applied: the last word wins.
    pending_ = Pending{buildIndex, nullptr};
    return true;
}

std::shared_ptr<const AsyncLoad> SceneManager::loadAsync(std::string_view name) {
    auto index = indexOf(name);
    if (!index) {
        log_.error("cannot load unknown scene '" + std::string(name) + "'");
        auto progress = std::make_shared<AsyncLoad>();
        // The handle is done from the start, with progress still 0, so a caller polling isDone()
        // does not wait for a load that will never run.
        progress->done_ = true;
        return progress;
    }
    return loadAsync(*index);
}

std::shared_ptr<const AsyncLoad> SceneManager::loadAsync(int buildIndex) {
    auto progress = std::make_shared<AsyncLoad>();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(scenes_.size())) {
        log_.error("cannot load scene with build index " + std::to_string(buildIndex));
        progress->done_ = true;
        return progress;
    }
    progress->framesLeft_ = kAsyncLoadFrames;
    pending_ = Pending{buildIndex, progress};
    return progress;
}

int SceneManager::addLoadedListener(std::function<void(const SceneInfo&)> listener) {
    listeners_.emplace_back(nextListenerId_, std::move(listener));
    return nextListenerId_++;
}

void SceneManager::removeLoadedListener(int id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void SceneManager::advance() {
    if (!pending_) return;
    if (auto& progress = pending_->progress) {
        // With kAsyncLoadFrames at 3, the first call reports 0.3, the second 0.6, and the third
        // falls through and applies the load.
        if (--progress->framesLeft_ > 0) {
            progress->progress_ = 0.9f * static_cast<float>(kAsyncLoadFrames - progress->framesLeft_) /
                                  static_cast<float>(kAsyncLoadFrames);
            return;
        }
    }
    // Copied out and cleared before apply(), so that a load requested by the builder or a listener
    // stays pending for the next advance() instead of being wiped here.
    const Pending due = *pending_;
    pending_.reset();
    apply(due.buildIndex);
    if (due.progress) {
        due.progress->progress_ = 1.0f;
        due.progress->done_ = true;
    }
}

void SceneManager::apply(int buildIndex) {
    world_.destroyScene(active_.id);
    // Set before the builder runs, so active() already names the new scene while it is being
    // built.
    active_ = SceneInfo{scenes_[buildIndex].name, buildIndex, active_.id + 1};
    world_.setCurrentSceneId(active_.id);
    log_.info("scene " + active_.name + " loaded");
    scenes_[buildIndex].build(device_);
    // Listeners may remove themselves or add others while being told.
    const auto listeners = listeners_;
    for (const auto& [id, listener] : listeners) listener(active_);
}

}  // namespace engine
