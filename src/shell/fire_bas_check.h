#pragma once

#include "engine/component.h"
#include "services/analytics_client.h"

namespace scopa {

// Starts the device's analytics when its scene starts: the dependency check,
// then, once it answers that all is there, collection enabled and the user
// property of the sign-up method. Events logged before then are kept and
// go out once collection is enabled. A device without analytics (headless)
// checks nothing.
class FireBasCheck : public engine::Component {
public:
    static constexpr const char* kSignUpMethodProperty = "sign_up_method";
    static constexpr const char* kSignUpMethod = "Google";

    // Set once analytics are ready.
    bool firebaseInitialized = false;
    ::services::DependencyStatus dependencyStatus = ::services::DependencyStatus::UnavailableOther;

    void Start() override;

private:
    void InitializeFirebase();
};

}  // namespace scopa
