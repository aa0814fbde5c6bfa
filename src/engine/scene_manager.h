#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Device;
class Log;
class World;

struct SceneInfo {
    std::string name;
    int buildIndex = -1;
    int id = 0;  // grows with every load, so two loads of one scene differ
};

// Progress of a background scene load.
class AsyncLoad {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }

private:
    friend class SceneManager;
    float progress_ = 0.0f;
    bool done_ = false;
    int framesLeft_ = 0;
};

// The scenes of one device, registered by name with a build index in order of
// registration. A load never happens in the middle of a frame: it is applied
// at the start of a later frame, so that the component asking for it is not
// destroyed under its own feet. Loading destroys every object of the previous
// scene except those kept by dontDestroyOnLoad, then builds the new one.
class SceneManager {
public:
    using Builder = std::function<void(Device&)>;
    // Frames a background load takes, reporting progress on each.
    static constexpr int kAsyncLoadFrames = 3;

    SceneManager(Device& device, World& world, Log& log);

    int add(std::string name, Builder build);
    bool has(std::string_view name) const;

    // Applied at the start of the next frame; false (logged) for an unknown scene.
    bool load(std::string_view name);
    bool load(int buildIndex);
    std::shared_ptr<const AsyncLoad> loadAsync(std::string_view name);
    std::shared_ptr<const AsyncLoad> loadAsync(int buildIndex);

    const SceneInfo& active() const { return active_; }
    bool isLoading() const { return pending_.has_value(); }

    // Called once each scene has been built.
    int addLoadedListener(std::function<void(const SceneInfo&)> listener);
    void removeLoadedListener(int id);

    // Frame phase, called by the device at the start of every frame.
    void advance();

private:
    struct Entry {
        std::string name;
        Builder build;
    };
    struct Pending {
        int buildIndex;
        std::shared_ptr<AsyncLoad> progress;  // null for a plain load
    };

    std::optional<int> indexOf(std::string_view name) const;
    void apply(int buildIndex);

    Device& device_;
    World& world_;
    Log& log_;
    std::vector<Entry> scenes_;
    SceneInfo active_;
    std::optional<Pending> pending_;
    int nextListenerId_ = 1;
    std::vector<std::pair<int, std::function<void(const SceneInfo&)>>> listeners_;
};

}  // namespace engine
