/*
 * The dependency check answers through a callback, which records the status and then either runs
 * InitializeFirebase or logs an error.
 */
#include "shell/fire_bas_check.h"

#include <string>

#include "engine/device.h"

namespace scopa {

void FireBasCheck::Start() {
    ::services::AnalyticsClient* analytics = ::services::AnalyticsClient::of(device());
    if (!analytics) return;
    // The answer may come after this component is gone; the callback tests this reference before
    // it touches a member.
    engine::Ref<FireBasCheck> self(this);
    analytics->CheckAndFixDependenciesAsync(lifetime(), [self](::services::DependencyStatus status) {
        if (!self) return;
        self->dependencyStatus = status;
        if (status == ::services::DependencyStatus::Available) {
            self->InitializeFirebase();
        } else {
            self->device().log().error("Could not resolve all analytics dependencies: " + std::string(::services::describe(status)));
        }
    });
}

void FireBasCheck::InitializeFirebase() {
    ::services::AnalyticsClient* analytics = ::services::AnalyticsClient::of(device());
    if (!analytics) return;
    analytics->SetAnalyticsCollectionEnabled(true);
    analytics->SetUserProperty(kSignUpMethodProperty, kSignUpMethod);
    // Set last, so true means that collection was enabled and the property handed over.
    firebaseInitialized = true;
}

}  // namespace scopa
