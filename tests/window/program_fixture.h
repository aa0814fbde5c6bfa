#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/scratch_folder.h"
#include "support/program_run.h"

namespace scopa::testing {

// The built `scopa` program run in a scratch home of its own: its own
// configuration and data folders, no display but SDL's driverless one, a
// network whatever the machine has.
class ProgramTest : public ::testing::Test {
protected:
    ProgramTest() {
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const auto equals = entry.find('=');
            if (equals != std::string::npos) environment[entry.substr(0, equals)] = entry.substr(equals + 1);
        }
        for (const char* gone : {"DISPLAY", "WAYLAND_DISPLAY", "SCOPA_SERVER", "SCOPA_SERVICES", "SCOPA_ASSETS"}) {
            environment.erase(gone);
        }
        environment["HOME"] = folder.path().string();
        environment["XDG_CONFIG_HOME"] = (folder.path() / "config").string();
        environment["XDG_DATA_HOME"] = (folder.path() / "data").string();
        environment["SDL_VIDEODRIVER"] = "dummy";
        environment["SDL_AUDIODRIVER"] = "dummy";
        // The play buttons need a network; the embedded room service does not.
        environment["SCOPA_NETWORK"] = "online";
    }

    ProgramRun run(const std::vector<std::string>& arguments) {
        std::vector<std::string> entries;
        for (const auto& [name, value] : environment) entries.push_back(name + "=" + value);
        std::vector<char*> envp;
        for (std::string& entry : entries) envp.push_back(entry.data());
        envp.push_back(nullptr);
        return runProgram(SCOPA_PATH, arguments, folder.path() / "run", envp.data());
    }

    std::filesystem::path script(const std::string& text) {
        const std::filesystem::path file = folder.path() / "script.txt";
        std::ofstream(file) << text;
        return file;
    }

    // The data folder of the window's device when no profile is named.
    std::filesystem::path dataFolder() const { return folder.path() / "data" / "scopa" / "scopa"; }

    engine::testing::ScratchFolder folder;
    std::map<std::string, std::string> environment;
};

}  // namespace scopa::testing
