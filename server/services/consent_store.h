#pragma once

#include <optional>
#include <string>

#include "store.h"

namespace scopa::services {

// What a device declared about personalised ads, by its installation id.
struct DeclaredConsent {
    bool personalised = false;
    UnixSeconds declaredAt = 0;
};

// Where the ad service keeps the declared consents, one per installation,
// the last declaration standing. Each call is one durable step; calls may
// come from several threads at once.
class ConsentStore {
public:
    virtual ~ConsentStore() = default;
    virtual void declare(const std::string& installId, const DeclaredConsent& consent) = 0;
    virtual std::optional<DeclaredConsent> consentOf(const std::string& installId) = 0;
};

}  // namespace scopa::services
