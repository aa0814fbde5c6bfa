/*
 * Turns the command line into a ProgramOptions in one pass from left to right, then checks the
 * combinations that need the whole line. A branch stores its value or puts one line in the error
 * text and gives up, so the caller gets complete options or nothing. Settings are gathered as
 * KEY=VALUE strings in the order given, with their content left to the settings loader. The
 * autoplayer's choices wait in a local until the end, since their flags may come before --autoplay
 * itself.
 */
#include "app/program/options.h"

#include <charconv>

namespace scopa::app {

// A const pointer at namespace scope would be private to this file; the extern declaration in
// options.h is what lets runProgram print it. The defaults and ranges in the text are written by
// hand, so a change to options.h or to the checks below needs the same change here.
const char* const kUsage =
    R"(usage: scopa [--server HOST:PORT[,HOST:PORT...]] [--services URL] [--profile NAME] [--size WxH] [--pair] [--seed S]
             [--set KEY=VALUE]... [--fixed-step]
             [--script FILE | --autoplay [--mode classic|falsetta] [--opponent bot|online]
                                         [--games N] [--json] [--screenshots DIR]]

Plays scopa in a window with the mouse: the start screen's buttons start a random
classic or falsetta match, which falls back to the bot after 5 s alone.

  --server HOST:PORT   play through a room server (the same as --set rooms=HOST:PORT);
                       several nodes of one, separated by commas, are tried from
                       a random one on; without it, the embedded room service
                       of this process
  --services URL       the player services (sign-in, leaderboard) at URL,
                       http://HOST:PORT (the same as --set services=URL);
                       without it, services embedded in this process, their
                       database in the data folder
  --profile NAME       keep this player's preferences apart, in the data folder
                       scopa/NAME (default: scopa); --pair's guest uses NAME-guest
  --size WxH           the window's size in points (default: 1280x720)
  --pair               two windows, master and guest, over the embedded service,
                       to try the online mode alone
  --seed S             seed the devices' random draws
  --set KEY=VALUE      a setting, over the packaged defaults, settings.json in the
                       configuration folder and the environment (SCOPA_SERVER,
                       SCOPA_SERVICES, SCOPA_NETWORK); settings: rooms, services,
                       title_id (default scopa), winners_url (default: services),
                       network (auto, offline or online; default auto), today
                       (YYYY-MM-DD; default the system's date), privacy_url and
                       review_url (the start screen's http or https links;
                       default none),
                       sponsor_video_base (the sponsor videos' configuration;
                       default /promo/ of the services),
                       sponsor_default_store_url (the store page of the default
                       promoted app) and
                       deck_archive_url.4 to deck_archive_url.11 (where each
                       downloadable deck's zip archive is fetched: an http, https
                       or file address; default {services}/decks/N.zip, the
                       player services in use, embedded or not)
  --fixed-step         run on a virtual clock, 1/60 s a frame, as fast as frames draw
  --script FILE        drive the game from a script through mouse and key events; one
                       command a line: click NAME, click-at X Y, drag NAME DX DY,
                       hold NAME SECONDS, key KEY (a letter too; Shift+KEY; SelectAll),
                       type TEXT, wait SECONDS, wait-until NAME visible|hidden
                       [TIMEOUT], expect visible|hidden NAME, expect text NAME "TEXT",
                       expect pref KEY VALUE, screenshot FILE, # comment.
                       Exit 0 when every line held, 1 at the first that did not,
                       2 for a script that cannot be read
  --autoplay           a seeded random player clicks through whole games;
    --mode M           classic (default) or falsetta
    --opponent O       bot (default) or online (a headless random player in this process)
    --games N          games to play (default 1)
    --json             print one line of JSON with the outcome and frame times
    --screenshots DIR  save the launcher, each deal and each results panel
                       Exit 0 only when every game finished with no error

A player's launch replaces the reminders of the profile (see the README); runs
with --script or --autoplay leave them alone. With no display scopa says so
and exits 2. SDL_VIDEODRIVER=dummy and SDL_AUDIODRIVER=dummy run it without a
screen or sound card.
)";

namespace {

// The whole text must be the number: "12a" stops at the a and fails, as do an empty text, a
// leading space or a plus sign. A number outside low to high is still written to out, so out
// counts only when the result is true.
bool parseInt(const std::string& text, long long low, long long high, long long& out) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    return error == std::errc{} && end == text.data() + text.size() && out >= low && out <= high;
}

bool parseSize(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    long long w = 0;
    long long h = 0;
    // The test for a missing x has to come first: npos + 1 wraps to 0, and "800" would otherwise
    // be read as 800x800. Only the first x splits, so "800x600x2" fails on "600x2".
    if (x == std::string::npos || !parseInt(text.substr(0, x), 320, 7680, w) || !parseInt(text.substr(x + 1), 240, 4320, h)) {
        return false;
    }
    // Written only once both halves hold, so a refused size leaves the caller's values as they
    // were. The ranges fit an int, so the casts lose nothing.
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace

// A flag given twice keeps its last value, except that settings pile up. --help does not end the
// pass: a bad argument after it still gives an error instead of the usage text.
std::optional<ProgramOptions> parseOptions(const std::vector<std::string>& arguments, std::string& error) {
    ProgramOptions options;
    AutoplayOptions autoplay;
    bool autoplayFlagSeen = false;
    // The last flag seen that makes sense only with --autoplay, kept by name for the error
    // message: "--games 3 --json" alone complains about --json.
    std::string autoplayOnly;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& flag = arguments[i];
        // Moves i onto the value, so that the loop's own step then goes past it. Whatever comes
        // next is taken, even if it looks like a flag: "--profile --pair" names the profile
        // "--pair".
        auto value = [&](std::string& out) {
            if (i + 1 >= arguments.size()) {
                error = flag + " needs a value";
                return false;
            }
            out = arguments[++i];
            return true;
        };
        std::string text;
        if (flag == "--help" || flag == "-h") {
            options.help = true;
        } else if (flag == "--server") {
            if (!value(text)) return std::nullopt;
            // Shares one list with --set, so the order on the command line is kept between them.
            // The address is checked later, when Session parses rooms.
            options.settings.push_back("rooms=" + text);
        } else if (flag == "--services") {
            if (!value(text)) return std::nullopt;
            options.settings.push_back("services=" + text);
        } else if (flag == "--profile") {
            if (!value(text)) return std::nullopt;
            // The name becomes a folder under the data folder, so a separator or a dot name would
            // lead to some other folder.
            if (text.empty() || text.find_first_of("/\\") != std::string::npos || text == "." || text == "..") {
                error = "--profile " + text + ": a profile is a plain name";
                return std::nullopt;
            }
            options.profile = text;
        } else if (flag == "--size") {
            if (!value(text)) return std::nullopt;
            if (!parseSize(text, options.width, options.height)) {
                error = "--size " + text + ": expected WxH, from 320x240 to 7680x4320";
                return std::nullopt;
            }
        } else if (flag == "--pair") {
            options.pair = true;
        } else if (flag == "--seed") {
            if (!value(text)) return std::nullopt;
            // Read as unsigned 64 bits rather than through parseInt, whose long long would refuse
            // the upper half of the range. A minus sign is refused. Seed 0 still counts as given,
            // because the option is an optional.
            std::uint64_t seed = 0;
            const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), seed);
            if (problem != std::errc{} || end != text.data() + text.size()) {
                error = "--seed " + text + ": expected a whole number";
                return std::nullopt;
            }
            options.seed = seed;
        } else if (flag == "--set") {
            if (!value(text)) return std::nullopt;
            options.settings.push_back(text);
        } else if (flag == "--fixed-step") {
            options.fixedStep = true;
        } else if (flag == "--script") {
            if (!value(text)) return std::nullopt;
            options.script = text;
        } else if (flag == "--autoplay") {
            autoplayFlagSeen = true;
        } else if (flag == "--mode") {
            if (!value(text)) return std::nullopt;
            if (text != "classic" && text != "falsetta") {
                error = "--mode " + text + ": expected classic or falsetta";
                return std::nullopt;
            }
            // Only the two names get this far, so anything but classic is falsetta.
            autoplay.mode = text == "classic" ? AutoplayMode::Classic : AutoplayMode::Falsetta;
            autoplayOnly = flag;
        } else if (flag == "--opponent") {
            if (!value(text)) return std::nullopt;
            if (text != "bot" && text != "online") {
                error = "--opponent " + text + ": expected bot or online";
                return std::nullopt;
            }
            autoplay.opponent = text == "bot" ? AutoplayOpponent::Bot : AutoplayOpponent::Online;
            autoplayOnly = flag;
        } else if (flag == "--games") {
            if (!value(text)) return std::nullopt;
            long long games = 0;
            if (!parseInt(text, 1, 10000, games)) {
                error = "--games " + text + ": expected a whole number from 1 to 10000";
                return std::nullopt;
            }
            autoplay.games = static_cast<int>(games);
            autoplayOnly = flag;
        } else if (flag == "--json") {
            autoplay.json = true;
            autoplayOnly = flag;
        } else if (flag == "--screenshots") {
            if (!value(text)) return std::nullopt;
            autoplay.screenshots = text;
            autoplayOnly = flag;
        } else {
            error = "unknown argument " + flag + " (see --help)";
            return std::nullopt;
        }
    }
    // Checked after the loop so that "--games 3 --autoplay" works as well as the other order.
    if (!autoplayOnly.empty() && !autoplayFlagSeen) {
        error = autoplayOnly + " goes with --autoplay";
        return std::nullopt;
    }
    // From here on, a filled options.autoplay is the sign that the autoplayer was asked for; the
    // two checks below and runProgram rely on it, so this comes before them.
    if (autoplayFlagSeen) options.autoplay = autoplay;
    // runProgram looks at the script first, so without this check --autoplay would be dropped
    // without a word.
    if (options.autoplay && options.script) {
        error = "--script and --autoplay drive the game each on its own; choose one";
        return std::nullopt;
    }
    if (options.autoplay && options.pair) {
        error = "--autoplay plays in one window; its online opponent needs no --pair";
        return std::nullopt;
    }
    return options;
}

}  // namespace scopa::app
