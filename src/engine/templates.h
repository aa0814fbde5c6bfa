#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Device;
class GameObject;

// Object templates of one device, by name. A template is a function that
// builds an object tree; instantiating it runs the function, so every copy is
// made fresh and a network object can be rebuilt on each device from the
// template registered there under the same name.
class Templates {
public:
    using Builder = std::function<GameObject&(Device&)>;

    void add(std::string name, Builder build) { builders_[std::move(name)] = std::move(build); }
    bool has(std::string_view name) const { return builders_.find(name) != builders_.end(); }
    const Builder* find(std::string_view name) const {
        auto it = builders_.find(name);
        return it == builders_.end() ? nullptr : &it->second;
    }
    // The templates of a resource folder: every name that begins with
    // `folder` ("leaderboard/"), in the order of their names.
    std::vector<std::string> inFolder(std::string_view folder) const {
        std::vector<std::string> names;
        for (auto it = builders_.lower_bound(folder); it != builders_.end() && it->first.starts_with(folder); ++it) {
            names.push_back(it->first);
        }
        return names;
    }

private:
    std::map<std::string, Builder, std::less<>> builders_;
};

}  // namespace engine
