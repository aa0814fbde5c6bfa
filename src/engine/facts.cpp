/*
 * Answers what a device asks about its surroundings (language, network, date) and passes its
 * requests outward. Values pinned in the options or through the setters win over the system's.
 * Requests go out through hooks that may be empty, except links, which must pass isWebUrl() before
 * startDetached() gets them.
 */
#include "engine/facts.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <ctime>
#include <string_view>

#include "engine/detached_process.h"
#include "engine/network_reachability.h"


namespace engine {
namespace {

// `prefix` is in lower case.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    // The size test comes first because std::equal reads as many characters of `text` as `prefix`
    // has.
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char lowerPrefix, char textChar) {
               return std::tolower(static_cast<unsigned char>(textChar)) == lowerPrefix;
           });
}

// Whitespace and control characters have no place in a URL; refusing them
// keeps a crafted link from smuggling extra lines to the opener.
bool isWebUrl(std::string_view url) {
    const bool hasPrintableCharactersOnly = std::all_of(url.begin(), url.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte > ' ' && byte != 0x7f;
    });
    if (!hasPrintableCharactersOnly) return false;
    for (std::string_view scheme : {"http://", "https://"}) {
        if (startsWithNoCase(url, scheme)) return url.size() > scheme.size();
    }
    return false;
}

std::optional<int> number(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "1a" parses as 1; the test on
    // `end` refuses it.
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

int daysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : kDays[month - 1];
}

}  // namespace

std::optional<NetworkMode> networkModeNamed(std::string_view name) {
    if (name == "auto") return NetworkMode::Auto;
    if (name == "offline") return NetworkMode::Offline;
    if (name == "online") return NetworkMode::Online;
    return std::nullopt;
}

std::optional<LocalDate> parseLocalDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const auto year = number(text.substr(0, 4));
    const auto month = number(text.substr(5, 2));
    const auto day = number(text.substr(8, 2));
    // The month is checked before daysInMonth() uses it as an index. "2023-02-29" fails here, as
    // 29 is above 28.
    if (!year || !month || !day || *month < 1 || *month > 12 || *day < 1 || *day > daysInMonth(*year, *month)) {
        return std::nullopt;
    }
    return LocalDate{*year, *month, *day};
}

// The language is settled once, here: the environment is read only when none is pinned, and a
// later change to it goes unnoticed.
Facts::Facts(FactsOptions options, Log& log)
    : options_(std::move(options)),
      log_(log),
      language_(options_.language ? *options_.language : languageFromEnvironment()),
      version_(SCOPA_VERSION),
      networkMode_(options_.network),
      today_(options_.today) {}

bool Facts::isNetworkReachable() const {
    switch (networkMode_) {
        case NetworkMode::Online: return true;
        case NetworkMode::Offline: return false;
        case NetworkMode::Auto: break;
    }
    return systemHasNetwork();
}

LocalDate Facts::today() const {
    if (today_) return *today_;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm counts years from 1900 and months from 0: 124, 0 and 5 give 2024-01-05.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

bool Facts::openUrl(const std::string& url) {
    if (!isWebUrl(url)) {
        log_.warning("facts: refused to open \"" + url + "\": only http and https links are opened");
        return false;
    }
    std::string error;
    // Success means only that the opener started; whether a page then appeared is not known here.
    if (!startDetached(options_.urlOpener, {url}, error)) {
        log_.error("facts: cannot open " + url + ": " + error);
        return false;
    }
    return true;
}

void Facts::vibrate() {
    if (onVibrate) onVibrate();
}

void Facts::setKeepScreenAwake(bool awake) {
    // Kept even without a hook, and set first so that the hook already reads the new value.
    keepScreenAwake_ = awake;
    if (onKeepScreenAwake) onKeepScreenAwake(awake);
}

void Facts::requestClose() {
    if (onCloseRequest) {
        onCloseRequest();
    } else {
        quit();
    }
}

bool Facts::captureScreen(std::function<void(const Image&)> take) {
    if (!onCaptureScreen) return false;
    onCaptureScreen(std::move(take));
    return true;
}

void Facts::quit() {
    log_.info("facts: the application was asked to quit");
    // Set before onQuit runs, so a hook that reads quitRequested() sees true.
    quitRequested_ = true;
    if (onQuit) onQuit();
}

}  // namespace engine
