// A still screen costs nothing but the building of its draw list: the
// launcher at rest has no work and is presented no more; the table's felt is
// drawn once into a picture of its own; and the window loop rests while
// every device stands still.

#include <limits>
#include <memory>
#include <vector>

#include "app/program/rest.h"
#include "app/scenes/game_scenes.h"
#include "engine/automation/screen_finder.h"
#include "engine/camera_view.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite_renderer.h"
#include "engine/ui/text.h"
#include "net/local_room_hub.h"
#include "online/scene_names.h"
#include "shell/panel_iniziale.h"
#include "window_fixture.h"

namespace scopa::testing {
namespace {

using app::DeviceOutlook;
using app::framesRested;
using app::restSeconds;

// Infinity stands for a moment that never comes, such as no work due or no redraw asked for;
// negated it means long ago or already due.
constexpr double kForever = std::numeric_limits<double>::infinity();

class StillScreenTest : public WindowTest {
protected:
    // What would hold the next frame, drawing aside; empty for nothing.
    std::string workHolder() {
        // Stays empty unless the device names what holds it. The name counts only when the work
        // falls before the end of the next frame; work due later does not hold that frame, so the
        // result is then empty.
        std::string by;
        const double until = device->workUntil(kFrame, &by);
        return until < device->time().time + kFrame ? by : std::string();
    }
};

TEST_F(StillScreenTest, TheLauncherAtRestHoldsNoFrameAndIsPresentedNoMore) {
    // The hub reads this clock by reference, so it is declared first and outlives the hub. It
    // stays at 0, so hub time never moves during the test.
    std::int64_t nowMs = 0;
    net::LocalRoomHub hub{[&nowMs] { return nowMs; }};
    registerGameScenes(*device);
    net::attachToHub(*device, hub);
    // Stored before the scene loads, so the launcher starts with the privacy choice already made.
    device->prefs().setInt(kPrivacyKey, 1);
    device->scenes().load(kLauncherScene);
    // 64 steps of 1/64 s give the launcher one second to settle before the counts are taken.
    frames(64);
    EXPECT_EQ(workHolder(), "");
    const std::uint64_t presented = window->presentedFrames();
    const double changedAt = window->changedAt();
    frames(64);
    EXPECT_EQ(window->presentedFrames(), presented) << "the same picture is not presented again";
    EXPECT_EQ(window->changedAt(), changedAt);
    EXPECT_EQ(window->redrawAt(), kForever);

    // A pointer over a button changes its look: that is drawn.
    std::string problem;
    // The finder is asked before the baseline is tested again; on failure `problem` carries the
    // reason into the assertion message.
    const auto play = engine::automation::ScreenFinder(*device).visibleOne("LanciatoreConnect(false)", problem);
    ASSERT_TRUE(play && play->point) << problem;
    push(engine::PointerEvent{engine::PointerEvent::Kind::Move, *play->point});
    // Checked between the push and the step, because the step consumes the queued event.
    EXPECT_NE(workHolder(), "") << "input waiting holds the next frame";
    frame();
    EXPECT_EQ(window->presentedFrames(), presented + 1);
}

TEST_F(StillScreenTest, AFocusedFieldAsksToBeDrawnAgainWhenItsCaretBlinks) {
    engine::GameObject& canvas = device->createObject("Canvas");
    canvas.addComponent<engine::ui::Canvas>();
    engine::GameObject& box = device->createObject("Campo", &canvas);
    box.addComponent<engine::ui::RectTransform>().place({0.5f, 0.5f}, {400, 60});
    box.addComponent<engine::ui::Image>();
    auto& field = box.addComponent<engine::ui::InputField>();
    field.textComponent = &device->createObject("Testo", &box).addComponent<engine::Text>();
    frame();
    // Without focus there is no caret to blink, so no timed redraw is asked for.
    EXPECT_EQ(window->redrawAt(), kForever);
    engine::ui::EventSystem::of(*device).setFocus(&field);
    frame();
    // Read after the step, which advances the clock, so that both bounds are measured from the
    // frame just drawn.
    const double now = device->time().time;
    EXPECT_GT(window->redrawAt(), now);
    EXPECT_LE(window->redrawAt(), now + 0.5);
}

TEST_F(StillScreenTest, TheStillBackdropIsDrawnOnceUntilItChanges) {
    engine::GameObject& eye = device->createObject("Main Camera");
    // The camera stands above the table and looks straight down; the sprites are turned by the
    // same 90 degrees to lie flat facing it.
    eye.transform().setPosition({0.0f, 20.0f, 0.0f});
    eye.transform().setEulerAngles({90.0f, 0.0f, 0.0f});
    eye.addComponent<engine::CameraView>();
    const auto solid = [](engine::Rgba colour) {
        auto image = std::make_shared<engine::Image>(64, 64);
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) image->setPixel(x, y, colour);
        }
        return engine::Picture::whole(std::move(image), "solid");
    };
    const auto lying = [this](const char* name, float y, float scale) -> engine::SpriteRenderer& {
        engine::GameObject& object = device->createObject(name);
        object.transform().setPosition({0.0f, y, 0.0f});
        object.transform().setEulerAngles({90.0f, 0.0f, 0.0f});
        object.transform().setLocalScale({scale, scale, 1.0f});
        return object.addComponent<engine::SpriteRenderer>();
    };
    // One unit below the card and scaled to 60, so it shows behind the card and out to the
    // window's corner, where the test samples it.
    engine::SpriteRenderer& felt = lying("BGTerreno", -1.0f, 60.0f);
    felt.sprite = solid({20, 140, 60, 255});
    felt.still = true;
    engine::SpriteRenderer& card = lying("Card", 0.0f, 1.0f);
    card.sprite = solid({230, 40, 40, 255});

    // A point near the bottom-left corner, well clear of the card, which lies at the centre (320,
    // 180) of the 640 by 360 window.
    const Rgb green = colourAt(drawn(), {40.0f, 40.0f});
    EXPECT_GT(green.g, 120);
    EXPECT_LT(green.r, 40);
    EXPECT_GT(colourAt(drawn(), {320.0f, 180.0f}).r, 200) << "the card lies over the backdrop";
    // A card moving over the felt leaves the felt's picture as it was.
    for (int i = 0; i < 10; ++i) {
        card.transform().setPosition({0.1f * static_cast<float>(i), 0.0f, 0.0f});
        frame();
    }
    // Twelve frames have run by now, two through drawn() and ten in the loop, yet the felt was
    // painted once.
    EXPECT_EQ(window->renderer().backdropDraws(), 1u);
    // Changing the tint must make the kept picture stale. Half of the felt's green, 140, is the 70
    // expected below.
    felt.color = {0.5f, 0.5f, 0.5f, 1.0f};
    const Rgb darker = colourAt(drawn(), {40.0f, 40.0f});
    EXPECT_EQ(window->renderer().backdropDraws(), 2u);
    EXPECT_NEAR(darker.g, 70, 3);
}

struct RestCase {
    // Becomes the suffix of the generated test's name, so it may hold only letters, digits and
    // underscores and must be unique.
    const char* name;
    std::vector<DeviceOutlook> devices;
    double rest;
};

class RestSeconds : public ::testing::TestWithParam<RestCase> {};

TEST_P(RestSeconds, WaitsOnlyWhileNoDeviceHasWorkAndEveryPictureStandsStill) {
    // Frames last 1/60 s and 0.5 s is the longest rest allowed.
    EXPECT_NEAR(restSeconds(GetParam().devices, 1.0 / 60.0, 0.5), GetParam().rest, 1e-9);
}

// Each outlook reads: the time now, when work is due, when the picture last changed, and when it
// asks to be redrawn. Work at 10.1 seen from 10.0 gives a rest of 0.1, while 10.01 is nearer than
// one frame (about 0.0167) and gives 0. A picture changed at 9.9 is too recent to rest on, one
// changed at 9.0 is not. With several devices the most pressing decides: one busy device gives 0,
// and work at 10.3 on the second cuts the rest to 0.3.
INSTANTIATE_TEST_SUITE_P(
    Devices, RestSeconds,
    ::testing::Values(RestCase{"stillAndIdle", {{10.0, kForever, 9.0, kForever}}, 0.5},
                      RestCase{"workInATenth", {{10.0, 10.1, 9.0, kForever}}, 0.1},
                      RestCase{"caretInAFifth", {{10.0, kForever, 9.0, 10.2}}, 0.2},
                      RestCase{"workNextFrame", {{10.0, -kForever, 9.0, kForever}}, 0.0},
                      RestCase{"workWithinAFrame", {{10.0, 10.01, 9.0, kForever}}, 0.0},
                      RestCase{"justChanged", {{10.0, kForever, 9.9, kForever}}, 0.0},
                      RestCase{"theOtherWindowIsBusy", {{10.0, kForever, 9.0, kForever}, {10.0, -kForever, 9.0, kForever}}, 0.0},
                      RestCase{"headlessWorkSoon", {{10.0, kForever, 9.0, kForever}, {10.0, 10.3, -kForever, kForever}}, 0.3}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(FramesRested, StandForTheRestButNeverReachAnyDevicesWork) {
    const double step = 1.0 / 60.0;
    // Half a second at 60 frames a second is 30 whole frames; 0.01 s is 0.6 of a frame and rounds
    // down to none.
    const std::vector<DeviceOutlook> idle{{0.0, kForever, -1.0, kForever}, {0.0, kForever, -1.0, kForever}};
    EXPECT_EQ(framesRested(idle, step, 0.5), 30);
    EXPECT_EQ(framesRested(idle, step, 0.01), 0) << "less than a frame";
    // The second device wakes at 0.1 s, exactly where the sixth frame ends, so only five frames
    // end before it, although the rest of 0.5 s would cover 30.
    const std::vector<DeviceOutlook> wakes{{0.0, kForever, -1.0, kForever}, {0.0, 0.1, -1.0, kForever}};
    // A rest that overslept the wake skips only the frames ending before it.
    EXPECT_EQ(framesRested(wakes, step, 0.5), 5);
}

}  // namespace
}  // namespace scopa::testing
