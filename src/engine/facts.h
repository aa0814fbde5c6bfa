#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/log.h"
#include "engine/system_language.h"

namespace engine {

// What the game runs on. Some behaviour differs by platform (how packaged
// files are read, for one); the desktop is the only one built here, and
// tests name the others to exercise their paths.
enum class Platform { Desktop, Android, IOS };

class Image;

// Whether the device may count on a network: found out from the system
// (Auto), or fixed by the "network" setting, so that a script can show the
// game's offline paths on a machine that has one.
enum class NetworkMode { Auto, Offline, Online };

// "auto", "offline" or "online"; nothing for anything else.
std::optional<NetworkMode> networkModeNamed(std::string_view name);

// A day of the local calendar.
struct LocalDate {
    int year = 1970;
    int month = 1;  // 1 to 12
    int day = 1;    // 1 to 31
    bool operator==(const LocalDate&) const = default;
};

// "YYYY-MM-DD" of a day that exists; nothing otherwise.
std::optional<LocalDate> parseLocalDate(std::string_view text);

struct FactsOptions {
    // Pins the language, for tests and for a simulator that must not depend on
    // the machine it runs on; unset means the environment's locale.
    std::optional<SystemLanguage> language{};
    // The store the game was installed from; desktop builds have none.
    std::string installerName{};
    // The program handed a URL to open; tests replace it so no browser starts.
    std::string urlOpener = "xdg-open";
    Platform platform = Platform::Desktop;
    NetworkMode network = NetworkMode::Auto;
    // Pins the local date, for tests; unset means the system's clock.
    std::optional<LocalDate> today{};
};

// What one device knows about itself and the few things it asks of the
// system around it. Vibration, keeping the screen awake, quitting and taking
// a screenshot are hooks that the window backend fills; headless devices
// leave them empty and nothing happens.
class Facts {
public:
    Facts(FactsOptions options, Log& log);

    SystemLanguage systemLanguage() const { return language_; }
    const std::string& applicationVersion() const { return version_; }
    const std::string& installerName() const { return options_.installerName; }
    Platform platform() const { return options_.platform; }

    // Under NetworkMode::Auto, asks the system each time (see
    // engine/network_reachability.h): a network may come and go while the
    // game runs.
    bool isNetworkReachable() const;
    NetworkMode networkMode() const { return networkMode_; }
    void setNetworkMode(NetworkMode mode) { networkMode_ = mode; }
    // Tests switch the network off (or on) to drive the game's offline paths.
    void setNetworkReachable(bool reachable) { networkMode_ = reachable ? NetworkMode::Online : NetworkMode::Offline; }

    // Today in the local calendar, or the pinned date.
    LocalDate today() const;
    void setToday(std::optional<LocalDate> date) { today_ = date; }

    // The wall clock (the system's unless a test sets another): what
    // deadlines of the calendar, such as an ad-free hour, are measured by.
    std::chrono::system_clock::time_point now() const { return clock_ ? clock_() : std::chrono::system_clock::now(); }
    void setClock(std::function<std::chrono::system_clock::time_point()> clock) { clock_ = std::move(clock); }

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
    // The player closed the window. Whoever set onCloseRequest decides
    // (the start screen asks first); without one the application quits.
    void requestClose();

    // Hands what the next frame draws to `take`, once it is drawn; false
    // (and `take` never called) on a device that draws nothing.
    bool captureScreen(std::function<void(const Image&)> take);

    std::function<void()> onVibrate;
    std::function<void(bool)> onKeepScreenAwake;
    std::function<void()> onQuit;
    std::function<void()> onCloseRequest;
    std::function<void(std::function<void(const Image&)>)> onCaptureScreen;

private:
    FactsOptions options_;
    Log& log_;
    SystemLanguage language_;
    std::string version_;
    NetworkMode networkMode_;
    std::optional<LocalDate> today_;
    std::function<std::chrono::system_clock::time_point()> clock_;
    bool keepScreenAwake_ = false;
    bool quitRequested_ = false;
};

}  // namespace engine
