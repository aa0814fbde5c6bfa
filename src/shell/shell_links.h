#pragma once

#include <string>

namespace scopa {

// The addresses the start screen's links open, from the settings
// "privacy_url" and "review_url"; an empty one leaves its link off the
// screen. Per device (device.statics<ShellLinks>()).
struct ShellLinks {
    std::string privacyUrl;
    std::string reviewUrl;
};

}  // namespace scopa
