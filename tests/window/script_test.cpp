// Scripts read as written and run against a window's widgets: each line
// acts through input events or checks what shows, and the first line that
// does not hold is named.

#include <sstream>

#include "engine/automation/script.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "window_fixture.h"

namespace scopa::testing {
namespace {

using engine::automation::Script;
using engine::automation::ScriptLine;
using engine::automation::ScriptRunner;

// Checks the script language in two stages: reading text into typed lines, and running those lines
// against a small set of widgets. This helper feeds a string to the parser under the name
// test.txt, which the error messages then carry with a line number. ScriptRunTest builds a button,
// a panel that the button opens and an input field, and its run() parses a script and then
// alternates the runner with window frames until the script passes, fails or runs out of frames.
// The failure tests reuse that fixture and compare the reported line and reason.
std::optional<Script> parse(const std::string& text, std::string& error) {
    std::istringstream in(text);
    return Script::parse(in, "test.txt", error);
}

// One script line the parser must refuse, with a fragment, not the whole, of the message it must
// give.
struct BadLine {
    const char* text;
    const char* problem;
};

class ScriptParseTest : public ::testing::TestWithParam<BadLine> {};

TEST_P(ScriptParseTest, NamesTheFirstBadLineAndWhy) {
    std::string error;
    // The bad line is the fourth: a comment, an empty line and a good wait come before it.
    // Expecting test.txt:4: therefore also checks that comments and empty lines are counted, so
    // the number matches what an editor shows.
    EXPECT_FALSE(parse("# a comment\n\nwait 1\n" + std::string(GetParam().text) + "\nwait 1\n", error));
    EXPECT_NE(error.find("test.txt:4:"), std::string::npos) << error;
    EXPECT_NE(error.find(GetParam().problem), std::string::npos) << error;
}

// Some rows are near misses of valid lines: a negative wait is refused with the same words as one
// that is no number, and ss is no key although a single s is.
INSTANTIATE_TEST_SUITE_P(Lines, ScriptParseTest,
                         ::testing::Values(BadLine{"jump Menu", "unknown command jump"},
                                           BadLine{"click", "usage: click NAME"},
                                           BadLine{"click-at 10 ten", "X and Y must be numbers"},
                                           BadLine{"wait soon", "SECONDS must be a number"},
                                           BadLine{"wait -1", "SECONDS must be a number"},
                                           BadLine{"wait-until Menu shown", "expected visible or hidden"},
                                           BadLine{"key Space", "no key Space"},
                                           BadLine{"key ss", "no key ss"},
                                           BadLine{"hold Menu", "usage: hold NAME SECONDS"},
                                           BadLine{"hold Menu long", "SECONDS must be a number"},
                                           BadLine{"expect text Title \"open", "quoted string is not closed"},
                                           BadLine{"expect colour Title red", "expect what?"},
                                           BadLine{"type", "usage: type TEXT"},
                                           BadLine{"drop-link soon", "SECONDS must be a number"}));

TEST(ScriptParse, ReadsEveryCommandWithItsArguments) {
    std::string error;
    // The screenshot line ends in \r\n while the others end in \n. Its name must still come out as
    // out/a.png, with no carriage return at the end.
    const auto script = parse(
        "click LanciatoreConnect(true)\nclick-at 10 20\ndrag Carousel -300 0\nkey Escape\ntype \"città vecchia\"\n"
        "type plain words\nwait 0.5\nwait-until Card7 visible 30\nexpect hidden PannelloQuit\n"
        "expect text CarteRimanenti \"30\"\nexpect pref AbledAudio 0\nscreenshot out/a.png\r\nhold PannelloInfo 30\n"
        "key s\ndrop-link 4\n",
        error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->lines.size(), 15u);
    EXPECT_EQ(script->lines[14].command, ScriptLine::Command::DropLink);
    EXPECT_DOUBLE_EQ(script->lines[14].seconds, 4.0);
    EXPECT_EQ(script->lines[0].name, "LanciatoreConnect(true)");
    EXPECT_EQ(script->lines[2].amount, engine::Vector2(-300, 0));
    // Quotes are taken off the text, and the unquoted words on the next line keep the space
    // between them as one argument.
    EXPECT_EQ(script->lines[4].text, "città vecchia");
    EXPECT_EQ(script->lines[5].text, "plain words");
    EXPECT_DOUBLE_EQ(script->lines[7].seconds, 30.0);
    EXPECT_EQ(script->lines[9].text, "30");
    EXPECT_EQ(script->lines[11].name, "out/a.png");
    EXPECT_EQ(script->lines[12].command, ScriptLine::Command::Hold);
    EXPECT_DOUBLE_EQ(script->lines[12].seconds, 30.0);
    EXPECT_EQ(script->lines[13].key, engine::Key::S);
}

class ScriptRunTest : public WindowTest {
protected:
    ScriptRunTest() {
        canvas.addComponent<engine::ui::Canvas>();
        engine::GameObject& open = device->createObject("AbilitaPannello(3)", &canvas);
        open.addComponent<engine::ui::RectTransform>().place({0.25f, 0.5f}, {200, 80});
        open.addComponent<engine::ui::Image>();
        // The listener reaches the panel through the fixture, so it stays valid for as long as the
        // fixture does.
        open.addComponent<engine::ui::Button>().onClick.addListener([this] { panel.setActive(true); });
        panel.addComponent<engine::ui::RectTransform>().place({0.75f, 0.5f}, {300, 300});
        panel.addComponent<engine::ui::Image>();
        engine::GameObject& line = device->createObject("Testo", &panel);
        line.addComponent<engine::ui::RectTransform>().stretch();
        line.addComponent<engine::Text>().text = "Pannello";
        // The panel starts hidden, with its text already in place, so a script can first find it
        // hidden and then open it with the button.
        panel.setActive(false);
        engine::GameObject& field = device->createObject("InputNomeStanza", &canvas);
        field.addComponent<engine::ui::RectTransform>().place({0.5f, 0.15f}, {400, 60});
        field.addComponent<engine::ui::Image>();
        auto& input = field.addComponent<engine::ui::InputField>();
        // The field shows what is typed through a separate text object, made here as its child.
        input.textComponent = &device->createObject("Text", &field).addComponent<engine::Text>();
        device->prefs().setInt("AbledAudio", 0);
        frame();
    }

    // Runs the script to its end, a frame at a time, at most `frames` of them.
    ScriptRunner::State run(const std::string& text, std::string& failure, int frames = 2000) {
        std::string error;
        auto script = parse(text, error);
        // An ASSERT cannot be used in a function that returns a value, so a script that does not
        // parse is recorded here and the next line leaves by hand. The failure text is then left
        // as the caller passed it.
        EXPECT_TRUE(script) << error;
        if (!script) return ScriptRunner::State::Failed;
        ScriptRunner runner(*device, std::move(*script), "test.txt",
                            [this](const std::filesystem::path& file, std::function<void(bool, const std::string&)> done) {
                                // The runner does not draw the picture itself: it hands over a
                                // file and a callback, and the window calls back when the
                                // screenshot is done.
                                window->requestScreenshot(file, std::move(done));
                            });
        ScriptRunner::State state = ScriptRunner::State::Running;
        for (int i = 0; i < frames && state == ScriptRunner::State::Running; ++i) {
            // The runner acts before the frame, so the input it sends is handled by the frame that
            // follows. Once it has passed or failed no further frame is run. If the frames run out
            // the state is still Running, which neither a test expecting Passed nor one expecting
            // Failed accepts.
            state = runner.beforeFrame();
            if (state == ScriptRunner::State::Running) frame();
        }
        failure = runner.failure();
        return state;
    }

    // Both objects are made before the constructor's body uses them, and the canvas has to come
    // first because the panel is created as its child.
    engine::GameObject& canvas = device->createObject("Canvas");
    engine::GameObject& panel = device->createObject("Pannello", &canvas);
};

TEST_F(ScriptRunTest, ClicksTypesWaitsAndChecksAsAPersonWould) {
    std::string failure;
    const std::filesystem::path shot = folder.path() / "shots" / "panel.png";
    // The quotes keep the space at the end of "perché ", so typing amici and one Backspace give
    // "perché amic". Home and Shift+Right then select just the first letter, which P replaces, and
    // SelectAll makes Roma replace the whole text.
    EXPECT_EQ(run("expect hidden Pannello\n"
                  "click AbilitaPannello(3)\n"
                  "wait-until Pannello visible 2\n"
                  "expect text Pannello/Testo \"Pannello\"\n"
                  "click InputNomeStanza\n"
                  "type \"perché \"\n"
                  "type amici\n"
                  "key Backspace\n"
                  "expect text InputNomeStanza \"perché amic\"\n"
                  "key Home\n"
                  "key Shift+Right\n"
                  "type P\n"
                  "expect text InputNomeStanza \"Perché amic\"\n"
                  "key SelectAll\n"
                  "type Roma\n"
                  "expect text InputNomeStanza \"Roma\"\n"
                  "expect pref AbledAudio 0\n"
                  "wait 0.25\n"
                  "screenshot " +
                      shot.string() + "\n",
                  failure),
              ScriptRunner::State::Passed)
        << failure;
    // The screenshot is the script's last line, so the file must already be on disk when the run
    // reports a pass.
    EXPECT_TRUE(std::filesystem::exists(shot));
}

TEST_F(ScriptRunTest, AHoldKeepsTheFingerDownForItsSecondsAndThenLiftsIt) {
    engine::GameObject& area = device->createObject("Tieni", &canvas);
    area.addComponent<engine::ui::RectTransform>().place({0.25f, 0.2f}, {120, 60});
    area.addComponent<engine::ui::Image>();
    auto& press = area.addComponent<engine::ui::PressArea>();
    // Minus one stands for an event that has not happened. Without a press the check on down
    // fails, and without a release the difference comes out negative and fails the next one.
    double down = -1.0;
    double up = -1.0;
    press.onPress.addListener([&] { down = device->time().time; });
    press.onRelease.addListener([&] { up = device->time().time; });
    frame();
    std::string failure;
    ASSERT_EQ(run("hold Tieni 0.5\n", failure), ScriptRunner::State::Passed) << failure;
    ASSERT_GE(down, 0.0);
    EXPECT_GE(up - down, 0.5 - 1e-9);
    // Press and release can only fall on frames, so the hold may last a little longer than asked,
    // but by less than two frames. The 1e-9 above absorbs rounding in the subtraction of two
    // times.
    EXPECT_LT(up - down, 0.5 + 2 * kFrame);
}

// A script that parses but fails while running, the file and line number its message must carry,
// and a fragment of the reason.
struct FailingLine {
    const char* script;
    const char* line;
    const char* why;
};

// Waiting for a dialog to go may see it destroyed rather than hidden.
TEST_F(ScriptRunTest, AnObjectGoneFromTheWorldIsHidden) {
    engine::GameObject& avviso = device->createObject("Avviso", &canvas);
    avviso.addComponent<engine::ui::RectTransform>().place({0.5f, 0.8f}, {200, 80});
    avviso.addComponent<engine::ui::Image>();
    // A second listener on the same button: one click opens the panel and also destroys the
    // notice. The wait must then accept a name that has left the world, whereas a name that never
    // existed is an error in the failure cases below.
    canvas.findChild("AbilitaPannello(3)")->getComponent<engine::ui::Button>()->onClick.addListener(
        [this, &avviso] { device->destroy(avviso); });
    std::string failure;
    EXPECT_EQ(run("click AbilitaPannello(3)\nwait-until Avviso hidden 2\n", failure), ScriptRunner::State::Passed)
        << failure;
}

// ScriptRunTest already brings the test base class, so only the parameter interface is added;
// TestWithParam would bring that base in a second time.
class ScriptFailureTest : public ScriptRunTest, public ::testing::WithParamInterface<FailingLine> {};

TEST_P(ScriptFailureTest, StopsAtTheFirstLineThatDoesNotHold) {
    std::string failure;
    EXPECT_EQ(run(GetParam().script, failure), ScriptRunner::State::Failed);
    EXPECT_NE(failure.find(GetParam().line), std::string::npos) << failure;
    EXPECT_NE(failure.find(GetParam().why), std::string::npos) << failure;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ScriptFailureTest,
    ::testing::Values(FailingLine{"expect visible Pannello\n", "test.txt:1:", "it is not visible"},
                      FailingLine{"wait 0\nexpect visible Nessuno\n", "test.txt:2:", "no object is named Nessuno"},
                      FailingLine{"expect hidden Nessuno\n", "test.txt:1:", "no object is named Nessuno"},
                      FailingLine{"wait-until Nessuno hidden 0.5\n", "test.txt:1:", "no object is named Nessuno"},
                      FailingLine{"click Pannello\n", "test.txt:1:", "Pannello is not visible"},
                      FailingLine{"wait-until Pannello visible 0.5\n", "test.txt:1:", "still not visible"},
                      FailingLine{"click AbilitaPannello(3)\nexpect text Pannello/Testo \"Menu\"\n", "test.txt:2:",
                                  "it shows \"Pannello\""},
                      FailingLine{"expect pref AbledAudio 1\n", "test.txt:1:", "AbledAudio is 0"},
                      FailingLine{"expect pref Privacy 1\n", "test.txt:1:", "no preference Privacy"}));

}  // namespace
}  // namespace scopa::testing
