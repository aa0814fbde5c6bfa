/*
 * Turns a notification into the command line of the program that shows it, and back again on that
 * program's side. Both directions must agree on the option names and on hexadecimal for the
 * values: one encodes with toHex, the other decodes with fromHex, and the flags themselves stay
 * plain. An option that is written but not known to the parser makes it refuse the whole line.
 */
#include "services/desktop_notification.h"

#include <charconv>
#include <utility>

namespace services {
namespace {

std::string toHex(const std::string& text) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(text.size() * 2);
    // Read as unsigned, since a negative char shifted right would index before the table; the
    // UTF-8 bytes of 'é' come out as "c3a9".
    for (const unsigned char c : text) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 0xf];
    }
    return hex;
}

std::optional<std::string> fromHex(const std::string& hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    std::string text;
    text.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        unsigned char c = 0;
        const auto [end, error] = std::from_chars(hex.data() + i, hex.data() + i + 2, c, 16);
        // A pair counts only if both digits were used: "4g" parses as 4 but stops one character
        // early, so it is refused.
        if (error != std::errc{} || end != hex.data() + i + 2) return std::nullopt;
        text += static_cast<char>(c);
    }
    return text;
}

}  // namespace

std::vector<std::string> notifierArguments(const DesktopNotification& notification) {
    std::vector<std::string> arguments{"--hex", "--app-name", toHex(notification.appName)};
    const std::pair<const char*, const std::string*> options[] = {
        {"--icon", &notification.icon}, {"--image", &notification.image}, {"--sound", &notification.sound}};
    for (const auto& [flag, value] : options) {
        if (value->empty()) continue;
        arguments.push_back(flag);
        arguments.push_back(toHex(*value));
    }
    arguments.push_back(toHex(notification.title));
    arguments.push_back(toHex(notification.body));
    return arguments;
}

std::optional<DesktopNotification> parseNotifierArguments(const std::vector<std::string>& arguments, std::string& error) {
    DesktopNotification notification;
    std::vector<std::string> texts;
    bool hex = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        if (word == "--hex") {
            hex = true;
            continue;
        }
        std::string* option = word == "--app-name" ? &notification.appName
                              : word == "--icon"   ? &notification.icon
                              : word == "--image"  ? &notification.image
                              : word == "--sound"  ? &notification.sound
                                                   : nullptr;
        if (word.starts_with("--") && !option) {
            error = "unknown option " + word;
            return std::nullopt;
        }
        if (option && i + 1 >= arguments.size()) {
            error = word + " needs a value";
            return std::nullopt;
        }
        // An option takes the next word whatever it looks like, and the increment keeps the loop
        // from reading that value again as a title.
        const std::string& value = option ? arguments[++i] : word;
        const std::optional<std::string> text = fromHex(value);
        if (!text) {
            error = "'" + value + "' is not hexadecimal";
            return std::nullopt;
        }
        if (option) {
            *option = *text;
        } else {
            texts.push_back(*text);
        }
    }
    if (!hex) {
        error = "the values must be written in hexadecimal, after --hex";
        return std::nullopt;
    }
    // The body may be empty, the title may not: an empty body arrives as an empty word, which
    // decodes to an empty text and still counts as one of the two.
    if (texts.size() != 2 || texts[0].empty()) {
        error = "expected a TITLE and a BODY";
        return std::nullopt;
    }
    notification.title = std::move(texts[0]);
    notification.body = std::move(texts[1]);
    return notification;
}

}  // namespace services
