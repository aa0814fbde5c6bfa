#pragma once

#include "engine/component.h"
#include "engine/coroutine.h"

namespace scopa {

// Destroys its own object `Delay` seconds after it starts: a one-shot sound
// player, a message that only lives a moment.
class AutoDistruggimi : public engine::Component {
public:
    double Delay = 1.0;

    void Start() override;

private:
    engine::Coroutine Distruggi();
};

}  // namespace scopa
