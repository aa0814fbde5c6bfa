#pragma once

#include <memory>

namespace engine {

// Everything a Ref can point at carries a Lifetime. Destroying the target
// resets it, and every Ref to it reads empty from then on, so a component can
// keep a reference across frames without ever touching freed memory.
class Lifetime {
public:
    Lifetime() : token_(std::make_shared<char>(0)) {}
    Lifetime(const Lifetime&) : Lifetime() {}  // a copy is a new target
    Lifetime& operator=(const Lifetime&) { return *this; }

    void end() { token_.reset(); }
    bool alive() const { return token_ != nullptr; }
    std::weak_ptr<const char> watch() const { return token_; }

private:
    std::shared_ptr<char> token_;
};

// A handle to an object or component that goes empty when its target dies.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* target) : target_(target), watch_(target ? target->lifetime().watch() : std::weak_ptr<const char>{}) {}
    template <class U>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const { return watch_.expired() ? nullptr : target_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }

private:
    T* target_ = nullptr;
    std::weak_ptr<const char> watch_;
};

}  // namespace engine
