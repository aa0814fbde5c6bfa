#include "app/program/game_program.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <thread>

#include "app/program/autoplay.h"
#include "app/program/options.h"
#include "app/program/pair_placement.h"
#include "app/program/rest.h"
#include "app/program/script_driver.h"
#include "app/program/seat.h"
#include "decks/deck_archive_addresses.h"
#include "engine/background_work.h"
#include "engine/files.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "engine/web_address.h"
#include "engine/web_client.h"
#include "embedded_services.h"
#include "services/services_config.h"
#include "sdl/event_pump.h"
#include "sdl/sdl_audio.h"
#include "sdl/sdl_system.h"

namespace scopa::app {
namespace {

// A window frame at most this long: a stall (a dragged window, a debugger)
// does not become one leap that teleports every card.
constexpr double kMaxStep = 0.1;
constexpr double kFixedStep = 1.0 / 60.0;
constexpr double kFrameBudget = 1.0 / 60.0;
// A rest ends at least this often, whatever the devices say: a safety net
// for a wake no part of a device can tell (none is known).
constexpr double kLongestRest = 0.5;
constexpr double kForever = std::numeric_limits<double>::infinity();

int usageError(const std::string& message) {
    std::cerr << "scopa: " << message << "\n";
    return 2;
}

// Everything the loop runs: the seats at the screen, a headless seat when
// the autoplayer plays online, and what drives them.
class Session {
public:
    Session(const ProgramOptions& options, const engine::Settings& settings, const sdl::SdlSystem& system,
            const std::filesystem::path& assets)
        : options_(options) {
        const std::string rooms = settings.getString("rooms");
        if (!rooms.empty()) {
            auto nodes = net::parseServerList(rooms);
            if (!nodes) {
                throw engine::SettingsError("rooms=" + rooms + " (" + settings.origin("rooms") +
                                            "): expected HOST:PORT[,HOST:PORT...]");
            }
            route_.servers = std::move(*nodes);
        } else {
            hub_ = std::make_unique<net::LocalRoomHub>([this] { return nowMs(); });
            route_.hub = hub_.get();
        }
        if (system.hasAudio()) {
            audio_ = std::make_unique<sdl::SdlAudio>(soundsFolder(assets), [](const std::string& warning) {
                std::cerr << "scopa: " << warning << "\n";
            });
        } else {
            std::cerr << "scopa: no sound (" << system.audioProblem() << "); playing silent\n";
        }
        const SeatOptions common = fromSettings(settings);
        const int windows = options.pair ? 2 : 1;
        // A pair opens side by side, scaled to fit the display when needed.
        std::optional<std::array<sdl::ScreenArea, 2>> places;
        if (options.pair) {
            if (const std::optional<sdl::ScreenArea> usable = system.usableDisplayArea()) {
                places = sideBySide(*usable, options.width, options.height);
            }
        }
        for (int i = 0; i < windows; ++i) {
            SeatOptions seat = common;
            seat.name = i == 0 ? "scopa" : "scopa-guest";
            seat.profile = i == 0 ? options.profile : options.profile + "-guest";
            if (options.seed) seat.seed = *options.seed + static_cast<std::uint64_t>(i);
            seat.window.width = options.width;
            seat.window.height = options.height;
            seat.reminders = !options.script && !options.autoplay;
            seat.window.title = options.pair ? (i == 0 ? "Scopa (1)" : "Scopa (2)") : "Scopa";
            // A virtual clock runs as fast as frames draw; two windows share
            // one loop, where waiting for the refresh in each would halve it.
            seat.window.vsync = !options.fixedStep && !options.pair;
            if (places) {
                const sdl::ScreenArea& place = (*places)[static_cast<std::size_t>(i)];
                seat.window.width = place.width;
                seat.window.height = place.height;
                seat.window.position = std::make_pair(place.x, place.y);
            }
            seats_.push_back(std::make_unique<Seat>(seat, route_, audio_.get(), true));
            // On the real clock a frame never waits for the bot's search.
            engine::backgroundWorker(seats_.back()->device()).framesFollowRealTime = !options.fixedStep;
            windows_.push_back(seats_.back()->window());
        }
        startServices(settings);
    }

    Seat& first() { return *seats_.front(); }
    const RoomRoute& route() const { return route_; }
    void setDriver(std::unique_ptr<Driver> driver) { driver_ = std::move(driver); }
    // Devices of the same process without a window step with the others.
    // What every seat takes from the settings: the network, the date, the
    // links, the sponsor videos' addresses.
    static SeatOptions fromSettings(const engine::Settings& settings) {
        SeatOptions seat;
        const std::string network = settings.getString("network");
        const auto mode = engine::networkModeNamed(network);
        if (!mode) throw engine::SettingsError("network=" + network + " (" + settings.origin("network") + "): expected auto, offline or online");
        seat.network = *mode;
        if (const std::string today = settings.getString("today"); !today.empty()) {
            seat.today = engine::parseLocalDate(today);
            if (!seat.today) throw engine::SettingsError("today=" + today + " (" + settings.origin("today") + "): expected a date YYYY-MM-DD");
        }
        // Every address the game opens or fetches from; a link the browser
        // would never be given is refused here rather than left on a button
        // that does nothing.
        for (const char* key : {"privacy_url", "review_url", "sponsor_video_base", "sponsor_default_store_url"}) {
            const std::string value = settings.getString(key);
            if (!value.empty() && !engine::isWebAddress(value)) {
                throw engine::SettingsError(std::string(key) + "=" + value + " (" + settings.origin(key) + "): expected an http or https address");
            }
        }
        seat.links = {settings.getString("privacy_url"), settings.getString("review_url")};
        seat.sponsor = {settings.getString("sponsor_video_base"), settings.getString("sponsor_default_store_url")};
        return seat;
    }

    void addHeadless(engine::Device* device) {
        headless_.push_back(device);
        ::services::servicesConfig(*device) = services_;
        applyDeckArchives(*device);
    }

    int run() {
        engine::RealClock clock(kMaxStep);
        // Real time a rest stood for beyond the frames it skipped: the next
        // frame's share.
        double carried = 0.0;
        while (true) {
            const auto frameStart = std::chrono::steady_clock::now();
            if (!pumpEvents() || (driver_ && !driver_->beforeFrame())) {
                finishRequests();
                return driver_ ? driver_->finish() : 0;
            }
            const double dt = options_.fixedStep ? kFixedStep : std::min(clock.next() + carried, kMaxStep);
            carried = 0.0;
            forEachDevice([dt](engine::Device& device) { device.step(dt); });
            const double frameSeconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - frameStart).count();
            if (driver_) driver_->afterFrame(frameSeconds);
            if (options_.fixedStep) continue;
            // A player at rest: wait for input instead of drawing the same
            // picture again. Drivers act every frame, so they never rest.
            const double rest = driver_ ? 0.0 : restSeconds(outlook(), kFrameBudget, kLongestRest);
            if (rest > 0.0) {
                carried = restFor(rest);
                clock.next();
            } else if (frameSeconds < kFrameBudget) {
                std::this_thread::sleep_for(std::chrono::duration<double>(kFrameBudget - frameSeconds));
            }
        }
    }

private:
    // The player services every device of this process talks to: those the
    // setting names, or else the embedded ones, with their database in the
    // first seat's data folder. Embedded services that cannot start (another
    // game of the same profile holds them) leave the game without a
    // leaderboard, not without a game.
    void startServices(const engine::Settings& settings) {
        std::optional<std::string> base;
        try {
            base = ::services::servicesBaseUrl(settings.getString("services"));
        } catch (const std::invalid_argument& problem) {
            throw engine::SettingsError(std::string(problem.what()) + " (" + settings.origin("services") + ")");
        }
        services_.titleId = settings.getString("title_id");
        services_.winnersUrl = settings.getString("winners_url");
        if (!base) {
            try {
                embedded_ = std::make_unique<scopa::services::EmbeddedServices>(first().device().files().persistentDataPath(), services_.titleId);
                base = embedded_->baseUrl();
            } catch (const scopa::services::ServicesStartError& problem) {
                std::cerr << "scopa: no leaderboard this time: " << problem.what() << "\n";
            }
        }
        services_.baseUrl = base.value_or("");
        for (int mazzo = kPrimoMazzoScaricabile; mazzo <= kUltimoMazzoScaricabile; ++mazzo) {
            deckArchives_[static_cast<std::size_t>(mazzo - kPrimoMazzoScaricabile)] =
                indirizzoDaImpostazione(settings.getString(chiaveIndirizzoArchivio(mazzo)), services_.baseUrl);
        }
        for (auto& seat : seats_) {
            ::services::servicesConfig(seat->device()) = services_;
            applyDeckArchives(seat->device());
        }
    }

    // Each device logs the addresses it refuses.
    void applyDeckArchives(engine::Device& device) const {
        for (int mazzo = kPrimoMazzoScaricabile; mazzo <= kUltimoMazzoScaricabile; ++mazzo) {
            ImpostaIndirizzoArchivio(device, mazzo, deckArchives_[static_cast<std::size_t>(mazzo - kPrimoMazzoScaricabile)]);
        }
    }

    // Web requests already under way when the program ends (a game's points
    // on their way to the leaderboard, after the local total has counted
    // them) are given up to 3 s to finish, so that the two agree.
    void finishRequests() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        const auto pending = [this] {
            bool any = false;
            forEachDevice([&any](engine::Device& device) { any = any || engine::webClient(device).activeCount() > 0; });
            return any;
        };
        while (pending() && std::chrono::steady_clock::now() < deadline) {
            forEachDevice([](engine::Device& device) { engine::webClient(device).poll(); });
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    std::vector<DeviceOutlook> outlook() {
        std::vector<DeviceOutlook> devices;
        for (auto& seat : seats_) {
            engine::Device& device = seat->device();
            devices.push_back({device.time().time, device.workUntil(kFrameBudget), seat->window()->changedAt(),
                               seat->window()->redrawAt()});
        }
        for (engine::Device* device : headless_) {
            devices.push_back({device->time().time, device->idleUntil(kFrameBudget), -kForever, kForever});
        }
        return devices;
    }

    // Waits up to `seconds` for input, then moves every device over the
    // frames the wait stood for; the real time left over.
    double restFor(double seconds) {
        const auto start = std::chrono::steady_clock::now();
        sdl::waitForEvents(seconds);
        const double slept = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const int frames = framesRested(outlook(), kFrameBudget, slept);
        forEachDevice([frames](engine::Device& device) { device.skipFrames(frames, kFrameBudget); });
        return std::max(0.0, slept - frames * kFrameBudget);
    }

    // The seats' devices, then the headless ones.
    template <class F>
    void forEachDevice(F each) {
        for (auto& seat : seats_) each(seat->device());
        for (engine::Device* device : headless_) each(*device);
    }

    std::int64_t nowMs() const {
        return seats_.empty() ? 0 : static_cast<std::int64_t>(seats_.front()->device().time().time * 1000.0);
    }

    // False once a device quit (a closed window that nothing asked to keep
    // open, the quit button) or the system asked the program to quit.
    bool pumpEvents() {
        if (!sdl::dispatchEvents(windows_)) return false;
        for (auto& seat : seats_) {
            if (seat->device().facts().quitRequested()) return false;
        }
        return true;
    }

    const ProgramOptions& options_;
    // Before the seats: the services outlive every device that talks to them.
    std::unique_ptr<scopa::services::EmbeddedServices> embedded_;
    ::services::ServicesConfig services_;
    // The deck archives' addresses, "{services}" filled in.
    std::array<std::string, kUltimoMazzoScaricabile - kPrimoMazzoScaricabile + 1> deckArchives_;
    RoomRoute route_;
    std::unique_ptr<net::LocalRoomHub> hub_;
    std::unique_ptr<sdl::SdlAudio> audio_;
    std::vector<std::unique_ptr<Seat>> seats_;
    std::vector<sdl::Window*> windows_;
    std::vector<engine::Device*> headless_;
    std::unique_ptr<Driver> driver_;
};

}  // namespace

int runProgram(const std::vector<std::string>& arguments) {
    std::string error;
    const std::optional<ProgramOptions> options = parseOptions(arguments, error);
    if (!options) return usageError(error);
    if (options->help) {
        std::cout << kUsage;
        return 0;
    }
    std::optional<engine::automation::Script> script;
    if (options->script) {
        std::ifstream in(*options->script);
        if (!in) return usageError("cannot read the script " + options->script->string());
        script = engine::automation::Script::parse(in, options->script->string(), error);
        if (!script) return usageError(error);
    }

    const std::filesystem::path assets = engine::Files::defaultAssetsPath();
    std::optional<engine::Settings> settings;
    try {
        settings = engine::Settings::load({assets / "settings.json", engine::Settings::userFile(),
                                           engine::Settings::standardEnvironment(), options->settings});
    } catch (const engine::SettingsError& problem) {
        return usageError(problem.what());
    }
    for (const std::string& warning : settings->warnings()) std::cerr << "scopa: " << warning << "\n";

    std::optional<sdl::SdlSystem> system;
    try {
        system.emplace();
    } catch (const sdl::NoDisplay& problem) {
        return usageError("no display to open a window on (" + problem.reason + ")");
    }
    try {
        Session session(*options, *settings, *system, assets);
        Seat& first = session.first();
        if (script) {
            session.setDriver(std::make_unique<ScriptDriver>(first.device(), *first.window(), std::move(*script),
                                                             options->script->string()));
        } else if (options->autoplay) {
            auto autoplay = std::make_unique<Autoplay>(first, *options->autoplay, options->seed.value_or(1), session.route());
            if (engine::Device* opponent = autoplay->opponentDevice()) session.addHeadless(opponent);
            session.setDriver(std::move(autoplay));
        }
        return session.run();
    } catch (const engine::SettingsError& problem) {
        return usageError(problem.what());
    } catch (const std::exception& problem) {
        std::cerr << "scopa: " << problem.what() << "\n";
        return 2;
    }
}

}  // namespace scopa::app
