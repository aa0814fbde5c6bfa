#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>
#include <string>

#include "engine/device.h"
#include "net/local_room_hub.h"
#include "net/server_address.h"
#include "sdl/window.h"
#include "promo/sponsor_settings.h"
#include "shell/shell_links.h"

namespace engine {
class SoundPlayer;
}

namespace scopa::app {

// How a device reaches the room service: the embedded hub of this process,
// or a room server, of one node or several.
struct RoomRoute {
    net::LocalRoomHub* hub = nullptr;
    std::vector<net::ServerAddress> servers;
};

struct SeatOptions {
    std::string name = "scopa";
    std::string profile = "scopa";
    std::optional<std::uint64_t> seed;
    sdl::WindowOptions window;
    engine::NetworkMode network = engine::NetworkMode::Auto;
    std::optional<engine::LocalDate> today;
    ShellLinks links;
    SponsorSettings sponsor;
    // Whether this run sets the player's reminders: a player's launch does,
    // a run driven by a script or the autoplayer does not.
    bool reminders = false;
};

// One device with the game's scenes, connected to the room service, and
// (for a player at the screen) its window, started on the loading scene. A seat without a window is a
// headless device: the online opponent of --autoplay.
class Seat {
public:
    Seat(const SeatOptions& options, const RoomRoute& route, engine::SoundPlayer* speaker, bool withWindow);
    ~Seat();
    Seat(const Seat&) = delete;
    Seat& operator=(const Seat&) = delete;

    engine::Device& device() { return *device_; }
    // Null for a headless seat.
    sdl::Window* window() { return window_.get(); }

private:
    std::unique_ptr<engine::Device> device_;
    std::unique_ptr<sdl::Window> window_;
};

// Where the fonts and sounds lie among a device's packaged assets.
std::filesystem::path fontsFolder(engine::Device& device);
std::filesystem::path soundsFolder(const std::filesystem::path& assets);

}  // namespace scopa::app
