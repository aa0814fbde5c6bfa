#pragma once

#include <filesystem>
#include <string>

namespace engine {

// How the running program came onto this machine.
struct Installation {
    enum class Kind { DebianPackage, Source };
    Kind kind = Kind::Source;
    // The package that owns the program, for a Debian package.
    std::string package;
    // The folder the program runs from.
    std::filesystem::path folder;
};

// Looks the program up in dpkg's lists of installed files (`dpkgInfo`,
// one NAME.list or NAME:ARCH.list per package): a program no package lists
// was built from source. Reads every list, so it is for a rare look, not for
// every frame.
Installation findInstallation(const std::filesystem::path& program,
                              const std::filesystem::path& dpkgInfo = "/var/lib/dpkg/info");

// The running program's own file.
std::filesystem::path runningProgram();

}  // namespace engine
