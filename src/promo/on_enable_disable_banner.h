#pragma once

#include "engine/component.h"

namespace scopa {

// Hides the banner whenever its object is shown (on the tables, and what
// else a scene puts it on), when there is an ads manager.
class OnEnableDisableBanner : public engine::Component {
public:
    void OnEnable() override;
};

}  // namespace scopa
