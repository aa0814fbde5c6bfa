#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

// A setting that cannot be read or does not fit: the message names the
// setting and where the bad value came from.
class SettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Everything the game calls a setting (the room server's address, later the
// services' addresses and the like), in one place and four layers, each
// overriding the one before:
//   1. the defaults, a JSON object among the packaged assets, which also
//      names every setting there is and its type;
//   2. the player's settings.json in the configuration folder, if any;
//   3. the environment, through a fixed table of variables (SCOPA_SERVER
//      for "rooms", SCOPA_SERVICES for "services", SCOPA_NETWORK for
//      "network"), an empty variable
//      counting as unset;
//   4. the command line's --set KEY=VALUE, in order.
// A value keeps the type of its default: a string setting takes any text, a
// number must read as one, a flag is true, false, 1 or 0. An unknown key on
// the command line is an error; one in the player's file (perhaps written by
// a later version) is kept aside with a warning.
class Settings {
public:
    struct Layers {
        std::filesystem::path defaults;
        // Missing is fine; unreadable or not a JSON object is an error.
        std::optional<std::filesystem::path> user;
        // Variable name to setting key; a key the defaults lack is skipped.
        std::vector<std::pair<std::string, std::string>> environment;
        std::vector<std::string> overrides;
    };

    // Throws SettingsError.
    static Settings load(const Layers& layers);
    // The player's settings.json: $XDG_CONFIG_HOME/scopa, else ~/.config/scopa.
    static std::filesystem::path userFile();
    static const std::vector<std::pair<std::string, std::string>>& standardEnvironment();

    bool has(const std::string& key) const { return values_.contains(key); }
    // Throws SettingsError for a key that is not a setting or not that type.
    std::string getString(const std::string& key) const;
    double getNumber(const std::string& key) const;
    bool getBool(const std::string& key) const;
    // Where the value in force came from: "defaults", the file's path, the
    // variable's name or "--set".
    const std::string& origin(const std::string& key) const;
    const std::vector<std::string>& warnings() const { return warnings_; }

    // Applies one KEY=VALUE text (as --set does). Throws SettingsError.
    void set(const std::string& assignment, const std::string& origin);

private:
    struct Value {
        nlohmann::json value;
        std::string origin;
    };
    const Value& find(const std::string& key) const;
    void assign(const std::string& key, const std::string& text, const std::string& origin);

    std::map<std::string, Value> values_;
    std::vector<std::string> warnings_;
};

}  // namespace engine
