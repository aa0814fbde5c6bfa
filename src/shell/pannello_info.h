#pragma once

#include <string>

#include "engine/component.h"
#include "engine/ref.h"
#include "engine/system_language.h"
#include "engine/ui/text.h"

namespace scopa {

// "VERSIONE: 1.2.3" on an Italian device, "VERSION: 1.2.3" on any other: the
// label follows the system language alone.
std::string testoVersione(engine::SystemLanguage lingua, const std::string& versione);

// The version label of the settings page: the application's version, the one
// the build was made as.
class PannelloInfo : public engine::Component {
public:
    // Its own object's text when not set.
    engine::Ref<engine::Text> Testo;

    void Start() override;
};

}  // namespace scopa
