#pragma once

#include <cstddef>
#include <vector>

#include "engine/component.h"
#include "engine/coroutine.h"
#include "engine/ref.h"

namespace engine {
class GameObject;
}

namespace scopa {

// Keeps the screen from going dark for good, then brings in its objects one
// a second: entry i is shown i + 0.001 s after this component starts (so the
// first almost at once); empty entries are skipped.
class AbilitaOggetti : public engine::Component {
public:
    static constexpr double kPrimoRitardo = 0.001;

    std::vector<engine::Ref<engine::GameObject>> DaToAble;

    void Start() override;

private:
    engine::Coroutine Attiva(std::size_t indice);
};

}  // namespace scopa
