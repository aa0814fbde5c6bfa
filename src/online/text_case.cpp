/*
 * Converts its own by-value copy in place: "ab1" becomes "AB1", and other bytes pass unchanged.
 */
#include "online/text_case.h"

#include <algorithm>

namespace scopa {

std::string maiuscolo(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return text;
}

}  // namespace scopa
