#pragma once

#include <filesystem>
#include <iostream>
#include <optional>
#include <string_view>

namespace asset_tools {

// The command line of the asset generators: --out DIR, or --help. Returns
// the folder to write into; none when the program should end at once, with
// `status` its exit status (0 after --help, 2 for bad arguments, said why on
// standard error).
inline std::optional<std::filesystem::path> outputFolder(int argc, char** argv, std::string_view program,
                                                         std::string_view usage, int& status) {
    std::filesystem::path out;
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word == "--help" || word == "-h") {
            std::cout << usage;
            status = 0;
            return std::nullopt;
        }
        if (word == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else {
            std::cerr << program << ": unexpected argument '" << word << "'\n" << usage;
            status = 2;
            return std::nullopt;
        }
    }
    if (out.empty()) {
        std::cerr << program << ": --out DIR is required\n" << usage;
        status = 2;
        return std::nullopt;
    }
    return out;
}

}  // namespace asset_tools
