/*
 * Runs one deck's download on a windowless device and reports how it ended. The flags fill the
 * device's options before the device is built; then the address is set on it, a
 * BottoneDownloadMazzo is added, and frames are stepped until that button leaves its downloading
 * state or time runs out. The outcome is read back from the button and from the deck's folder, and
 * printed as a sentence or one JSON line. The exit status follows the button's state alone; the
 * file count is only reported.
 */
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "command.h"
#include "decks/bottone_download_mazzo.h"
#include "decks/deck_archive_addresses.h"
#include "decks/deck_files.h"
#include "decks/deck_paths.h"
#include "engine/device.h"
#include "engine/web_request.h"

namespace scopa::sim {
namespace {

constexpr std::array kFlags = {
    FlagSpec{"--deck", FlagKind::Value, Presence::Required},
    FlagSpec{"--url", FlagKind::Value, Presence::Required},
    FlagSpec{"--data"},
    FlagSpec{"--json", FlagKind::Switch},
};

// The deck numbers, the 41 files and the exit statuses are written out by hand, so a change to the
// deck range, to kFileDelMazzo or to what run returns has to be repeated here.
constexpr std::string_view kHelp =
    "usage: scopa-sim install-deck --deck N --url URL [--data DIR] [--json]\n"
    "\n"
    "Downloads and installs one downloadable deck as the game does when its\n"
    "button is tapped, on one device with no window: the deck's folder is\n"
    "emptied, the archive is written to zippato.zip as it arrives (at most\n"
    "64 MiB), every entry is checked, and the archive is unpacked into a\n"
    "folder beside the deck's that takes its place once every entry is out.\n"
    "An archive with an entry that could land outside the folder, a link, a\n"
    "device, two files on one path, or more than 256 entries, 16 MiB in one\n"
    "entry or 128 MiB in all is refused whole. The deck counts as installed when its 41 files lie in\n"
    "its folder.\n"
    "\n"
    "  --deck N    the deck, 4 to 11 (4 Triestine, 5 Lombarde, 6 Trevigiane,\n"
    "              7 Romagnole, 8 Bergamasche, 9 Bresciane, 10 Toscane, 11 Sarde)\n"
    "  --url URL   the deck's archive: an http, https or file address\n"
    "  --data DIR  the game's data folder itself, so that deck 8 lands in\n"
    "              DIR/Bergamasche/ (default: the data folder of the game's\n"
    "              own profile, 'scopa', where the game keeps its decks)\n"
    "  --json      one JSON line instead of the readable report:\n"
    "              {\"deck\":N,\"installed\":true|false,\"files\":F,\"refused\":null|\"reason\"}\n"
    "              where F is how many of the deck's 41 files lie in its folder\n"
    "              and refused says why the deck is not installed\n"
    "\n"
    "The device's log lines (warnings and errors) go to standard error.\n"
    "Exit status: 0 when the deck is installed, 1 when it is not, 2 for bad flags.\n";

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    // Read as unsigned: where char is signed, a byte such as 0xC3 would be negative, pass the test
    // below 0x20 and be escaped as a control character.
    for (const unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            // An escape takes six characters and the closing null, seven bytes of the eight.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// Frames on the real clock until the button is no longer downloading.
void runUntilDone(engine::Device& device, const BottoneDownloadMazzo& bottone) {
    // The 30 s beyond the button's own limit let it give up first and leave its reason; this
    // deadline only keeps the loop from running on.
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration<double>(BottoneDownloadMazzo::kTempoMassimoDownload + 30.0);
    auto last = std::chrono::steady_clock::now();
    // The state is looked at after the step, so at least one frame runs after the download is
    // asked for.
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const auto now = std::chrono::steady_clock::now();
        // Each frame is given the real time since the last, sleep and work included: after a step
        // that took 200 ms, the next is told of about 201 ms.
        device.step(std::chrono::duration<double>(now - last).count());
        last = now;
    } while (bottone.stato() == BottoneDownloadMazzo::Stato::Scaricando && last < deadline);
}

int run(const Arguments& arguments, std::ostream& out) {
    const int deck = arguments.integer("--deck", 0, kPrimoMazzoScaricabile, kUltimoMazzoScaricabile);
    const std::string url(arguments.text("--url"));
    engine::DeviceOptions options;
    options.name = "install-deck";
    // The game's own profile when no folder is named.
    options.files.profile = "scopa";
    // An empty folder name is refused rather than taken for an absent flag, which would mean the
    // profile's own folder.
    if (arguments.has("--data")) {
        if (arguments.text("--data").empty()) throw UsageError("--data: expected a folder");
        options.files.dataDir = std::string(arguments.text("--data"));
    }
    // Told where to fetch from, the tool tries it, whatever the system says of its network.
    options.facts.network = engine::NetworkMode::Online;
    engine::Device device(options);
    // The address is set before the button exists, so a bad one ends the run before any download
    // is begun.
    if (!ImpostaIndirizzoArchivio(device, deck, url)) {
        throw UsageError("--url: expected an http, https or file address, got " + engine::urlForLog(url));
    }

    const auto started = std::chrono::steady_clock::now();
    auto& bottone = device.createObject("BottoneDownloadMazzo" + std::to_string(deck)).addComponent<BottoneDownloadMazzo>();
    bottone.id = deck;
    device.step(0.0);  // the button's start looks at the disk
    // Has to be read between the first step and AvviaDownload: afterwards Installato no longer
    // tells an old installation from a new one.
    const bool already = bottone.stato() == BottoneDownloadMazzo::Stato::Installato;
    bottone.AvviaDownload();
    runUntilDone(device, bottone);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    const bool installed = bottone.stato() == BottoneDownloadMazzo::Stato::Installato;
    const std::filesystem::path folder = RitornaPrepath(device, deck);
    // Counted in the folder, not taken from the button, so a failed download can still report
    // files there.
    const int files = deck_files::presenti(folder, deck);
    std::string reason = bottone.motivo();
    // Without a reason from the button, the loop is taken to have met its deadline.
    if (!installed && reason.empty()) reason = "the download did not end in time";
    if (arguments.has("--json")) {
        out << "{\"deck\":" << deck << ",\"installed\":" << (installed ? "true" : "false") << ",\"files\":" << files
            << ",\"refused\":" << (installed ? "null" : jsonString(reason)) << "}\n";
    } else if (installed) {
        char took[32];
        std::snprintf(took, sizeof took, "%.3f", seconds);
        out << "deck " << deck << " (" << deck_files::cartella(deck) << ") "
            << (already ? "was already installed" : "installed") << " in " << folder.string() << ": " << files
            << " files, " << took << " s\n";
    } else {
        out << "deck " << deck << " (" << deck_files::cartella(deck) << ") not installed: " << reason << " (" << files
            << " of its " << deck_files::kFileDelMazzo << " files in " << folder.string() << ")\n";
    }
    return installed ? 0 : 1;
}

}  // namespace

// The command is a static constant, so the reference stays good for the whole program.
const Command& installDeckCommand() {
    static constexpr Command kCommand{"install-deck", "download and install one downloadable deck, headless", kHelp,
                                      kFlags, run};
    return kCommand;
}

}  // namespace scopa::sim
