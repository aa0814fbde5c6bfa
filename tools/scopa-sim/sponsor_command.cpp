#include <array>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "command.h"
#include "engine/device.h"
#include "engine/video/video_player.h"
#include "promo/sponsor_settings.h"
#include "promo/video_sponsor_manager.h"

namespace scopa::sim {
namespace {

constexpr std::array kFlags = {
    FlagSpec{"--base", FlagKind::Value, Presence::Required}, FlagSpec{"--data"}, FlagSpec{"--language"},
    FlagSpec{"--starts"}, FlagSpec{"--json", FlagKind::Switch},
};

constexpr std::string_view kHelp =
    "usage: scopa-sim sponsor --base URL [--data DIR] [--language it|en] [--starts N] [--json]\n"
    "\n"
    "Starts the game's sponsor videos N times in a row on one headless device's\n"
    "data, with no window: each start is a fresh device on the same data folder\n"
    "that runs the sponsor video manager as the launcher would, until its video\n"
    "is prepared (its first frames decoded) or has failed, and its background\n"
    "download has finished or failed, for at most 60 s. So the first start\n"
    "streams and downloads the next video, and every later start plays the\n"
    "one downloaded before from storage while it downloads another.\n"
    "\n"
    "  --base URL       the remote configuration's base, http or https: where\n"
    "                   Quorvix.json (the allowed rows) and AllApps.json (the\n"
    "                   table's address) are (scopa-server --services serves\n"
    "                   them under /promo/)\n"
    "  --data DIR       the data folder the starts share (default: a new one\n"
    "                   for this run, removed at its end)\n"
    "  --language L     the device's language, it or en (default it): rows for\n"
    "                   Italian devices only are taken on it alone\n"
    "  --starts N       starts in a row, 1 to 100 (default 1)\n"
    "  --json           one JSON line a start instead of a readable one:\n"
    "                   {\"start\":i,\"source\":\"web\"|\"storage\",\"entry\":\"name\"|null,\"prepared\":true|false}\n"
    "                   entry is null (and prepared false) when no row was taken\n"
    "\n"
    "Exit status: 0 when every start settled within its time, 1 otherwise, 2\n"
    "for bad flags.\n";

constexpr auto kStartBound = std::chrono::seconds(60);

struct StartOutcome {
    bool fromWeb = false;
    std::optional<std::string> entry;
    bool prepared = false;
    bool settled = false;
};

// One start on a fresh device: until prepared or failed, and the download
// over, stepped on a virtual clock while the network and the video worker
// run on real time.
StartOutcome runStart(int index, const std::filesystem::path& data, const std::string& base, engine::SystemLanguage language) {
    engine::DeviceOptions options;
    options.name = "sponsor";
    options.seed = static_cast<std::uint64_t>(index);
    options.files.dataDir = data;
    options.facts.language = language;
    options.facts.network = engine::NetworkMode::Online;
    engine::Device device(options);
    device.statics<SponsorSettings>().base = base;
    auto& manager = device.createObject("VideoSponsorManager").addComponent<VideoSponsorManager>();
    device.step(1.0 / 60.0);
    StartOutcome outcome;
    const auto deadline = std::chrono::steady_clock::now() + kStartBound;
    // Where the video that was prepared came from and which it was: a video
    // may break off after it was shown, and the manager turn to another.
    std::optional<bool> sourceWhenPrepared;
    std::optional<std::string> entryWhenPrepared;
    while (std::chrono::steady_clock::now() < deadline) {
        if (manager.Activated && !sourceWhenPrepared) {
            sourceWhenPrepared = manager.isLoadFromWeb;
            entryWhenPrepared = manager.NameAppToOpen;
        }
        const bool videoSettled = manager.Activated || !(manager.vp && manager.vp->isPreparing());
        if (videoSettled && !manager.requestsUnderWay() && !manager.downloadUnderWay()) {
            outcome.settled = true;
            break;
        }
        device.step(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    outcome.fromWeb = sourceWhenPrepared.value_or(manager.isLoadFromWeb);
    outcome.prepared = manager.Activated;
    if (entryWhenPrepared) {
        outcome.entry = entryWhenPrepared;
    } else if (manager.entryTaken()) {
        outcome.entry = manager.NameAppToOpen;
    }
    return outcome;
}

// A data folder for this run alone, removed when it ends.
class RunFolder {
public:
    RunFolder() {
        path_ = std::filesystem::temp_directory_path() / ("scopa-sim-sponsor-" + std::to_string(::getpid()));
        std::filesystem::remove_all(path_);
    }
    ~RunFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

int run(const Arguments& arguments, std::ostream& out) {
    const std::string base(arguments.text("--base"));
    if (!base.starts_with("http://") && !base.starts_with("https://")) {
        throw UsageError("--base: expected an http or https address, got '" + base + "'");
    }
    engine::SystemLanguage language = engine::SystemLanguage::Italian;
    if (arguments.has("--language")) {
        const std::string_view name = arguments.text("--language");
        if (name == "en") {
            language = engine::SystemLanguage::English;
        } else if (name != "it") {
            throw UsageError("--language: expected 'it' or 'en', got '" + std::string(name) + "'");
        }
    }
    const int starts = arguments.integer("--starts", 1, 1, 100);
    const bool json = arguments.has("--json");
    std::optional<RunFolder> own;
    std::filesystem::path data;
    if (arguments.has("--data")) {
        data = std::string(arguments.text("--data"));
    } else {
        own.emplace();
        data = own->path();
    }
    bool allSettled = true;
    for (int i = 1; i <= starts; ++i) {
        const StartOutcome outcome = runStart(i, data, base, language);
        allSettled = allSettled && outcome.settled;
        if (json) {
            // The fields in the order the line is documented in; a name from
            // the remote table that is not UTF-8 is printed with its broken
            // bytes replaced rather than ending the run.
            using Line = nlohmann::ordered_json;
            out << Line{{"start", i},
                        {"source", outcome.fromWeb ? "web" : "storage"},
                        {"entry", outcome.entry ? Line(*outcome.entry) : Line(nullptr)},
                        {"prepared", outcome.prepared}}
                       .dump(-1, ' ', false, Line::error_handler_t::replace)
                << '\n';
        } else {
            out << "start " << i << ": " << (outcome.fromWeb ? "streamed" : "from storage") << ", "
                << (outcome.entry ? *outcome.entry : std::string("no entry taken")) << ", "
                << (outcome.prepared ? "prepared" : "not prepared") << (outcome.settled ? "" : " (still busy after 60 s)")
                << '\n';
        }
        out.flush();
    }
    return allSettled ? 0 : 1;
}

}  // namespace

const Command& sponsorCommand() {
    static const Command command{"sponsor", "starts the sponsor videos headless, start after start", kHelp, kFlags, &run,
                                 Output::Streamed};
    return command;
}

}  // namespace scopa::sim
