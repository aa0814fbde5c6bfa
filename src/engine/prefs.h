#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <variant>

#include "engine/log.h"

namespace engine {

// The player preferences of one device: typed key/value pairs kept across runs
// in one JSON file. Each key holds exactly one value of one type; setting it
// with another type replaces it, and reading it as the wrong type gives the
// caller's default, so a stray write can never be misread as a number.
//
// The file is read on first access, not at construction, so that making a
// device costs nothing until the game looks at its preferences. A file that is
// not valid JSON of the shape below is moved aside (never deleted, so a player
// or developer can still recover it), reported once, and the device starts
// with no preferences rather than refusing to run.
//
// File shape, one object per key naming its type:
//     {"AbledAudio": {"int": 0}, "Volume": {"float": 0.5}, "NomeFittizio": {"string": "x"}}
//
// Changes reach the disk on save(). A device destroyed with unsaved changes
// saves them too: the game writes the running total and then may quit before
// the next explicit save, and losing a player's points is worse than the cost
// of one more write at shutdown.
class Prefs {
public:
    // Not `durable`: saves are not flushed to disk (see writeFileAtomically).
    Prefs(std::filesystem::path file, Log& log, bool durable = true);
    ~Prefs();

    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    int getInt(const std::string& key, int def = 0) const;
    float getFloat(const std::string& key, float def = 0) const;
    std::string getString(const std::string& key, std::string def = "") const;

    void setInt(const std::string& key, int value);
    // A value that is not finite has no JSON spelling, so it is refused with a
    // warning and the key keeps its previous value.
    void setFloat(const std::string& key, float value);
    void setString(const std::string& key, std::string value);

    bool hasKey(const std::string& key) const;
    void deleteKey(const std::string& key);
    void deleteAll();

    // Writes every value to the file atomically. On failure it logs why and
    // returns false; the values stay in memory and a later save may succeed.
    bool save();

    const std::filesystem::path& file() const { return file_; }

    using Value = std::variant<int, float, std::string>;

private:
    using Values = std::map<std::string, Value>;

    // Loads the file on first use; both reads and writes go through here so a
    // write before any read cannot wipe the stored keys on the next save.
    Values& values() const;
    void load() const;
    void moveAside(const std::string& reason) const;

    template <typename T>
    T get(const std::string& key, T def) const;

    std::filesystem::path file_;
    Log& log_;
    bool durable_;
    mutable bool loaded_ = false;
    mutable Values values_;
    bool dirty_ = false;
};

}  // namespace engine
