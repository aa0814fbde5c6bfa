/*
 * Builds one playable or headless device in a fixed order: options and shared settings first, then
 * the scenes, the connection, the optional window with its sound and shell services, and last the
 * request for the loading scene. Reminders are set up only for a windowed seat that asks for them
 * and has the notifier program beside the running executable.
 */
#include "app/program/seat.h"

#include "app/scenes/game_scenes.h"
#include "engine/audio/speaker.h"
#include "net/tcp_client_transport.h"
#include "online/scene_names.h"
#include "shell/shell_services.h"

namespace scopa::app {
namespace {

// The reminders' deliverer lies beside the game's program, wherever it was
// built or installed.
std::filesystem::path notifierBesideTheGame() {
    // The error_code overload does not throw; a link that cannot be read gives an empty path,
    // which shellServicesFor treats as no notifier.
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self.parent_path() / "scopa-notify";
}

ShellServicesOptions shellServicesFor(engine::Device& device, const SeatOptions& options) {
    ShellServicesOptions services;
    if (!options.reminders) return services;
    const std::filesystem::path notifier = notifierBesideTheGame();
    // Leaving services.reminders unset is how reminders stay off; the rest of the game starts as
    // usual, with a warning in the log.
    if (notifier.empty() || !std::filesystem::exists(notifier)) {
        device.log().warning("reminders: no scopa-notify beside the game (" + notifier.string() + "); none are set");
        return services;
    }
    ::services::DesktopRemindersOptions reminders;
    // The profile as its data folder is named, which its reminders go with.
    reminders.dataFolder = device.files().persistentDataPath();
    reminders.profile = reminders.dataFolder.filename().string();
    reminders.assetsFolder = device.files().assetsPath();
    reminders.notifier = notifier;
    services.reminders = std::move(reminders);
    return services;
}

}  // namespace

std::filesystem::path fontsFolder(engine::Device& device) { return device.files().assetsPath() / "fonts"; }

std::filesystem::path soundsFolder(const std::filesystem::path& assets) { return assets / "Suoni"; }

Seat::Seat(const SeatOptions& options, const RoomRoute& route, engine::SoundPlayer* speaker, bool withWindow) {
    engine::DeviceOptions device;
    device.name = options.name;
    device.seed = options.seed;
    device.files.profile = options.profile;
    device.facts.network = options.network;
    device.facts.today = options.today;
    device_ = std::make_unique<engine::Device>(std::move(device));
    // Written before any scene is loaded, so no scene's components can run ahead of these
    // settings.
    device_->statics<ShellLinks>() = options.links;
    device_->statics<SponsorSettings>() = options.sponsor;
    registerGameScenes(*device_);
    // The server list wins when both are given: the hub is used only if the list is empty, and
    // with neither the seat attaches to nothing here.
    if (!route.servers.empty()) {
        net::connectToServers(*device_, route.servers);
    } else if (route.hub) {
        net::attachToHub(*device_, *route.hub);
    }
    if (withWindow) {
        sdl::WindowOptions window = options.window;
        window.fonts = fontsFolder(*device_);
        window_ = std::make_unique<sdl::Window>(*device_, window);
        engine::Speaker::of(*device_).player = speaker;
        attachShellServices(*device_, shellServicesFor(*device_, options));
    }
    // Asked for last, once the transport and any window, speaker and shell services are in place.
    device_->scenes().load(kLoadingScene);
}

Seat::~Seat() {
    // The window first: it holds hooks into the device.
    window_.reset();
    device_.reset();
}

}  // namespace scopa::app
