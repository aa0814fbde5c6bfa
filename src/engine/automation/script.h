#pragma once

#include <filesystem>
#include <functional>
#include <istream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/automation/screen_finder.h"
#include "engine/input/input.h"

namespace engine {
class Device;
}

namespace engine::automation {

// One line of a script. The script language drives the game only as a
// person would: through mouse and key events at the places where things
// are drawn, and by looking at what shows.
//
//   click NAME                          press and release over NAME (waits up to 5 s for it to show)
//   click-at X Y                        the same at window pixels from the top-left corner
//   drag NAME DX DY                     press on NAME, move by DX right and DY down, release
//   hold NAME SECONDS                   press on NAME, keep it down for SECONDS, release
//   key KEY                             Escape (the back key), Enter, Backspace, Delete, Left,
//                                       Right, Home, End, Tab, Paste, SelectAll, or a letter a to
//                                       z; Shift+KEY holds Shift with it
//   type TEXT                           types the text (the rest of the line, or a "quoted" string)
//   wait SECONDS                        lets the game run
//   wait-until NAME visible|hidden [T]  waits until it holds, at most T seconds (default 10); an
//                                       object gone from the world is hidden, a name no object
//                                       has had since the script began is not
//   expect visible|hidden NAME
//   expect text NAME "TEXT"             the text shown on NAME (or the first text below it)
//   expect pref KEY VALUE               a stored player preference
//   screenshot FILE                     saves the next frame as a PNG file
//   drop-link SECONDS                   cuts the device's link to the room service for SECONDS,
//                                       both ways, as an outage would
//   # comment
// Seconds are the game's: under a fixed step they pass as fast as frames
// can be drawn.
struct ScriptLine {
    enum class Command { Click, ClickAt, Drag, Hold, Key, Type, Wait, WaitUntil, ExpectVisible, ExpectHidden, ExpectText,
                         ExpectPref, Screenshot, DropLink };
    int number = 0;
    std::string source;
    Command command = Command::Wait;
    std::string name;   // NAME, KEY (for pref), FILE
    std::string text;   // TEXT, VALUE
    Vector2 amount{0.0f};  // X Y, DX DY
    double seconds = 0.0;
    bool visible = true;
    engine::Key key = engine::Key::Escape;
    bool shift = false;
};

struct Script {
    std::vector<ScriptLine> lines;
    // The lines, or nothing with `error` naming the first bad one.
    static std::optional<Script> parse(std::istream& in, const std::string& fileName, std::string& error);
};

// Runs a script against one device, a line at a time, before each of its
// frames.
class ScriptRunner {
public:
    enum class State { Running, Passed, Failed };
    // Saves the next drawn frame to a file and reports whether it worked.
    using Screenshotter = std::function<void(const std::filesystem::path&, std::function<void(bool, const std::string&)>)>;
    // Cuts the device's link to its room service for that many seconds of
    // its clock; the program that has one gives it.
    using LinkCutter = std::function<void(double seconds)>;

    static constexpr double kClickWait = 5.0;
    static constexpr double kDefaultTimeout = 10.0;
    static constexpr int kDragSteps = 8;
    static constexpr std::uint64_t kFramesBeforeStart = 2;

    ScriptRunner(Device& device, Script script, std::string fileName, Screenshotter screenshot,
                 LinkCutter cutLink = {});

    // Acts for the frame about to run; Passed once every line has held.
    State beforeFrame();
    // "FILE:LINE: the line: what went wrong", once Failed.
    const std::string& failure() const { return failure_; }

private:
    State fail(const std::string& why);
    void next();
    bool step(const ScriptLine& line);
    // A finger moved to `point` and put down there.
    void press(Vector2 point);
    bool pressAndRelease(Vector2 point);
    // Sets point_ to where NAME shows; waits up to kClickWait for it to show,
    // then fails the line.
    bool find(const std::string& name);
    bool checkText(const ScriptLine& line);
    // Strikes off the names waited on as hidden that some object now has.
    void lookForUnseenNames();
    bool checkPref(const ScriptLine& line);
    double now() const;
    void push(InputEvent event);

    Device& device_;
    Script script_;
    std::string fileName_;
    Screenshotter screenshot_;
    LinkCutter cutLink_;
    ScreenFinder finder_;
    std::size_t line_ = 0;
    int phase_ = 0;
    // When the current line began; negative until it does.
    double startedAt_ = -1.0;
    Vector2 point_{0.0f};
    // When the finger of a hold went down.
    double holdStartedAt_ = 0.0;
    std::string failure_;
    bool failed_ = false;
    std::optional<std::pair<bool, std::string>> screenshotResult_;
    // The names of `wait-until NAME hidden` lines that no object has had
    // since the script began. A name gone from the world counts as hidden
    // only once it has been seen, so that a wrong name cannot pass.
    std::set<std::string> unseenNames_;
};

std::optional<engine::Key> keyNamed(const std::string& name);

}  // namespace engine::automation
