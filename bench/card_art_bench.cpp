// What reading the card art costs a device with a window: one face decoded,
// one face read straight from the disk or through a file request polled at
// frame start (the desktop's route), and an idle frame with the web client
// in place against one without it.
#include <filesystem>
#include <fstream>
#include <iterator>

#include <benchmark/benchmark.h>

#include "decks/deck_files.h"
#include "decks/deck_paths.h"
#include "engine/device.h"
#include "engine/png.h"
#include "engine/web_client.h"

namespace {

engine::DeviceOptions benchOptions() {
    engine::DeviceOptions options;
    options.name = "bench";
    options.seed = 1;
    options.files.dataDir = std::filesystem::temp_directory_path() / "scopa-bench";
    options.files.assetsDir = SCOPA_ASSETS_DIR;
    return options;
}

std::string facePath(engine::Device& device) {
    return (std::filesystem::path(scopa::RitornaPrepath(device, 1)) / scopa::deck_files::fronte(1, 9)).string();
}

void BM_DecodeCardFace(benchmark::State& state) {
    engine::Device device(benchOptions());
    std::ifstream in(facePath(device), std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string error;
    for (auto _ : state) benchmark::DoNotOptimize(engine::decodePng(bytes, error));
}
BENCHMARK(BM_DecodeCardFace);

void BM_ReadCardDirect(benchmark::State& state) {
    engine::Device device(benchOptions());
    const std::string path = facePath(device);
    for (auto _ : state) benchmark::DoNotOptimize(scopa::LoadPNG(device, path));
}
BENCHMARK(BM_ReadCardDirect);

void BM_ReadCardThroughFileRequest(benchmark::State& state) {
    engine::Device device(benchOptions());
    const std::string url = scopa::UrlDaPercorso(facePath(device));
    engine::WebClient& web = engine::webClient(device);
    for (auto _ : state) {
        engine::WebTransfer transfer = web.send({.url = url, .expect = engine::WebBody::Picture});
        while (!transfer.isDone()) device.step(1.0 / 60.0);
        if (!transfer.response().succeeded()) state.SkipWithError(transfer.response().error.c_str());
    }
}
BENCHMARK(BM_ReadCardThroughFileRequest);

void BM_IdleFrame(benchmark::State& state) {
    engine::Device device(benchOptions());
    if (state.range(0) != 0) engine::webClient(device);
    for (auto _ : state) device.step(1.0 / 60.0);
    state.SetLabel(state.range(0) != 0 ? "with the web client" : "without");
}
BENCHMARK(BM_IdleFrame)->Arg(0)->Arg(1);

}  // namespace
