// Reading the remote table of sponsor videos on the frame loop: the largest
// allowed list and table the configuration's requests take (1 MiB each,
// here 140 000 allowed rows and 70 000 lines), against the frame budget.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/device.h"
#include "promo/video_sponsor_manager.h"

namespace {

void BM_ElaboraDataLargestTable(benchmark::State& state) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("bench-sponsor-" + std::to_string(::getpid()));
    engine::DeviceOptions options;
    options.files.dataDir = folder;
    engine::Device device(options);
    auto& manager = device.createObject("VideoSponsorManager").addComponent<scopa::VideoSponsorManager>();
    // Rows that are allowed but none that is there: nothing is prepared.
    std::vector<std::string> allowed;
    for (int row = 200000; row < 340000; ++row) allowed.push_back(std::to_string(row));
    std::string table = "Nome,Video,Android,iOS,Lingua\n";
    for (int line = 0; line < 70000; ++line) table += "x,v.mp4,h,h,I\n";
    for (auto _ : state) {
        manager.VideoConsentiti = allowed;
        manager.ElaboraData(table);
        benchmark::DoNotOptimize(manager.NomiVideo);
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ElaboraDataLargestTable)->Unit(benchmark::kMillisecond);

}  // namespace
