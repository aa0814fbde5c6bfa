#include "match/bot_level.h"

#include <string>

#include "engine/device.h"

namespace scopa {

std::string_view nomeLivello(LivelloBot livello) {
    switch (livello) {
        case LivelloBot::Normale: return "normale";
        case LivelloBot::Difficile: return "difficile";
        case LivelloBot::Greedy: return "greedy";
    }
    return "normale";
}

std::optional<LivelloBot> livelloDaNome(std::string_view nome) {
    if (nome == "normale") return LivelloBot::Normale;
    if (nome == "difficile") return LivelloBot::Difficile;
    return std::nullopt;
}

LivelloBot livelloBot(engine::Device& device) {
    if (const auto imposto = device.statics<LivelloBotImposto>().livello) return *imposto;
    const std::string stored = device.prefs().getString(kBotLevelKey, "normale");
    if (const auto livello = livelloDaNome(stored)) return *livello;
    device.log().warning("bot_level \"" + stored + "\" names no level: the bot plays normale");
    return LivelloBot::Normale;
}

void salvaLivelloBot(engine::Device& device, LivelloBot livello) {
    device.prefs().setString(kBotLevelKey, std::string(nomeLivello(livello)));
    device.prefs().save();
}

}  // namespace scopa
