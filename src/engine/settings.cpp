/*
 * Merges settings from four layers into one map, each value stored with the origin it came from.
 * load() reads the defaults first, because they fix which keys exist and what kind each one is;
 * the user file is then checked against them as JSON, while environment variables and overrides
 * arrive as text and are converted by assign(). The getters go through find() and check the kind
 * again before handing a value out.
 */
#include "engine/settings.h"

#include <cstdlib>
#include <fstream>

#include "engine/parse_number.h"

namespace engine {
namespace {

nlohmann::json readObject(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) throw SettingsError("cannot read the settings file " + file.string());
    // The last argument turns off the parser's exceptions: malformed text gives a discarded value,
    // so it ends in the same SettingsError as valid JSON that is not an object.
    nlohmann::json parsed = nlohmann::json::parse(in, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) {
        throw SettingsError("the settings file " + file.string() + " is not a JSON object");
    }
    return parsed;
}

std::string kindOf(const nlohmann::json& value) {
    if (value.is_string()) return "text";
    if (value.is_boolean()) return "true or false";
    if (value.is_number()) return "a number";
    return "a value";
}

}  // namespace

const std::vector<std::pair<std::string, std::string>>& Settings::standardEnvironment() {
    static const std::vector<std::pair<std::string, std::string>> table{{"SCOPA_SERVER", "rooms"},
                                                                         {"SCOPA_SERVICES", "services"},
                                                                         {"SCOPA_NETWORK", "network"}};
    return table;
}

std::filesystem::path Settings::userFile() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is passed over like an unset one. With HOME as /home/player the
    // result is then /home/player/.config/scopa/settings.json; without HOME the path starts at the
    // current directory.
    if (config && *config && std::filesystem::path(config).is_absolute()) {
        return std::filesystem::path(config) / "scopa" / "settings.json";
    }
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home && *home ? home : ".") / ".config" / "scopa" / "settings.json";
}

Settings Settings::load(const Layers& layers) {
    Settings settings;
    const nlohmann::json defaults = readObject(layers.defaults);
    for (auto& [key, value] : defaults.items()) {
        // Null, arrays and nested objects are refused here, so the later layers only have three
        // kinds to deal with.
        if (!value.is_string() && !value.is_number() && !value.is_boolean()) {
            throw SettingsError("the default of '" + key + "' in " + layers.defaults.string() +
                                " is not text, a number or true/false");
        }
        settings.values_[key] = Value{value, "defaults"};
    }
    if (layers.user && std::filesystem::exists(*layers.user)) {
        const std::string origin = layers.user->string();
        const nlohmann::json user = readObject(*layers.user);
        for (auto& [key, value] : user.items()) {
            auto it = settings.values_.find(key);
            if (it == settings.values_.end()) {
                settings.warnings_.push_back("unknown setting '" + key + "' in " + origin + " ignored");
                continue;
            }
            // The JSON library gives integers, unsigned integers and floats separate types, so a
            // default of 1 and a user value of 0.5 differ in type() yet both count as numbers.
            if (value.type() != it->second.value.type() &&
                !(value.is_number() && it->second.value.is_number())) {
                throw SettingsError("the setting '" + key + "' in " + origin + " must be " +
                                    kindOf(it->second.value));
            }
            it->second = Value{value, origin};
        }
    }
    for (const auto& [variable, key] : layers.environment) {
        const char* text = std::getenv(variable.c_str());
        // The key is checked here because assign() expects it to exist.
        if (!text || !*text || !settings.has(key)) continue;
        settings.assign(key, text, variable);
    }
    // Applied in order, so the last of several assignments to one key wins.
    for (const std::string& assignment : layers.overrides) settings.set(assignment, "--set");
    return settings;
}

void Settings::set(const std::string& assignment, const std::string& origin) {
    // Only the first '=' splits: "rooms=a=b" sets rooms to "a=b", and "rooms=" gives an empty
    // text, while "=a" has no key and is refused.
    const auto equals = assignment.find('=');
    if (equals == std::string::npos || equals == 0) {
        throw SettingsError(origin + " " + assignment + ": expected KEY=VALUE");
    }
    const std::string key = assignment.substr(0, equals);
    if (!has(key)) {
        std::string known;
        for (const auto& [name, value] : values_) known += (known.empty() ? "" : ", ") + name;
        throw SettingsError(origin + " " + assignment + ": no setting '" + key + "' (settings: " + known + ")");
    }
    assign(key, assignment.substr(equals + 1), origin);
}

// Converts the text to the kind the slot already holds, so a setting never changes kind. A text
// that does not fit throws before the slot is written, leaving the earlier value and origin in
// force.
void Settings::assign(const std::string& key, const std::string& text, const std::string& origin) {
    Value& slot = values_.at(key);
    if (slot.value.is_string()) {
        slot = Value{text, origin};
    } else if (slot.value.is_boolean()) {
        // The match is exact, so "True" or "yes" is refused.
        if (text != "true" && text != "false" && text != "1" && text != "0") {
            throw SettingsError(origin + ": the setting '" + key + "' must be true or false, not '" + text + "'");
        }
        slot = Value{text == "true" || text == "1", origin};
    } else {
        const std::optional<double> number = parseRealInRange(text, -1e300, 1e300);
        if (!number) throw SettingsError(origin + ": the setting '" + key + "' must be a number, not '" + text + "'");
        // Stored as a double even where the default was an integer; the getters and the user file
        // check treat both as numbers.
        slot = Value{*number, origin};
    }
}

const Settings::Value& Settings::find(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) throw SettingsError("no setting '" + key + "'");
    return it->second;
}

std::string Settings::getString(const std::string& key) const {
    const Value& found = find(key);
    if (!found.value.is_string()) throw SettingsError("the setting '" + key + "' is not text");
    return found.value.get<std::string>();
}

double Settings::getNumber(const std::string& key) const {
    const Value& found = find(key);
    if (!found.value.is_number()) throw SettingsError("the setting '" + key + "' is not a number");
    // An integer is converted on the way out, so a default written as 5 reads as 5.0.
    return found.value.get<double>();
}

bool Settings::getBool(const std::string& key) const {
    const Value& found = find(key);
    if (!found.value.is_boolean()) throw SettingsError("the setting '" + key + "' is not true or false");
    return found.value.get<bool>();
}

const std::string& Settings::origin(const std::string& key) const { return find(key).origin; }

}  // namespace engine
