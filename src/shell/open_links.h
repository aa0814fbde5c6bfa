#pragma once

#include <string>

#include "engine/component.h"

namespace scopa {

// Opens a link of the start screen in the system's browser, unless the device
// has no network (the no-connection message shows instead). Only http and
// https links are opened; the scene's buttons give the URLs.
class OpenLinks : public engine::Component {
public:
    void OpenExternalUrl(const std::string& url);
};

}  // namespace scopa
