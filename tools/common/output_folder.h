#pragma once

#include <filesystem>
#include <initializer_list>
#include <iostream>
#include <optional>
#include <string_view>
#include <vector>

namespace asset_tools {

// The command line of the asset generators: each of `flags` followed by a
// folder, all of them required (--out DIR, and more for a generator that
// writes elsewhere too), or --help. Returns the folders in the order of
// `flags`; none when the program should end at once, with `status` its exit
// status (0 after --help, 2 for bad arguments, said why on standard error).
inline std::optional<std::vector<std::filesystem::path>> outputFolders(int argc, char** argv, std::string_view program,
                                                                       std::string_view usage,
                                                                       std::initializer_list<std::string_view> flags,
                                                                       int& status) {
    std::vector<std::filesystem::path> folders(flags.size());
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word == "--help" || word == "-h") {
            std::cout << usage;
            status = 0;
            return std::nullopt;
        }
        std::size_t which = 0;
        while (which < flags.size() && flags.begin()[which] != word) ++which;
        if (which == flags.size() || i + 1 >= argc) {
            std::cerr << program << ": unexpected argument '" << word << "'\n" << usage;
            status = 2;
            return std::nullopt;
        }
        folders[which] = argv[++i];
    }
    for (std::size_t which = 0; which < flags.size(); ++which) {
        if (folders[which].empty()) {
            std::cerr << program << ": " << flags.begin()[which] << " DIR is required\n" << usage;
            status = 2;
            return std::nullopt;
        }
    }
    return folders;
}

// The common case: --out DIR alone.
inline std::optional<std::filesystem::path> outputFolder(int argc, char** argv, std::string_view program,
                                                         std::string_view usage, int& status) {
    std::optional<std::vector<std::filesystem::path>> folders = outputFolders(argc, argv, program, usage, {"--out"}, status);
    if (!folders) return std::nullopt;
    return folders->front();
}

}  // namespace asset_tools
