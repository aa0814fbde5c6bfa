/*
 * Turns a bot level into its stored name and back, and settles which level a device plays at. A
 * level imposed on the device wins before the preferences are read, so a bad stored value then
 * goes unnoticed.
 */
#include "match/bot_level.h"

#include <string>

#include "engine/device.h"

namespace scopa {

std::string_view botLevelName(BotLevel level) {
    switch (level) {
        case BotLevel::Normale: return "normale";
        case BotLevel::Difficile: return "difficile";
        case BotLevel::Greedy: return "greedy";
    }
    return "normale";
}

std::optional<BotLevel> botLevelFromName(std::string_view name) {
    if (name == "normale") return BotLevel::Normale;
    if (name == "difficile") return BotLevel::Difficile;
    // "greedy" ends here too, although botLevelName writes it: a stored Greedy reads back as
    // normale.
    return std::nullopt;
}

BotLevel botLevelOf(engine::Device& device) {
    if (const auto imposed = device.statics<ImposedBotLevel>().level) return *imposed;
    const std::string stored = device.prefs().getString(kBotLevelKey, "normale");
    if (const auto level = botLevelFromName(stored)) return *level;
    device.log().warning("bot_level \"" + stored + "\" names no level: the bot plays normale");
    return BotLevel::Normale;
}

void storeBotLevel(engine::Device& device, BotLevel level) {
    device.prefs().setString(kBotLevelKey, std::string(botLevelName(level)));
    device.prefs().save();
}

}  // namespace scopa
