// Cost of one frame of the engine: an empty device against one holding 100
// updating objects and 50 live timed sequences, the size of a busy table.
#include <filesystem>

#include <benchmark/benchmark.h>

#include "engine/device.h"

namespace {

class Spinner : public engine::Component {
public:
    float angle = 0.0f;
    void Update() override { angle += static_cast<float>(time().deltaTime); }
};

// Keeps one endless timed sequence alive. With steps of 1/60 s each half-second wait spans about
// thirty frames, so in most frames the sequence is only waiting.
class Sequencer : public engine::Component {
public:
    void Start() override { StartCoroutine(loop()); }

private:
    engine::Coroutine loop() {
        for (;;) {
            co_await engine::WaitSeconds{0.5};
            co_await engine::NextFrame{};
        }
    }
};

engine::DeviceOptions benchOptions() {
    engine::DeviceOptions options;
    options.name = "bench";
    options.seed = 1;
    options.files.dataDir = std::filesystem::temp_directory_path() / "scopa-bench";
    return options;
}

void BM_EmptyFrame(benchmark::State& state) {
    engine::Device device(benchOptions());
    for (auto _ : state) device.step(1.0 / 60.0);
}
BENCHMARK(BM_EmptyFrame);

void BM_FrameWith100ObjectsAnd50Sequences(benchmark::State& state) {
    engine::Device device(benchOptions());
    for (int i = 0; i < 100; ++i) {
        auto& object = device.createObject("card");
        object.addComponent<Spinner>();
        // Even numbers only, so 50 of the 100 objects carry a sequence.
        if (i % 2 == 0) object.addComponent<Sequencer>();
    }
    // One step before the timing starts, so that first-frame work such as starting the sequences
    // is not measured.
    device.step(1.0 / 60.0);
    for (auto _ : state) device.step(1.0 / 60.0);
    // Reports how many sequences are still alive after the run, which shows whether the measured
    // load was the intended one.
    state.counters["sequences"] = static_cast<double>(device.coroutines().liveCount());
}
BENCHMARK(BM_FrameWith100ObjectsAnd50Sequences);

}  // namespace
