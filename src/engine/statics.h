#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

// Per-device storage for what the game's code treats as static fields: one
// instance of each type, made on first use and destroyed with the device, in
// the reverse order of creation. Keeping them here instead of in C++ statics
// is what lets two devices run side by side in one process.
class Statics {
public:
    Statics() = default;
    Statics(const Statics&) = delete;
    Statics& operator=(const Statics&) = delete;
    ~Statics() { clear(); }

    template <class T>
    T& get() {
        const void* key = &Tag<T>::id;
        if (auto it = index_.find(key); it != index_.end()) return *static_cast<T*>(entries_[it->second].object);
        auto owned = std::make_unique<T>();
        T* object = owned.get();
        entries_.push_back(Entry{object, [](void* p) { delete static_cast<T*>(p); }});
        owned.release();
        index_.emplace(key, entries_.size() - 1);
        return *object;
    }

    template <class T>
    bool has() const {
        return index_.contains(&Tag<T>::id);
    }

    void clear() {
        while (!entries_.empty()) {
            Entry entry = entries_.back();
            entries_.pop_back();
            entry.destroy(entry.object);
        }
        index_.clear();
    }

private:
    // One address per type, known at link time: hashing a pointer is far
    // cheaper than hashing a type's name, and this lookup runs many times a
    // frame.
    template <class T>
    struct Tag {
        static constexpr char id = 0;
    };

    struct Entry {
        void* object;
        void (*destroy)(void*);
    };
    std::vector<Entry> entries_;
    std::unordered_map<const void*, std::size_t> index_;
};

}  // namespace engine
