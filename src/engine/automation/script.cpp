/*
 * Reads a text script of player actions and checks, then plays it against a running device.
 * Parsing turns the text into ScriptLine values and refuses the whole script at the first bad
 * line, so nothing runs from a script with a mistake in its wording. The runner is then driven
 * frame by frame through beforeFrame, which hands the current line to step until that line is
 * done. Between frames, phase_ remembers how far a line has got and startedAt_ when it began.
 * Actions become input events on the device, while targets and checks go through the ScreenFinder.
 * The first failure is kept as text and ends the run.
 */
#include "engine/automation/script.h"

#include <cmath>
#include <limits>
#include <memory>
#include <sstream>

#include "engine/device.h"
#include "engine/game_object.h"
#include "engine/parse_number.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"

namespace engine::automation {
namespace {

using Command = ScriptLine::Command;

// Splits a line into words; a double-quoted word may hold spaces, \" and \\.
std::optional<std::vector<std::string>> words(const std::string& line) {
    // Gives nothing when a quote is left open; an empty line gives an empty list. A quote opens a
    // quoted word only as the word's first character: click "A \"B\"" gives click and A "B", but
    // a"b c" gives a"b and c".
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        // Without this, blanks at the end of a line would add an empty word and upset the word
        // counts in parseLine.
        if (i >= line.size()) break;
        std::string word;
        if (line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char c = line[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // The backslash is dropped and the next character kept whatever it is, so \n
                // inside quotes is a plain n, not a line break.
                if (c == '\\' && i < line.size()) {
                    word.push_back(line[i++]);
                } else {
                    word.push_back(c);
                }
            }
            if (!closed) return std::nullopt;
        } else {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) word.push_back(line[i++]);
        }
        out.push_back(std::move(word));
    }
    return out;
}

std::optional<double> seconds(const std::string& text) { return parseRealInRange(text, 0.0, 86400.0); }
// Negative amounts are allowed because a drag may go left or up.
std::optional<double> pixels(const std::string& text) { return parseRealInRange(text, -100000.0, 100000.0); }

// The rest of the line after the command, for `type`: a quoted string as
// one word, anything else verbatim.
std::string restAfterCommand(const std::string& line) {
    // Skips the command word and the blanks around it, keeping the spacing inside the text: "type
    // ciao  a tutti " gives "ciao  a tutti", with both inner spaces.
    std::size_t i = line.find_first_not_of(" \t");
    i = line.find_first_of(" \t", i);
    if (i == std::string::npos) return "";
    i = line.find_first_not_of(" \t", i);
    if (i == std::string::npos) return "";
    std::string rest = line.substr(i);
    while (!rest.empty() && (rest.back() == '\r' || rest.back() == ' ' || rest.back() == '\t')) rest.pop_back();
    // Quotes are taken off only when they enclose the whole rest. "a" b splits into two words, so
    // it is typed as written, quotes included.
    if (rest.size() >= 2 && rest.front() == '"') {
        if (auto quoted = words(rest); quoted && quoted->size() == 1) return quoted->front();
    }
    return rest;
}

// Turns one line into a command with its arguments checked. Each path that returns nothing first
// sets `why`, which Script::parse puts into its error.
std::optional<ScriptLine> parseLine(const std::string& source, int number, std::string& why) {
    auto parts = words(source);
    if (!parts) {
        why = "a quoted string is not closed";
        return std::nullopt;
    }
    const std::vector<std::string>& w = *parts;
    ScriptLine line;
    line.number = number;
    line.source = source;
    const std::string& command = w[0];
    // The limits count the command word too, so click NAME is 2.
    auto count = [&](std::size_t low, std::size_t high, const char* usage) {
        if (w.size() < low || w.size() > high) {
            why = std::string("usage: ") + usage;
            return false;
        }
        return true;
    };
    // Two pixel amounts into `into`.
    auto pair = [&](const std::string& a, const std::string& b, const char* names, Vector2& into) {
        const auto first = pixels(a);
        const auto second = pixels(b);
        if (!first || !second) {
            why = std::string(names) + " must be numbers";
            return false;
        }
        // Written only once both numbers have parsed, so a failure leaves `into` as it was.
        into = {static_cast<float>(*first), static_cast<float>(*second)};
        return true;
    };
    // A number of seconds into `into`.
    auto duration = [&](const std::string& text, const char* name, double& into) {
        const auto value = seconds(text);
        if (!value) {
            why = std::string(name) + " must be a number from 0 to 86400";
            return false;
        }
        into = *value;
        return true;
    };
    if (command == "click") {
        if (!count(2, 2, "click NAME")) return std::nullopt;
        line.command = Command::Click;
        line.name = w[1];
    } else if (command == "click-at") {
        // The count comes first in the condition: it proves that w[1] and w[2] exist before pair
        // reads them. The other commands with numbers rely on the same order.
        if (!count(3, 3, "click-at X Y") || !pair(w[1], w[2], "X and Y", line.amount)) return std::nullopt;
        line.command = Command::ClickAt;
    } else if (command == "drag") {
        if (!count(4, 4, "drag NAME DX DY") || !pair(w[2], w[3], "DX and DY", line.amount)) return std::nullopt;
        line.command = Command::Drag;
        line.name = w[1];
    } else if (command == "hold") {
        if (!count(3, 3, "hold NAME SECONDS") || !duration(w[2], "SECONDS", line.seconds)) return std::nullopt;
        line.command = Command::Hold;
        line.name = w[1];
    } else if (command == "key") {
        if (!count(2, 2, "key KEY")) return std::nullopt;
        // Shift+ before a key holds Shift with it (a text field's moves then select).
        const bool shift = w[1].starts_with("Shift+");
        // Six characters is the length of "Shift+": Shift+Left looks up Left and sets the shift
        // flag.
        auto key = keyNamed(shift ? w[1].substr(6) : w[1]);
        if (!key) {
            why = "no key " + w[1] +
                  " (Escape, Enter, Backspace, Delete, Left, Right, Home, End, Tab, Paste, SelectAll, a to z; Shift+ before one)";
            return std::nullopt;
        }
        line.command = Command::Key;
        line.key = *key;
        line.shift = shift;
    } else if (command == "type") {
        line.command = Command::Type;
        // Taken from the source line, not from the split words, which would lose the spacing. The
        // line has still been through words, so a quote that opens a word must be closed here too.
        line.text = restAfterCommand(source);
        // Also refuses type "", whose quoted word is empty.
        if (line.text.empty()) {
            why = "usage: type TEXT";
            return std::nullopt;
        }
    } else if (command == "wait") {
        if (!count(2, 2, "wait SECONDS") || !duration(w[1], "SECONDS", line.seconds)) return std::nullopt;
        line.command = Command::Wait;
    } else if (command == "wait-until") {
        if (!count(3, 4, "wait-until NAME visible|hidden [TIMEOUT]")) return std::nullopt;
        if (w[2] != "visible" && w[2] != "hidden") {
            why = "expected visible or hidden, not " + w[2];
            return std::nullopt;
        }
        line.command = Command::WaitUntil;
        line.name = w[1];
        line.visible = w[2] == "visible";
        // The default goes in first; a fourth word, when given, replaces it.
        line.seconds = ScriptRunner::kDefaultTimeout;
        if (w.size() == 4 && !duration(w[3], "TIMEOUT", line.seconds)) return std::nullopt;
    } else if (command == "expect") {
        // Checked by hand before w[1] is read, since each kind of expect has its own word count.
        if (w.size() < 3) {
            why = "usage: expect visible|hidden NAME, expect text NAME \"TEXT\", expect pref KEY VALUE";
            return std::nullopt;
        }
        const std::string& what = w[1];
        if (what == "visible" || what == "hidden") {
            if (!count(3, 3, "expect visible|hidden NAME")) return std::nullopt;
            line.command = what == "visible" ? Command::ExpectVisible : Command::ExpectHidden;
            line.name = w[2];
        } else if (what == "text") {
            if (!count(4, 4, "expect text NAME \"TEXT\"")) return std::nullopt;
            line.command = Command::ExpectText;
            line.name = w[2];
            line.text = w[3];
        } else if (what == "pref") {
            if (!count(4, 4, "expect pref KEY VALUE")) return std::nullopt;
            // The value stays text; checkPref turns the stored preference into text to compare the
            // two.
            line.command = Command::ExpectPref;
            line.name = w[2];
            line.text = w[3];
        } else {
            why = "expect what? visible, hidden, text or pref, not " + what;
            return std::nullopt;
        }
    } else if (command == "drop-link") {
        if (!count(2, 2, "drop-link SECONDS") || !duration(w[1], "SECONDS", line.seconds)) return std::nullopt;
        line.command = Command::DropLink;
    } else if (command == "screenshot") {
        if (!count(2, 2, "screenshot FILE")) return std::nullopt;
        line.command = Command::Screenshot;
        line.name = w[1];
    } else {
        why = "unknown command " + command;
        return std::nullopt;
    }
    return line;
}

std::string formatFloat(float value) {
    std::ostringstream out;
    // A stream drops trailing zeros, where std::to_string would write 0.500000: 0.5 gives 0.5 and
    // 1.0 gives 1. Values in scripts have to be written this way to match.
    out << value;
    return out.str();
}

}  // namespace

// Names are matched with their exact case, and Back is a second name for Escape. A single
// character not in the table is left to letterKey.
std::optional<engine::Key> keyNamed(const std::string& name) {
    static const std::vector<std::pair<std::string, engine::Key>> names{
        {"Escape", Key::Escape}, {"Back", Key::Escape},  {"Enter", Key::Enter}, {"Backspace", Key::Backspace},
        {"Delete", Key::Delete}, {"Left", Key::Left},    {"Right", Key::Right}, {"Home", Key::Home},
        {"End", Key::End},       {"Tab", Key::Tab},      {"Paste", Key::Paste}, {"SelectAll", Key::SelectAll}};
    for (const auto& [known, key] : names) {
        if (known == name) return key;
    }
    if (name.size() == 1) return letterKey(name[0]);
    return std::nullopt;
}

std::optional<Script> Script::parse(std::istream& in, const std::string& fileName, std::string& error) {
    Script script;
    std::string source;
    int number = 0;
    while (std::getline(in, source)) {
        // Counts blank and comment lines as well, so the number in a message matches the line in
        // the file.
        ++number;
        // getline leaves the carriage return of a CRLF line ending, which would otherwise end up
        // in `source`.
        if (!source.empty() && source.back() == '\r') source.pop_back();
        const auto first = source.find_first_not_of(" \t");
        // A # starts a comment only as the first character after blanks. In "click A # note" it
        // counts as a further word, and the line is refused.
        if (first == std::string::npos || source[first] == '#') continue;
        std::string why;
        auto line = parseLine(source, number, why);
        if (!line) {
            error = fileName + ":" + std::to_string(number) + ": " + source + ": " + why;
            return std::nullopt;
        }
        script.lines.push_back(std::move(*line));
    }
    return script;
}

ScriptRunner::ScriptRunner(Device& device, Script script, std::string fileName, Screenshotter screenshot,
                           LinkCutter cutLink)
    : device_(device),
      script_(std::move(script)),
      fileName_(std::move(fileName)),
      screenshot_(std::move(screenshot)),
      cutLink_(std::move(cutLink)),
      finder_(device) {
    // An object that does not exist looks the same as a hidden one, so a misspelt name would end a
    // wait for hidden at once. These names must match an object at some time in the run before
    // such a wait may succeed.
    for (const ScriptLine& line : script_.lines) {
        if (line.command == Command::WaitUntil && !line.visible) unseenNames_.insert(line.name);
    }
}

void ScriptRunner::lookForUnseenNames() {
    // Inactive objects count, and one match is enough for the rest of the run: an object destroyed
    // before its wait is reached still passes as hidden. This is why the search runs on each
    // frame, even while earlier lines are being played.
    std::erase_if(unseenNames_, [this](const std::string& name) { return !finder_.matches(name).empty(); });
}

double ScriptRunner::now() const { return device_.time().time; }

void ScriptRunner::push(InputEvent event) { Input::of(device_).push(std::move(event)); }

// Must be called while line_ still points at the failing line, as the message quotes it. The calls
// inside step ignore the returned state; beforeFrame notices failed_ instead.
ScriptRunner::State ScriptRunner::fail(const std::string& why) {
    const ScriptLine& line = script_.lines[line_];
    failure_ = fileName_ + ":" + std::to_string(line.number) + ": " + line.source + ": " + why;
    failed_ = true;
    return State::Failed;
}

void ScriptRunner::next() {
    ++line_;
    phase_ = 0;
}

// Gives Running while a line needs more frames, Passed once the lines are used up, and Failed from
// the first failure on, without stepping again.
ScriptRunner::State ScriptRunner::beforeFrame() {
    if (failed_) return State::Failed;
    lookForUnseenNames();
    // A person starts once the first scene is on the screen.
    if (device_.time().frameCount < kFramesBeforeStart) return State::Running;
    // Lines that need no frame of their own (checks) run back to back.
    while (line_ < script_.lines.size()) {
        const ScriptLine& line = script_.lines[line_];
        // A negative startedAt_ means the line has not been stamped. A line looking for its target
        // stays in phase 0 for many frames, so testing the phase alone would restart its clock on
        // each of them and its time limit would never run out.
        if (phase_ == 0 && startedAt_ < 0.0) startedAt_ = now();
        const bool done = step(line);
        // Tested before `done`, because failed checks return true as well.
        if (failed_) return State::Failed;
        if (!done) return State::Running;
        next();
        startedAt_ = -1.0;
    }
    return State::Passed;
}

// The move goes first, so the pointer is at the point before the button goes down.
void ScriptRunner::press(Vector2 point) {
    push(PointerEvent{PointerEvent::Kind::Move, point});
    push(PointerEvent{PointerEvent::Kind::Down, point});
}

// Spreads a click over three calls, one per frame: down, up, then done. The last one lets a frame
// pass after the release before the next line looks at the result.
bool ScriptRunner::pressAndRelease(Vector2 point) {
    switch (phase_++) {
        case 0:
            press(point);
            return false;
        case 1:
            push(PointerEvent{PointerEvent::Kind::Up, point});
            return false;
        default:
            return true;
    }
}

// Stores the target's point in point_ for the phases that follow. A target not yet showing gives
// false and is tried again next frame, until kClickWait has passed since the line began.
bool ScriptRunner::find(const std::string& name) {
    std::string problem;
    const auto seen = finder_.visibleOne(name, problem);
    if (seen && seen->point) {
        point_ = *seen->point;
        return true;
    }
    if (now() - startedAt_ >= kClickWait) fail(problem);
    return false;
}

bool ScriptRunner::step(const ScriptLine& line) {
    switch (line.command) {
        case Command::Click:
            // Looks only in phase 0: the object may move or vanish once pressed, and the release
            // must still go to the point that was pressed.
            if (phase_ == 0 && !find(line.name)) return false;
            return pressAndRelease(point_);
        case Command::ClickAt: {
            // Scripts count Y down from the top, pointer events up from the bottom. On a screen
            // 1920 high, click-at 100 20 presses at (100, 1900).
            const float height = ui::EventSystem::of(device_).screenSize().y;
            return pressAndRelease({line.amount.x, height - line.amount.y});
        }
        case Command::Drag: {
            using Kind = PointerEvent::Kind;
            if (phase_ == 0) {
                if (!find(line.name)) return false;
                press(point_);
                ++phase_;
                return false;
            }
            // Y is turned over here as well, so a positive DY drags downwards.
            const Vector2 by{line.amount.x, -line.amount.y};
            if (phase_ <= kDragSteps) {
                // One move per frame, in equal parts, the last landing on the full distance: with
                // four steps, a drag of 40 pixels would pass 10, 20, 30 and 40. The cast keeps the
                // division from rounding down to 0.
                push(PointerEvent{Kind::Move, point_ + by * (static_cast<float>(phase_) / kDragSteps)});
                ++phase_;
                return false;
            }
            if (phase_ == kDragSteps + 1) {
                push(PointerEvent{Kind::Up, point_ + by});
                ++phase_;
                return false;
            }
            return true;
        }
        case Command::Hold:
            switch (phase_) {
                case 0:
                    if (!find(line.name)) return false;
                    press(point_);
                    // Timed from the press, not from startedAt_, which would include the time
                    // spent finding the object.
                    holdStartedAt_ = now();
                    phase_ = 1;
                    return false;
                case 1:
                    // The small allowance keeps rounding in the clock from costing an extra frame
                    // when the time is just reached.
                    if (now() - holdStartedAt_ + 1e-9 < line.seconds) return false;
                    push(PointerEvent{PointerEvent::Kind::Up, point_});
                    phase_ = 2;
                    return false;
                default:
                    return true;
            }
        case Command::Key:
            // The event is pushed on the first call and the line ends on the next, so a frame
            // handles the key before a later check runs.
            if (phase_++ == 0) {
                push(KeyEvent{line.key, line.shift});
                return false;
            }
            return true;
        case Command::Type:
            if (phase_++ == 0) {
                push(TextEvent{line.text});
                return false;
            }
            return true;
        case Command::Wait:
            // A wait of 0 is done on its first call, without using a frame.
            return now() - startedAt_ + 1e-9 >= line.seconds;
        case Command::WaitUntil: {
            const bool neverSeen = unseenNames_.contains(line.name);
            // Comes before the time limit, so a state reached on the last frame still passes; a
            // timeout of 0 gives a single look.
            if (!neverSeen && finder_.anyVisible(line.name) == line.visible) return true;
            if (now() - startedAt_ + 1e-9 >= line.seconds) {
                fail(neverSeen ? "no object is named " + line.name
                               : std::string("still ") + (line.visible ? "not visible" : "visible") + " after " +
                                     formatFloat(static_cast<float>(line.seconds)) + " s");
            }
            return false;
        }
        case Command::ExpectVisible:
        case Command::ExpectHidden: {
            // Looks once and does not wait; something that appears later needs a wait-until line
            // before it.
            const bool wanted = line.command == Command::ExpectVisible;
            // A wrong name must not pass for a hidden object.
            if (finder_.matches(line.name).empty()) {
                fail("no object is named " + line.name);
                return true;
            }
            if (finder_.anyVisible(line.name) != wanted) fail(wanted ? "it is not visible" : "it is visible");
            return true;
        }
        case Command::ExpectText:
            return checkText(line);
        case Command::ExpectPref:
            return checkPref(line);
        case Command::DropLink:
            if (!cutLink_) {
                fail("this game has no link to cut");
                return true;
            }
            // The line ends with this call, so the next one does not wait for the seconds to pass.
            cutLink_(line.seconds);
            return true;
        case Command::Screenshot:
            if (phase_ == 0) {
                phase_ = 1;
                // Cleared before the request, so an answer given during the call itself is kept.
                screenshotResult_.reset();
                if (!screenshot_) {
                    fail("this window cannot take screenshots");
                    return false;
                }
                // The callback holds `this`, so the runner must stay alive, at the same address,
                // until the answer arrives.
                screenshot_(line.name, [this](bool ok, const std::string& why) { screenshotResult_.emplace(ok, why); });
                return false;
            }
            if (!screenshotResult_) return false;
            if (!screenshotResult_->first) fail("not saved: " + screenshotResult_->second);
            return true;
    }
    return true;
}

bool ScriptRunner::checkText(const ScriptLine& line) {
    // Objects count whether visible or not, and one exact match among those sharing the name is
    // enough. Add an expect visible line where the text must also show.
    const std::vector<GameObject*> candidates = finder_.matches(line.name);
    if (candidates.empty()) {
        fail("no object is named " + line.name);
        return true;
    }
    std::string seen;
    for (GameObject* candidate : candidates) {
        const Text* text = candidate->getComponentInChildren<Text>(true);
        if (!text) continue;
        if (text->text == line.text) return true;
        // Collects the texts that did not match, so the failure shows what was there instead.
        seen += (seen.empty() ? "" : ", ") + ("\"" + text->text + "\"");
    }
    fail(seen.empty() ? "it shows no text" : "it shows " + seen);
    return true;
}

bool ScriptRunner::checkPref(const ScriptLine& line) {
    Prefs& prefs = device_.prefs();
    if (!prefs.hasKey(line.name)) {
        fail("no preference " + line.name + " is stored");
        return true;
    }
    // The stored type is whichever read does not fall back to its default.
    static const std::string kAbsent = "\x01";
    std::string actual = prefs.getString(line.name, kAbsent);
    if (actual == kAbsent) {
        // Two reads with different defaults agree only when an integer is stored, even if it
        // equals one of the defaults. A stored 7 gives 7 twice; a stored 0.5 gives the lowest and
        // the highest int, and is then read as a float.
        const int low = prefs.getInt(line.name, std::numeric_limits<int>::min());
        const int high = prefs.getInt(line.name, std::numeric_limits<int>::max());
        actual = low == high ? std::to_string(low) : formatFloat(prefs.getFloat(line.name, 0.0f));
    }
    // Compared as text: a stored float 1.0 matches 1, not 1.0.
    if (actual != line.text) fail(line.name + " is " + actual);
    return true;
}

}  // namespace engine::automation
