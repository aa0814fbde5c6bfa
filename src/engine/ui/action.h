#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine::ui {

// What a widget calls when it is used: any number of listeners, called in
// the order they were added. A scene binds a button's operation here, and
// others (the click sound) add theirs beside it.
template <class... Args>
class Action {
public:
    using Listener = std::function<void(Args...)>;

    void addListener(Listener listener) { listeners_.push_back(std::move(listener)); }
    void removeAllListeners() { listeners_.clear(); }
    bool empty() const { return listeners_.empty(); }

    // A copy is called, so that a listener may add or remove listeners.
    void invoke(Args... args) const {
        const std::vector<Listener> calling = listeners_;
        for (const Listener& listener : calling) listener(args...);
    }

private:
    std::vector<Listener> listeners_;
};

}  // namespace engine::ui
