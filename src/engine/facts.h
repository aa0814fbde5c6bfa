#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/log.h"
#include "engine/system_language.h"

namespace engine {

// What the game runs on. Some behaviour differs by platform (how packaged
// files are read, for one); the desktop is the only one built here, and
// tests name the others to exercise their paths.
enum class Platform { Desktop, Android, IOS };

struct FactsOptions {
    // Pins the language, for tests and for a simulator that must not depend on
    // the machine it runs on; unset means the environment's locale.
    std::optional<SystemLanguage> language{};
    // The store the game was installed from; desktop builds have none.
    std::string installerName{};
    // The program handed a URL to open; tests replace it so no browser starts.
    std::string urlOpener = "xdg-open";
    Platform platform = Platform::Desktop;
};

// What one device knows about itself and the few things it asks of the
// system around it. Vibration, keeping the screen awake and quitting are hooks
// that the window backend fills; headless devices leave them empty and nothing
// happens.
class Facts {
public:
    Facts(FactsOptions options, Log& log);

    SystemLanguage systemLanguage() const { return language_; }
    const std::string& applicationVersion() const { return version_; }
    const std::string& installerName() const { return options_.installerName; }
    Platform platform() const { return options_.platform; }

    // Tests switch the network off to drive the game's offline paths.
    bool isNetworkReachable() const { return networkReachable_; }
    void setNetworkReachable(bool reachable) { networkReachable_ = reachable; }

    // Opens an http or https URL in the browser without waiting for it.
    // Anything else is refused with a log line, because URLs reach here from
    // remote configuration and must not become a way to run other handlers.
    // Returns false when refused or when the opener cannot be started.
    bool openUrl(const std::string& url);

    void vibrate();
    void setKeepScreenAwake(bool awake);
    bool keepScreenAwake() const { return keepScreenAwake_; }

    // Asks for the application to end. Whoever runs the device's frame loop
    // (the window backend through onQuit, a headless runner by reading the
    // flag) ends it after the current frame.
    void quit();
    bool quitRequested() const { return quitRequested_; }

    std::function<void()> onVibrate;
    std::function<void(bool)> onKeepScreenAwake;
    std::function<void()> onQuit;

private:
    FactsOptions options_;
    Log& log_;
    SystemLanguage language_;
    std::string version_;
    bool networkReachable_ = true;
    bool keepScreenAwake_ = false;
    bool quitRequested_ = false;
};

}  // namespace engine
