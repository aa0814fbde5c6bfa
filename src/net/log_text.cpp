/*
 * Builds the quoted, escaped copy of a client's text byte by byte.
 */
#include "net/log_text.h"

namespace net {

std::string loggable(std::string_view clientText) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(clientText.size() + 2);
    out += '"';
    for (const char c : clientText) {
        // Where char is signed, a byte such as 0xe9 would be negative and index outside kHex.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte >= 0x20 && byte < 0x7f) {
            out += c;
        } else {
            out += "\\x";
            // High digit first: a line feed becomes \x0a.
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        }
    }
    out += '"';
    return out;
}

}  // namespace net
