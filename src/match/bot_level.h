#pragma once

#include <optional>
#include <string_view>

namespace engine {
class Device;
}

namespace scopa {

// How the bot of a bot game plays. Normale is the game's own bot: its best
// option or, on a skill roll, a random one, and falsette by dice. Difficile
// is the strong bot (strong_bot.h). Greedy is the normale bot at its best
// every time, with no falsetta dice: it never lays a falsetta and trusts
// every one; no player chooses it, the simulator measures against it.
enum class BotLevel { Normale, Difficile, Greedy };

// The player's choice, kept per profile in the preferences under this key
// as "normale" (also when nothing is stored) or "difficile".
inline constexpr const char* kBotLevelKey = "bot_level";

std::string_view botLevelName(BotLevel level);
// A level a player may choose, by its stored name; none for anything else.
std::optional<BotLevel> botLevelFromName(std::string_view name);

// The level the bot plays at on this device: what the simulator imposes,
// else the profile's choice. A stored value that names no level counts as
// normale, with a warning in the log.
BotLevel botLevelOf(engine::Device& device);
void storeBotLevel(engine::Device& device, BotLevel level);

// Per device: a level the simulator puts on the bot's seat above the
// profile's, greedy included.
struct ImposedBotLevel {
    std::optional<BotLevel> level;
};

}  // namespace scopa
