/*
 * Finds which Debian package, if any, owns a program by looking for its path as a whole line in
 * dpkg's lists, and gets the running program's path from /proc.
 */
#include "engine/installation.h"

#include <fstream>
#include <system_error>

namespace engine {
namespace {

constexpr std::string_view kListSuffix = ".list";

// "scopa:amd64.list" names the package "scopa".
std::string packageOf(const std::filesystem::path& list) {
    std::string name = list.filename().string();
    // The name must end in the suffix, which findInstallation checks beforehand:
    // "scopa:amd64.list" shrinks to "scopa:amd64", then to "scopa".
    name.resize(name.size() - kListSuffix.size());
    if (const auto colon = name.find(':'); colon != std::string::npos) name.resize(colon);
    return name;
}

bool lists(const std::filesystem::path& list, const std::string& program) {
    std::ifstream in(list);
    std::string line;
    while (std::getline(in, line)) {
        if (line == program) return true;
    }
    return false;
}

}  // namespace

Installation findInstallation(const std::filesystem::path& program, const std::filesystem::path& dpkgInfo) {
    Installation found;
    found.folder = program.parent_path();
    std::error_code error;
    // Lines are compared as exact text, so "/usr/./bin/scopa" must first become "/usr/bin/scopa";
    // this follows no symlinks.
    const std::string wanted = program.lexically_normal().string();
    // A folder that cannot be read ends the loop through `error`, and the answer stays Source.
    for (std::filesystem::directory_iterator it(dpkgInfo, error), end; !error && it != end; it.increment(error)) {
        const std::filesystem::path& list = it->path();
        const std::string name = list.filename().string();
        // A file called just ".list" is passed over too, as it would give an empty package name.
        if (name.size() <= kListSuffix.size() || !name.ends_with(kListSuffix)) continue;
        if (!lists(list, wanted)) continue;
        found.kind = Installation::Kind::DebianPackage;
        found.package = packageOf(list);
        return found;
    }
    return found;
}

std::filesystem::path runningProgram() {
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path{} : program;
}

}  // namespace engine
