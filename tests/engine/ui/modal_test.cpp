// Dialogs hold the interface: while one shows, presses reach only what lies
// on the one opened last, wherever the rest was built, on any canvas.

#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/modal.h"
#include "widget_fixture.h"

namespace engine::testing {
namespace {

using ui::Button;

// Dialogs here are stretched layers given the modal component but no picture by the test, so a
// press stopped outside their button is stopped by the modal rule and not by an image in the way.
class ModalTest : public WidgetTest {
protected:
    // A button of its own at `centre`, counting its clicks in `clicks`.
    Button& button(const std::string& name, Vector2 centre, int& clicks, GameObject* parent = nullptr) {
        GameObject& object = box(name, centre, {120, 60}, parent);
        Button& widget = object.addComponent<Button>();
        // The counter is held by reference, so it has to outlive every frame that may still
        // deliver a click.
        widget.onClick.addListener([&clicks] { ++clicks; });
        return widget;
    }
    // A dialog filling `parent`, holding one button at `centre`.
    GameObject& dialog(const std::string& name, Vector2 centre, int& clicks, GameObject& parent) {
        GameObject& layer = device.createObject(name, &parent);
        layer.addComponent<ui::RectTransform>().stretch();
        layer.addComponent<ui::Modal>();
        button(name + "Button", centre, clicks, &layer);
        return layer;
    }
};

TEST_F(ModalTest, WhatWasBuiltAfterTheDialogTakesNoPressWhileItShows) {
    int inside = 0;
    int behind = 0;
    int taps = 0;
    GameObject& area = box("ActionButtonPressed", {640, 360}, {1280, 720});
    area.addComponent<ui::TapArea>().onTap.addListener([&taps](Vector2) { ++taps; });
    GameObject& quit = dialog("PannelloQuit", {640, 300}, inside, canvas);
    // Later siblings draw over the dialog in tree order: the rule lifts it.
    button("Classifica", {1100, 650}, behind);
    frame();
    // In turn: on the later button, on bare tap area, and on the dialog's own button. Only the
    // last may count.
    click({1100, 650});
    click({200, 200});
    click({640, 300});
    EXPECT_EQ(behind, 0);
    EXPECT_EQ(taps, 0) << "nor does the world behind get the press";
    EXPECT_EQ(inside, 1);
    EXPECT_TRUE(std::any_of(ui::EventSystem::of(device).elements().begin(), ui::EventSystem::of(device).elements().end(),
                            [](const ui::Element& e) { return e.modal != nullptr; }));

    quit.setActive(false);
    frame();
    // The same two points as before, now open. The tap area also lies under the button, so a count
    // of 1 rather than 2 shows that the button keeps its press to itself.
    click({1100, 650});
    click({200, 200});
    EXPECT_EQ(behind, 1);
    EXPECT_EQ(taps, 1);
}

TEST_F(ModalTest, TheDialogOpenedLastIsOnTopAndClosingItHandsBackToTheOther) {
    int first = 0;
    int second = 0;
    // The second is built first: the order of opening decides, not of building.
    GameObject& secondDialog = dialog("Secondo", {640, 360}, second, canvas);
    // Closed before the first frame, so its first showing comes after the other dialog's, although
    // it was built earlier.
    secondDialog.setActive(false);
    dialog("Primo", {640, 360}, first, canvas);
    frame();
    secondDialog.setActive(true);
    frame();
    // Both dialogs have their button at this very point, so the counters alone tell which of them
    // was on top.
    click({640, 360});
    EXPECT_EQ(second, 1);
    EXPECT_EQ(first, 0);
    secondDialog.setActive(false);
    frame();
    click({640, 360});
    EXPECT_EQ(first, 1);
}

TEST_F(ModalTest, ADialogOnALowerCanvasStillHoldsTheCanvasesOverIt) {
    int inside = 0;
    int over = 0;
    GameObject& upper = device.createObject("Upper");
    // The dialog goes on the fixture's canvas, which keeps its default order, while this one is
    // explicitly raised to 10.
    upper.addComponent<ui::Canvas>().sortingOrder = 10;
    button("SuUnAltraTela", {300, 300}, over, &upper);
    dialog("Messaggio", {900, 300}, inside, canvas);
    frame();
    click({300, 300});
    click({900, 300});
    EXPECT_EQ(over, 0);
    EXPECT_EQ(inside, 1);
}

TEST_F(ModalTest, AButtonBeneathIsNeitherHoveredNorPressed) {
    int behind = 0;
    int inside = 0;
    Button& under = button("Sotto", {300, 300}, behind);
    dialog("Messaggio", {900, 300}, inside, canvas);
    frame();
    // Pushed events act only when a frame is stepped, so the hover state is read after one.
    push(PointerEvent{PointerEvent::Kind::Move, {300, 300}});
    frame();
    EXPECT_FALSE(under.isHovered());
    press({300, 300});
    // Read between press and release, since a release would end a pressed state and hide the
    // mistake.
    EXPECT_FALSE(under.isPressed());
    release({300, 300});
    EXPECT_EQ(behind, 0);
}

TEST_F(ModalTest, AFieldBeneathADialogThatOpensKeepsNoKeyboard) {
    // The local variable hides the fixture's method of the same name, hence the explicit this.
    GameObject& box = this->box("Campo", {300, 300}, {300, 60});
    auto& field = box.addComponent<ui::InputField>();
    field.textComponent = &device.createObject("Testo", &box).addComponent<Text>();
    int inside = 0;
    GameObject& quit = dialog("PannelloQuit", {900, 300}, inside, canvas);
    // The dialog must be closed at first, or the click below could not give the field its focus.
    quit.setActive(false);
    frame();
    click({300, 300});
    type("Roma");
    quit.setActive(true);
    frame();
    type("xyz");
    EXPECT_EQ(field.text(), "Roma");
    EXPECT_FALSE(field.isFocused());
}

}  // namespace
}  // namespace engine::testing
