// The game in a 1280 x 720 window, under SDL's driverless video unless
// SDL_VIDEODRIVER names another (x11 with DISPLAY for a real one);
// SDL_RENDER_DRIVER=software picks the software renderer.
//
// BM_LauncherFrame and BM_MatchTableFrame: one frame of the start screen at
// rest on its main page, and of the match table with 40 cards, the HUD and a
// turn clock running. The time that counts is ours, the frame's updates,
// layout, draw-list building and its submission to the renderer, apart from
// the renderer's own rasterising and the present, which are reported beside
// it.
//
// BM_SwitchToTheTable: a game's opening, from the play button through the
// waiting table and the switch to the match table, to three seconds after
// its clock runs (the deal and the staggered card art): the longest whole
// frame, drawing and presenting included, since that is what a player sees
// stall.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>

#include "app/scenes/game_scenes.h"
#include "engine/device.h"
#include "net/local_room_hub.h"
#include "online/launcher.h"
#include "online/manager_pointer.h"
#include "online/pref_keys.h"
#include "online/scene_names.h"
#include "rules/match_setup.h"
#include "sdl/sdl_system.h"
#include "sdl/window.h"
#include "shell/panel_iniziale.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// The start screen's main page, a player who has consented before.
struct GameInAWindow {
    GameInAWindow() {
        ::setenv("SDL_VIDEODRIVER", "dummy", 0);
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
        sdl.emplace();
        engine::DeviceOptions options;
        options.name = "bench";
        options.seed = 7;
        options.files.dataDir = std::filesystem::temp_directory_path() / "scopa-window-bench";
        options.files.assetsDir = SCOPA_ASSETS_DIR;
        device = std::make_unique<engine::Device>(std::move(options));
        sdl::WindowOptions shape;
        shape.fonts = std::filesystem::path(SCOPA_ASSETS_DIR) / "fonts";
        window = std::make_unique<sdl::Window>(*device, shape);
        scopa::registerGameScenes(*device);
        net::attachToHub(*device, hub);
        device->prefs().setString(scopa::kNomeFittizioKey, "Banco");
        device->prefs().setInt(scopa::kPrivacyKey, 1);
        device->scenes().load(scopa::kLauncherScene);
        step(60);
    }
    void step(int frames) {
        for (int i = 0; i < frames; ++i) {
            const auto start = std::chrono::steady_clock::now();
            device->step(kFrame);
            const double whole = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            if (device->scenes().active().name != scopa::kLauncherScene) longestInGame = std::max(longestInGame, whole);
        }
    }

    std::optional<sdl::SdlSystem> sdl;
    net::LocalRoomHub hub{[this] { return static_cast<std::int64_t>(device ? device->time().time * 1000.0 : 0.0); }};
    std::unique_ptr<engine::Device> device;
    std::unique_ptr<sdl::Window> window;
    // Of the frames since the launcher was left.
    double longestInGame = 0.0;
};

struct TableInAWindow : GameInAWindow {
    TableInAWindow() {
        scopa::MatchSetup& setup = device->statics<scopa::MatchSetup>();
        setup.IsScopaFalsetta = false;
        setup.PlayFriendState = 0;
        scopa::Launcher::Instance(*device)->Connect();
        // The bot takes over after 5 s; then the deal, the staggered card art
        // (the last face 2 s after the table starts) and a running clock.
        for (int i = 0; i < 60 * 30 && !clockRuns(); ++i) step(1);
        step(60 * 3);
    }
    bool clockRuns() {
        const scopa::ManagerPointer* clock = scopa::ManagerPointer::Instance(*device);
        return device->scenes().active().name == scopa::kMatchTableScene && clock &&
               clock->IsMyTurnToCunt != scopa::OrologioAttivo::Nessuno;
    }
};

void measureFrames(benchmark::State& state, GameInAWindow& game) {
    double build = 0.0;
    double rasterise = 0.0;
    double present = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        game.device->step(kFrame);
        const double whole = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const sdl::DrawTimes& times = game.window->lastDrawTimes();
        build += times.build;
        rasterise += times.rasterise;
        present += times.present;
        state.SetIterationTime(whole - times.rasterise - times.present);
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["build_ms"] = build / frames * 1000.0;
    state.counters["raster_ms"] = rasterise / frames * 1000.0;
    state.counters["present_ms"] = present / frames * 1000.0;
}

void BM_LauncherFrame(benchmark::State& state) {
    GameInAWindow launcher;
    measureFrames(state, launcher);
    const scopa::PanelIniziale* start = scopa::PanelIniziale::Instance(*launcher.device);
    state.counters["main_page"] = start && start->statoatuale == scopa::PanelIniziale::Principale ? 1.0 : 0.0;
}
BENCHMARK(BM_LauncherFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3000);

void BM_MatchTableFrame(benchmark::State& state) {
    TableInAWindow table;
    measureFrames(state, table);
    state.counters["clock_running"] = table.clockRuns() ? 1.0 : 0.0;
}
BENCHMARK(BM_MatchTableFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(3000);

void BM_SwitchToTheTable(benchmark::State& state) {
    double longest = 0.0;
    for (auto _ : state) {
        TableInAWindow table;
        state.SetIterationTime(table.longestInGame);
        longest = std::max(longest, table.longestInGame);
    }
    state.counters["longest_ms"] = longest * 1000.0;
}
BENCHMARK(BM_SwitchToTheTable)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
