#pragma once

#include <string>

namespace scopa {

// The outcome of a falsetta as each player is told it (StringaRispostaBluff):
// 1 the layer was trusted; challenged, 2 the layer's false claim, 3 the
// layer's true claim, 4 the decider found it true, 5 the decider caught it.
enum class RispostaBluff : int {
    Fidato = 1,
    ScopertaPerChiCala = 2,
    ConfermataPerChiCala = 3,
    ConfermataPerChiDecide = 4,
    ScopertaPerChiDecide = 5,
};

enum class LinguaMessaggi { Italiano, Inglese };

std::string StringaRispostaBluff(RispostaBluff risposta, LinguaMessaggi lingua);

}  // namespace scopa
