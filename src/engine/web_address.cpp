#include "engine/web_address.h"

#include <algorithm>
#include <cctype>

namespace engine {
namespace {

std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// "scheme:" at the start of an address, letters first, then letters, digits, + - .
bool hasScheme(std::string_view url) {
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(url[0]))) return false;
    return std::all_of(url.begin(), url.begin() + static_cast<std::ptrdiff_t>(colon), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

}  // namespace

bool isWebAddress(std::string_view url) {
    const std::string scheme = lowered(url.substr(0, 8));
    const std::size_t rest = scheme.starts_with("https://") ? 8 : scheme.starts_with("http://") ? 7 : 0;
    if (rest == 0 || url.size() <= rest) return false;
    const char first = url[rest];
    if (first == '/' || first == '?' || first == '#') return false;
    // No blanks or control characters anywhere: they cannot be part of an address.
    return std::none_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7f; });
}

std::optional<std::string> resolveWebAddress(std::string_view base, std::string_view reference) {
    std::string resolved;
    if (hasScheme(reference)) {
        resolved = std::string(reference);
    } else if (!isWebAddress(base)) {
        return std::nullopt;
    } else {
        const std::size_t hostStart = base.find("//") + 2;
        const std::size_t pathStart = std::min(base.find_first_of("/?#", hostStart), base.size());
        if (reference.starts_with("//")) {
            resolved = std::string(base.substr(0, hostStart - 2)) + std::string(reference);
        } else if (reference.starts_with("/")) {
            resolved = std::string(base.substr(0, pathStart)) + std::string(reference);
        } else {
            // The base's folder: up to its last '/' before any query.
            const std::string_view path = base.substr(0, std::min(base.find_first_of("?#", hostStart), base.size()));
            const std::size_t slash = path.rfind('/');
            const std::string folder = slash != std::string_view::npos && slash >= pathStart
                                           ? std::string(path.substr(0, slash + 1))
                                           : std::string(path) + "/";
            resolved = std::string(folder) + std::string(reference);
        }
    }
    if (!isWebAddress(resolved)) return std::nullopt;
    return resolved;
}

}  // namespace engine
