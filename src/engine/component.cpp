/*
 * Turns calls on a component into work for the world, device and coroutine scheduler that it
 * reaches through object_, which must be set before nearly all of these calls. Enabling and
 * pausing are separate: setEnabled has the world activate or deactivate the component, while
 * pausing only takes it out of the updates.
 */
#include "engine/component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/coroutine_scheduler.h"
#include "engine/device.h"
#include "engine/idle.h"
#include "engine/log.h"
#include "engine/world.h"

namespace engine {

Component::~Component() = default;

double Component::updateIdleUntil(double) const { return kNextFrame; }

void Component::skipUpdates(int, double) {}

void Component::pauseUpdates() {
    // The pause is a flag, not a count, so one resume undoes repeated pauses.
    if (updatesPaused_) return;
    updatesPaused_ = true;
    object_->world().leaveUpdates(*this);
}

void Component::resumeUpdates() {
    if (!updatesPaused_) return;
    updatesPaused_ = false;
    object_->world().rejoinUpdates(*this);
}

std::string Component::describe() const {
    int status = 0;
    // The demangler allocates its result with malloc, hence the free deleter; on failure the raw
    // type name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(typeid(*this).name(), nullptr, nullptr, &status),
                                                     std::free);
    const std::string type = status == 0 && demangled ? demangled.get() : typeid(*this).name();
    return type + " on '" + object_->name() + "'";
}

Transform& Component::transform() const { return object_->transform(); }

Device& Component::device() const { return object_->device(); }

const Time& Component::time() const { return object_->device().time(); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // On an inactive object only the flag changes, and the world is not told.
    if (destroyed_ || !object_->activeInHierarchy()) return;
    World& world = object_->world();
    if (enabled) {
        world.activate(*this);
    } else {
        world.deactivate(*this);
    }
}

CoroutineHandle Component::StartCoroutine(Coroutine sequence) {
    // On refusal the sequence is destroyed unrun, since it starts suspended.
    if (!live_) {
        device().log().warning("StartCoroutine refused on '" + object_->name() + "': the component is not active");
        return {};
    }
    return device().coroutines().start(*this, std::move(sequence));
}

void Component::StopCoroutine(CoroutineHandle handle) { device().coroutines().stop(handle); }

void Component::StopAllCoroutines() { device().coroutines().stopAllOf(*this); }

}  // namespace engine
