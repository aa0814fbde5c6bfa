#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "program_fixture.h"

namespace scopa::testing {

using Json = nlohmann::json;

// The start screen through `scopa --script`: each run starts from the
// preferences a test writes and leaves them for the test to read.
class StartScreenTest : public ProgramTest {
protected:
    // The profile's preferences before the run, as whole numbers.
    void seedPrefs(const std::map<std::string, int>& values) {
        Json prefs = Json::object();
        for (const auto& [key, value] : values) prefs[key] = Json::object({{"int", value}});
        std::filesystem::create_directories(dataFolder());
        std::ofstream(dataFolder() / "prefs.json") << prefs.dump();
    }
    Json prefs() {
        std::ifstream file(dataFolder() / "prefs.json");
        return Json::parse(file, nullptr, false);
    }

    // Runs the lines on the given day; the failing line, if any, is in the message.
    void play(const std::string& lines, const std::string& today = "2025-03-05", std::vector<std::string> extra = {}) {
        std::vector<std::string> arguments{"--fixed-step", "--size", "640x360", "--set", "today=" + today};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        arguments.push_back("--script");
        arguments.push_back(script(lines).string());
        const ProgramRun r = run(arguments);
        ASSERT_EQ(r.status, 0) << r.err;
    }
};

inline constexpr const char* kMainPage = "wait-until LanciatoreConnect(false) visible 5\n";

}  // namespace scopa::testing
