/*
 * Drives buttons, toggles, sliders, text fields, carousels and anchored rectangles on a real
 * canvas, and checks what their listeners hear and what ends up on screen. A test builds its
 * widgets, steps a frame, acts, and then reads counters, values or rectangles. Most actions are
 * pointer, text or key events that pass through the input queue and take effect when a frame is
 * stepped; the carousel's arrows and jumps are called directly. Listeners write into locals or
 * fixture members captured by reference, which therefore have to outlive the frames that call
 * them.
 */
#include <string>
#include <vector>

#include "engine/idle.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/carousel.h"
#include "engine/ui/input_field.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "widget_fixture.h"

namespace engine::testing {
namespace {

using ui::Button;

// Makes a button of an object that already has its picture: the image is looked up here, so the
// object must come from box() or the state tints would have nothing to colour.
Button& button(GameObject& object, int& clicks) {
    Button& widget = object.addComponent<Button>();
    widget.targetGraphic = object.getComponent<ui::Image>();
    widget.onClick.addListener([&clicks] { ++clicks; });
    return widget;
}

class ButtonTest : public WidgetTest {};

TEST_F(ButtonTest, AClickInsideCallsEveryListenerOnceAndOneOutsideNothing) {
    int clicks = 0;
    Button& play = button(box("Play", {200, 200}, {100, 40}), clicks);
    int second = 0;
    play.onClick.addListener([&second] { ++second; });
    frame();
    // The button spans x 150 to 250 and y 180 to 220, so this point is its centre and x = 400
    // below is well outside.
    click({200, 200});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(second, 1);
    click({400, 200});
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, APressThatEndsOffTheButtonIsNoClick) {
    int clicks = 0;
    button(box("Play", {200, 200}, {100, 40}), clicks);
    frame();
    // The press alone is a full frame on the button; only the place of the release keeps it from
    // being a click.
    press({200, 200});
    release({600, 600});
    EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, AHiddenButtonTakesNoPress) {
    int clicks = 0;
    GameObject& object = box("Play", {200, 200}, {100, 40});
    button(object, clicks);
    object.setActive(false);
    frame();
    click({200, 200});
    EXPECT_EQ(clicks, 0);
}

// One row of the table below. The name becomes part of the test's name, so it must be unique and
// made of letters, digits or underscores.
struct FaderCase {
    const char* name;
    bool blocksRaycasts;
    bool interactable;
    float alpha;
    int clicksOnTheButtonBehind;
};

// The parameter comes through the interface class because WidgetTest is already a GoogleTest
// fixture; TestWithParam would bring in a second Test base.
class FaderOverButton : public WidgetTest, public ::testing::WithParamInterface<FaderCase> {};

// A panel over a button, faded by a group: while the group blocks touches
// its picture stops the press, even when faded out entirely.
TEST_P(FaderOverButton, DecidesWhetherAPressReachesTheButtonBehind) {
    int clicks = 0;
    button(box("Behind", {300, 300}, {120, 60}), clicks);
    // Built after the button and larger on every side (100 to 500 both ways), so the panel covers
    // the point that is clicked.
    GameObject& panel = box("Panel", {300, 300}, {400, 400});
    auto& group = panel.addComponent<CanvasGroup>();
    group.blocksRaycasts = GetParam().blocksRaycasts;
    group.interactable = GetParam().interactable;
    group.alpha = GetParam().alpha;
    frame();
    click({300, 300});
    EXPECT_EQ(clicks, GetParam().clicksOnTheButtonBehind);
}

// Blocking alone decides the outcome: with it on, neither zero alpha nor a group that is not
// interactable lets the click through, and with it off the button behind gets its one click.
INSTANTIATE_TEST_SUITE_P(Groups, FaderOverButton,
                         ::testing::Values(FaderCase{"blocking", true, true, 1.0f, 0},
                                           FaderCase{"blockingFadedOut", true, true, 0.0f, 0},
                                           FaderCase{"blockingNotInteractable", true, false, 1.0f, 0},
                                           FaderCase{"passingThrough", false, true, 1.0f, 1}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(ButtonTest, AGroupThatIsNotInteractableSilencesTheButtonsBelowIt) {
    int clicks = 0;
    GameObject& panel = device.createObject("Panel", &canvas);
    // Set on the parent only; the button's own flag is left alone, so isInteractable() has to take
    // the groups above into account.
    panel.addComponent<CanvasGroup>().interactable = false;
    Button& widget = button(box("Play", {200, 200}, {100, 40}, &panel), clicks);
    frame();
    click({200, 200});
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(widget.isInteractable());
    // The disabled look tints its picture.
    EXPECT_EQ(widget.targetGraphic->stateTint, widget.colors.disabled);
}

TEST_F(ButtonTest, ItsPictureLooksNormalHoveredPressedAndDisabledInTurn) {
    int clicks = 0;
    Button& widget = button(box("Play", {200, 200}, {100, 40}), clicks);
    const ui::Graphic& face = *widget.targetGraphic;
    frame();
    EXPECT_EQ(face.stateTint, widget.colors.normal);
    push(PointerEvent{PointerEvent::Kind::Move, {200, 200}});
    frame();
    EXPECT_EQ(face.stateTint, widget.colors.highlighted);
    push(PointerEvent{PointerEvent::Kind::Down, {200, 200}});
    frame();
    EXPECT_EQ(face.stateTint, widget.colors.pressed);
    // Both events fall in one frame and their order matters: the release is still on the button
    // and counts as a click, then the pointer leaves, so the frame ends on the normal tint and not
    // the highlighted one.
    push(PointerEvent{PointerEvent::Kind::Up, {200, 200}});
    push(PointerEvent{PointerEvent::Kind::Move, {600, 600}});
    frame();
    EXPECT_EQ(face.stateTint, widget.colors.normal);
    widget.interactable = false;
    frame();
    EXPECT_EQ(face.stateTint, widget.colors.disabled);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, APressOnATextGoesToTheButtonUnderIt) {
    int clicks = 0;
    GameObject& object = box("Play", {200, 200}, {200, 60});
    button(object, clicks);
    // The label has no listener of its own and sits below the button in the tree, so the click has
    // to be credited to its parent.
    device.createObject("Label", &object).addComponent<Text>().text = "Gioca";
    frame();
    click({200, 200});
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, TheTapAreaUnderEverythingGetsOnlyWhatNoWidgetTakes) {
    GameObject& area = box("ActionButtonPressed", {640, 360}, {1280, 720});
    // Fully transparent, yet the area must still receive taps: being invisible does not take a
    // picture out of the way of presses.
    area.getComponent<ui::Image>()->color.a = 0.0f;
    std::vector<Vector2> taps;
    area.addComponent<ui::TapArea>().onTap.addListener([&taps](Vector2 at) { taps.push_back(at); });
    int clicks = 0;
    button(box("Exit", {1200, 680}, {80, 40}), clicks);
    frame();
    click({500, 250});
    click({1200, 680});
    // Stops the test here if the count is wrong, since taps[0] on an empty vector would be
    // undefined.
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0], Vector2(500, 250));
    EXPECT_EQ(clicks, 1);
}

class ToggleTest : public WidgetTest {};

TEST_F(ToggleTest, EachClickFlipsItShowsItsMarkAndTellsTheListeners) {
    GameObject& object = box("CheckBox", {200, 200}, {40, 40});
    auto& toggle = object.addComponent<ui::Toggle>();
    GameObject& mark = box("Mark", {200, 200}, {20, 20}, &object);
    toggle.graphic = &mark;
    std::vector<bool> heard;
    toggle.onValueChanged.addListener([&heard](bool on) { heard.push_back(on); });
    frame();
    // The toggle starts off, and the first frame has already hidden the mark to match.
    EXPECT_FALSE(mark.activeSelf());
    click({200, 200});
    EXPECT_TRUE(toggle.isOn());
    EXPECT_TRUE(mark.activeSelf());
    click({200, 200});
    EXPECT_FALSE(toggle.isOn());
    // Listeners are given the new state, so two clicks read on, then off.
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

class SliderTest : public WidgetTest {
protected:
    // A two-position slider 200 pixels long from x = 100 to 300.
    ui::Slider& twoPositions() {
        GameObject& track = box("Slider", {200, 200}, {200, 30});
        auto& slider = track.addComponent<ui::Slider>();
        slider.wholeNumbers = true;
        // Its starting place does not matter: the slider moves the handle, as the drag test
        // checks.
        GameObject& handle = box("Handle", {0, 0}, {30, 30}, &track);
        slider.handleRect = handle.getComponent<ui::RectTransform>();
        slider.onValueChanged.addListener([this](float v) { heard.push_back(v); });
        return slider;
    }
    std::vector<float> heard;
};

TEST_F(SliderTest, APressSnapsATwoPositionSliderToTheNearerEnd) {
    ui::Slider& slider = twoPositions();
    frame();
    click({240, 200});  // 70 % along
    EXPECT_EQ(slider.value(), 1.0f);
    click({150, 200});  // 25 % along
    EXPECT_EQ(slider.value(), 0.0f);
    EXPECT_EQ(heard, (std::vector<float>{1.0f, 0.0f}));
}

TEST_F(SliderTest, ADragSnapsAsItGoesAndTheHandleFollows) {
    ui::Slider& slider = twoPositions();
    frame();
    // Four steps of 46.25 pixels pass x = 151.25, 197.5, 243.75 and 290, or about 0.26, 0.49, 0.72
    // and 0.95 of the track. The value turns to 1 at the third step and stays there, so the
    // listener hears it once although the pointer keeps moving.
    drag({105, 200}, {290, 200});
    EXPECT_EQ(slider.value(), 1.0f);
    EXPECT_EQ(heard, (std::vector<float>{1.0f}));
    frame();
    // At value 1 the handle stands at the track's end, x = 300, and not at 290 where the pointer
    // let go.
    EXPECT_NEAR(slider.handleRect->screenRect().center().x, 300.0f, 0.5f);
}

class InputFieldTest : public WidgetTest {
protected:
    // A limit of 0 means no bound: the first test below types twelve characters into such a field.
    // The label is a child object whose text the field keeps in step with its own.
    ui::InputField& field(std::size_t limit = 0) {
        GameObject& object = box("InputNomeStanza", {300, 300}, {300, 50});
        auto& input = object.addComponent<ui::InputField>();
        input.characterLimit = limit;
        auto& label = device.createObject("Text", &object).addComponent<Text>();
        input.textComponent = &label;
        input.onEndEdit.addListener([this](const std::string& text) { ended.push_back(text); });
        return input;
    }
    std::vector<std::string> ended;
};

TEST_F(InputFieldTest, TypedTextWithAccentsReachesTheFieldAndItsLabel) {
    ui::InputField& input = field();
    frame();
    type("perché");  // no focus yet: goes nowhere
    EXPECT_EQ(input.text(), "");
    click({300, 300});
    type("Perché ");
    type("città");
    EXPECT_EQ(input.text(), "Perché città");
    EXPECT_EQ(input.textComponent->text, "Perché città");
    // Removes the whole accented letter, which is two bytes in UTF-8; dropping a single byte would
    // leave broken text.
    key(Key::Backspace);
    EXPECT_EQ(input.text(), "Perché citt");
    key(Key::Home);
    // Deletes forward from the start, taking the capital P, and the caret stays there for the
    // small one typed next.
    key(Key::Delete);
    type("p");
    EXPECT_EQ(input.text(), "perché citt");
}

TEST_F(InputFieldTest, TheLengthBoundCountsCharactersNotBytes) {
    ui::InputField& input = field(4);
    frame();
    click({300, 300});
    // Four characters but eight bytes in UTF-8, so a bound counted in bytes would have cut this to
    // two letters.
    type("àèìò");
    type("ù");
    EXPECT_EQ(input.text(), "àèìò");
    key(Key::Backspace);
    // Backspace made room for one character, so only the x of the three gets in: text that is too
    // long is cut, not refused whole.
    type("xyz");
    EXPECT_EQ(input.text(), "àèìx");
}

TEST_F(InputFieldTest, APasteDropsLineBreaksAndAPressElsewhereEndsTheEdit) {
    ui::InputField& input = field();
    // Stands in for the system clipboard, so the paste reads a known text with both kinds of line
    // break.
    Input::of(device).clipboardText = [] { return std::string("MARIO\nROSSI\r\n"); };
    frame();
    click({300, 300});
    key(Key::Paste);
    EXPECT_EQ(input.text(), "MARIOROSSI");
    // Nothing is built at this point; the press only has to miss the field, which spans x 150 to
    // 450 and y 275 to 325.
    click({900, 600});
    EXPECT_FALSE(input.isFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"MARIOROSSI"}));
    type("x");
    EXPECT_EQ(input.text(), "MARIOROSSI");
}

TEST_F(InputFieldTest, SelectAllAndShiftWithTheArrowsSelectAndWhatIsTypedReplacesIt) {
    ui::InputField& input = field(8);
    frame();
    click({300, 300});
    // Thirteen characters against a limit of 8: the first eight are kept.
    type("città vecchia");
    EXPECT_EQ(input.text(), "città ve");
    key(Key::SelectAll);
    EXPECT_EQ(input.selectionStart(), 0u);
    // Positions count characters too: the text is nine bytes long in UTF-8, but the selection ends
    // at 8.
    EXPECT_EQ(input.selectionEnd(), 8u);
    type("Roma");
    EXPECT_EQ(input.text(), "Roma") << "the selection gives its room to what replaces it";
    // From the end of "Roma" the caret goes from 4 to 2 while the other end stays at 4, selecting
    // "ma" for the Backspace below.
    key(Key::Left, true);
    key(Key::Left, true);
    EXPECT_EQ(input.selectionStart(), 2u);
    EXPECT_EQ(input.selectionEnd(), 4u);
    key(Key::Backspace);
    EXPECT_EQ(input.text(), "Ro");
    key(Key::Home, true);
    EXPECT_EQ(input.selectionStart(), 0u);
    // Home with Shift selected 0 to 2 with the caret at 0. A plain Right goes to the selection's
    // right edge, 2, instead of one step on from the caret to 1.
    key(Key::Right);
    EXPECT_EQ(input.caret(), 2u) << "a move without Shift leaves a selection at its edge";
    EXPECT_EQ(input.selectionStart(), input.selectionEnd());
    key(Key::SelectAll);
    key(Key::Delete);
    EXPECT_EQ(input.text(), "");
}

TEST_F(InputFieldTest, AHiddenFieldShowsADotPerCharacterAndKeepsTheText) {
    ui::InputField& input = field();
    input.hidden = true;
    frame();
    click({300, 300});
    type("segretò");
    EXPECT_EQ(input.text(), "segretò");
    // Seven bullets for seven characters; the accented letter gets one, not one per byte.
    EXPECT_EQ(input.textComponent->text, "\u2022\u2022\u2022\u2022\u2022\u2022\u2022");
}

// Pages are direct children of the carousel and need no placing by the test: each is stretched,
// and the carousel sets them side by side.
class CarouselTest : public WidgetTest {
protected:
    // Three pages 400 pixels wide, seen through x = 200..600.
    ui::Carousel& carousel() {
        GameObject& view = box("Carousel", {400, 300}, {400, 300});
        auto& widget = view.addComponent<ui::Carousel>();
        for (int i = 0; i < 3; ++i) {
            GameObject& page = device.createObject("Page" + std::to_string(i), &view);
            page.addComponent<ui::RectTransform>().stretch();
            page.addComponent<ui::Image>();
        }
        return widget;
    }
    // Sixty-four frames of 1/64 second make exactly one second, by which time a glide must have
    // come to rest.
    void settle() { frames(64); }
};

TEST_F(CarouselTest, ADragPastHalfAPageSnapsToTheNextAndLessSnapsBack) {
    ui::Carousel& widget = carousel();
    frame();
    drag({500, 300}, {260, 300});  // 0.6 of a page to the left
    settle();
    EXPECT_EQ(widget.page(), 1);
    EXPECT_FLOAT_EQ(widget.position(), 1.0f);
    // From page 1 this reaches 1.4, short of halfway, so it returns to 1.
    drag({500, 300}, {340, 300});  // 0.4 of a page
    settle();
    EXPECT_EQ(widget.page(), 1);
    EXPECT_FLOAT_EQ(widget.position(), 1.0f);
}

TEST_F(CarouselTest, TheArrowsGlideOnePageAndStopAtTheEnds) {
    ui::Carousel& widget = carousel();
    std::vector<int> heard;
    widget.onPageChanged.addListener([&heard](int page) { heard.push_back(page); });
    // Already on the first page, so this does nothing. No frame is stepped between the calls that
    // follow, so each next() must count from the page last asked for and not from where the glide
    // has got to; the third finds no page left and stays silent.
    widget.previous();
    widget.next();
    widget.next();
    widget.next();
    settle();
    EXPECT_EQ(widget.page(), 2);
    EXPECT_EQ(heard, (std::vector<int>{1, 2}));
    // The page shown fills the carousel; its neighbours lie outside it.
    frame();
    const GameObject& view = widget.gameObject();
    // Page 2 now starts at the view's left edge, 200, and page 1 lies one width of 400 further
    // left, at -200.
    EXPECT_NEAR(view.children()[2]->getComponent<ui::RectTransform>()->screenRect().x, 200.0f, 0.5f);
    EXPECT_NEAR(view.children()[1]->getComponent<ui::RectTransform>()->screenRect().x, -200.0f, 0.5f);
}

// Items, three to a page one under the other: the fourth item opens the
// second page, in its first slot.
TEST_F(CarouselTest, ItemsShareOutTheirPageAndFillPagesInTurn) {
    GameObject& view = box("Carousel", {400, 300}, {400, 300});
    auto& widget = view.addComponent<ui::Carousel>();
    widget.itemsPerPage = 3;
    widget.slots = ui::Carousel::Slots::Down;
    for (int i = 0; i < 4; ++i) {
        GameObject& item = device.createObject("Item" + std::to_string(i), &view);
        // Anchored and pivoted at top centre. The view spans y 150 to 450, so three items 100 high
        // fill it exactly, with bottoms at 350, 250 and 150.
        item.addComponent<ui::RectTransform>().place({0.5f, 1.0f}, {400, 100}, {0, 0}, {0.5f, 1.0f});
        item.addComponent<ui::Image>();
    }
    // Four items at three to a page round up to two pages, and the count is right before any frame
    // has run.
    EXPECT_EQ(widget.pageCount(), 2);
    frame();
    // Looks the rectangle up afresh at each call, so the same helper serves before and after the
    // page turns.
    const auto rectOf = [&](int i) { return view.children()[static_cast<std::size_t>(i)]->getComponent<ui::RectTransform>()->screenRect(); };
    EXPECT_NEAR(rectOf(0).y, 350.0f, 0.5f);
    EXPECT_NEAR(rectOf(1).y, 250.0f, 0.5f);
    EXPECT_NEAR(rectOf(2).y, 150.0f, 0.5f);
    EXPECT_NEAR(rectOf(3).x, 600.0f, 0.5f) << "the next page";
    EXPECT_NEAR(rectOf(3).y, 350.0f, 0.5f);
    widget.next();
    settle();
    EXPECT_NEAR(rectOf(3).x, 200.0f, 0.5f);
    EXPECT_NEAR(rectOf(0).x, -200.0f, 0.5f);
}

TEST_F(CarouselTest, AMoveIsHeardOnceAtItsStartAndOnceWhenItRestsOnAPage) {
    ui::Carousel& widget = carousel();
    std::vector<std::string> heard;
    widget.onMoveStarted.addListener([&heard] { heard.push_back("moves"); });
    widget.onSettled.addListener([&heard](int page) { heard.push_back("rests on " + std::to_string(page)); });
    // Passing false jumps to the page without a glide, which is why neither listener is called.
    widget.goTo(2, false);
    frame();
    EXPECT_TRUE(heard.empty()) << "standing on a page at once is no move";
    widget.goTo(0, false);

    // Two arrows pressed during one glide: one move, to page 2.
    widget.next();
    // Two frames leave the glide well short of its end, so the second arrow arrives in the middle
    // of it.
    frames(2);
    widget.next();
    EXPECT_EQ(heard, (std::vector<std::string>{"moves"}));
    EXPECT_EQ(widget.updateIdleUntil(kFrame), kNextFrame) << "a glide has its end to tell";
    settle();
    EXPECT_EQ(heard, (std::vector<std::string>{"moves", "rests on 2"}));
    // Once at rest the carousel asks for no further frames, so an idle screen need not be redrawn
    // on its account.
    EXPECT_EQ(widget.updateIdleUntil(kFrame), kNoWork);

    // A drag too short to turn the page glides back and rests where it was.
    heard.clear();
    // 80 pixels are 0.2 of a page. Letting go starts a glide back to page 2, still heard as one
    // move and one rest.
    drag({500, 300}, {420, 300});
    settle();
    EXPECT_EQ(heard, (std::vector<std::string>{"moves", "rests on 2"}));
}

class LayoutTest : public WidgetTest {};

TEST_F(LayoutTest, AnchoredRectanglesFollowTheScreenAndTheCanvasScale) {
    GameObject& corner = device.createObject("Corner", &canvas);
    auto& rect = corner.addComponent<ui::RectTransform>();
    // Hung from the top right corner of the 1280 by 720 canvas: 1280 - 20 - 100 gives x = 1160 and
    // 720 - 20 - 50 gives y = 650.
    rect.place({1.0f, 1.0f}, {100, 50}, {-20, -20}, {1.0f, 1.0f});
    frame();
    EXPECT_EQ(rect.screenRect(), (ui::Rect{1160, 650, 100, 50}));
    // Twice the reference size: everything scales by two.
    ui::EventSystem::of(device).setScreenSize({2560, 1440});
    frame();
    EXPECT_EQ(rect.screenRect(), (ui::Rect{2320, 1300, 200, 100}));
    // A wider screen of the same height keeps the height's scale in part.
    ui::EventSystem::of(device).setScreenSize({2560, 720});
    frame();
    // The width is twice the reference and the height equal to it, and the scale is the geometric
    // mean of 2 and 1.
    EXPECT_NEAR(rect.scale(), std::sqrt(2.0f), 1e-5f);
}

TEST_F(LayoutTest, AnElementPlacedAtTheBottomLeftStandsWhereItsTransformSays) {
    GameObject& point = device.createObject("Punto", &canvas);
    point.addComponent<ui::RectTransform>().place({0.0f, 0.0f}, {40, 40});
    // With the anchor in the corner and a scale of 1, the transform's x and y are the rectangle's
    // centre in screen pixels.
    point.transform().setPosition({300.0f, 200.0f, 0.0f});
    frame();
    EXPECT_EQ(point.getComponent<ui::RectTransform>()->screenRect().center(), Vector2(300, 200));
}

}  // namespace
}  // namespace engine::testing
