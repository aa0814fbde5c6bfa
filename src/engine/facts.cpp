/*
 * Holds what a device reports about itself and passes its few requests to the system. openUrl()
 * filters a link before handing it to a detached opener program; vibration, screen and quit
 * requests go to optional hooks, and the last two are also kept as state that can be read without
 * a hook.
 */
#include "engine/facts.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "engine/detached_process.h"

#ifndef SCOPA_VERSION
#define SCOPA_VERSION "0.0.0"
#endif

namespace engine {
namespace {

// `prefix` is in lower case.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    // The length test comes first because std::equal reads as many characters of text as the
    // prefix has.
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

}  // namespace

Facts::Facts(FactsOptions options, Log& log)
    : options_(std::move(options)),
      log_(log),
      language_(options_.language ? *options_.language : languageFromEnvironment()),
      version_(SCOPA_VERSION) {}

bool Facts::openUrl(const std::string& url) {
    if (!isWebUrl(url)) {
        log_.warning("facts: refused to open \"" + url + "\": only http and https links are opened");
        return false;
    }
    std::string error;
    // The link travels as one argument. Success means the opener started, not that a page opened.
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
    keepScreenAwake_ = awake;
    if (onKeepScreenAwake) onKeepScreenAwake(awake);
}

void Facts::quit() {
    log_.info("facts: the application was asked to quit");
    // Set before the hook runs, so onQuit already sees the request.
    quitRequested_ = true;
    if (onQuit) onQuit();
}

}  // namespace engine
