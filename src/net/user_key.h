#pragma once

#include <cctype>
#include <string>
#include <string_view>

namespace net {

// A user id as the service files it: upper-cased, because friend codes
// ignore case. The game upper-cases them anyway, but a typed code should not
// depend on it.
inline std::string userKeyOf(std::string_view userId) {
    std::string out(userId);
    for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace net
