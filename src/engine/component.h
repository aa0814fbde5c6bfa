#pragma once

#include <cstdint>
#include <string>

#include "engine/coroutine.h"
#include "engine/ref.h"

namespace engine {

class Device;
class GameObject;
class Transform;
struct Time;

// The base of every scene component. Its lifecycle runs in this order: Awake
// once, when the object is first active; OnEnable and OnDisable each time it
// becomes live or stops being live; Start once, before its first Update;
// OnDestroy once, at the end of the frame in which it was destroyed (if it was
// ever awake). Update and FixedUpdate are called only for classes that
// override them.
class Component {
public:
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // For headless runs that skip the frames in which nothing would happen
    // (see engine/idle.h). The time from which this component's Update may
    // next do work that matters to the game, as opposed to what is drawn.
    // The default, the next frame, is always right: override it only with a
    // promise that until then Update changes nothing but the picture and the
    // counts it keeps per frame, which skipUpdates brings up to date.
    virtual double updateIdleUntil(double frameStep) const;
    // In place of the Updates of `frames` skipped frames of `frameStep`: bring
    // the counts kept per frame to where those Updates would have left them
    // (engine::countUp and countDown add the frames as Update does).
    virtual void skipUpdates(int frames, double frameStep);

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const;
    Device& device() const;
    const Time& time() const;

    // Takes Update off the frame loop until resumeUpdates, for a component
    // with nothing to do until something calls it: a resting card costs no
    // call at all then. It keeps its place in the update order, so one
    // resumed during the update phase still updates in that frame if its
    // turn has not come yet.
    void pauseUpdates();
    void resumeUpdates();
    bool updatesPaused() const { return updatesPaused_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and not destroyed.
    bool isActiveAndEnabled() const { return live_; }

    // Starts a timed sequence owned by this component: it runs at once until
    // its first wait and ends, its locals destroyed, when the component is
    // disabled, its object deactivated or destroyed. Refused (with a log line)
    // while the component is not live.
    CoroutineHandle StartCoroutine(Coroutine sequence);
    void StopCoroutine(CoroutineHandle handle);
    void StopAllCoroutines();

    template <class T>
    T* GetComponent() const;

    Lifetime& lifetime() { return lifetime_; }
    bool isDestroyed() const { return destroyed_; }
    // "<class> on '<object>'", for diagnostics.
    std::string describe() const;

protected:
    Component() = default;

private:
    friend class GameObject;
    friend class World;
    friend class CoroutineScheduler;

    GameObject* object_ = nullptr;
    std::uint64_t order_ = 0;  // creation order across the device
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;  // OnEnable called and OnDisable not since
    bool started_ = false;
    bool startQueued_ = false;
    bool destroyed_ = false;
    bool updatesPaused_ = false;
    bool isUpdater_ = false;  // overrides Update
    int coroutineCount_ = 0;
    Lifetime lifetime_;
};

}  // namespace engine

// GameObject's templates need the complete Component, and Component's
// GetComponent needs GameObject: each header completes the other.
#include "engine/game_object.h"
