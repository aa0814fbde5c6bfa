// What the window draws, probed pixel by pixel: the right side of a card,
// a panel shown or hidden, a dialog over the rest, the darkening over the
// table, text.

#include <memory>

#include "engine/camera_view.h"
#include "engine/image.h"
#include "engine/picture.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/modal.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite_renderer.h"
#include "engine/ui/text.h"
#include "table/animazione_oscura.h"
#include "app/scenes/ui_kit.h"
#include "table/orientations.h"
#include "window_fixture.h"

namespace scopa::testing {
namespace {

// These tests build small scenes on the fixture's device, draw them, and read single pixels back
// to judge what a player would see. Plain one-colour pictures stand in for artwork, so one pixel
// is enough to tell which surface is on top. The table tests look through a camera straight above
// the origin and turn world points into screen points, while the interface tests hang objects on a
// canvas and probe fixed points of a 640 x 360 window. A change to a scene shows only in pixels
// drawn after it, so each before-and-after comparison draws again.
engine::Picture solid(int width, int height, engine::Rgba colour) {
    auto image = std::make_shared<engine::Image>(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) image->setPixel(x, y, colour);
    }
    return engine::Picture::whole(std::move(image), "solid");
}

// Holds the overhead camera and the two card pictures for the table tests. The member initialisers
// run before the constructor body, so camera is null only until the body stores the component it
// adds.
class PixelProbeTest : public WindowTest {
protected:
    PixelProbeTest() {
        engine::GameObject& eye = device->createObject("Main Camera");
        eye.transform().setPosition({0.0f, 20.0f, 0.0f});
        // Turned 90 degrees about x, the camera looks straight down from 20 units up: world x runs
        // across the screen and world z runs up it. The probe points in the tests rely on this.
        eye.transform().setEulerAngles({90.0f, 0.0f, 0.0f});
        camera = &eye.addComponent<engine::CameraView>();
    }

    // A card as the table builds one: a face and, turned away from it, a back.
    engine::GameObject& card(engine::Vector3 where, engine::Vector3 angles) {
        engine::GameObject& object = device->createObject("Card");
        object.transform().setPosition(where);
        object.transform().setEulerAngles(angles);
        // Both sides hang from this child, so the position and angles given to the card itself
        // carry face and back along together.
        engine::GameObject& body = device->createObject("Contenitore", &object);
        device->createObject("Fronte", &body).addComponent<engine::SpriteRenderer>().sprite = face;
        engine::GameObject& back = device->createObject("Retro", &body);
        // Half a turn about y relative to the body makes the back look the opposite way from the
        // face, so one viewpoint sees one or the other.
        back.transform().setLocalEulerAngles({0.0f, 180.0f, 0.0f});
        // The local object named back hides the member picture of the same name, hence this->.
        back.addComponent<engine::SpriteRenderer>().sprite = this->back;
        return object;
    }

    engine::Vector2 onScreen(engine::Vector3 world) {
        // The projected point also has a depth, which is dropped because a pixel probe needs only
        // x and y.
        const engine::Vector3 p = camera->camera().worldToScreenPoint(world);
        return {p.x, p.y};
    }

    engine::CameraView* camera = nullptr;
    // Red face, blue back: comparing the red and blue channels at a card's centre tells which side
    // is showing.
    engine::Picture face = solid(200, 300, {230, 40, 40, 255});
    engine::Picture back = solid(200, 300, {40, 60, 220, 255});
};

// The three cards lie far enough apart not to overlap: each is 2 x 3 units and the centres are at
// least 4 units from one another. The third uses the orientation of a won pile, which must also
// show its back. The limits leave room around the picture colours, for instance above 200 for the
// face's red of 230 and below 80 for its blue of 40.
TEST_F(PixelProbeTest, AFaceUpCardShowsItsFaceAndAFaceDownOneItsBack) {
    card({-4.0f, 0.0f, 0.0f}, FacciaSopraMani);
    card({4.0f, 0.0f, 0.0f}, FacciaSotto);
    card({0.0f, 0.0f, 4.0f}, FacciaSottoWin);
    frame();
    const sdl::Pixels pixels = drawn();
    const Rgb up = colourAt(pixels, onScreen({-4.0f, 0.0f, 0.0f}));
    const Rgb down = colourAt(pixels, onScreen({4.0f, 0.0f, 0.0f}));
    const Rgb pile = colourAt(pixels, onScreen({0.0f, 0.0f, 4.0f}));
    EXPECT_GT(up.r, 200);
    EXPECT_LT(up.b, 80);
    EXPECT_GT(down.b, 200);
    EXPECT_LT(down.r, 80);
    EXPECT_GT(pile.b, 200);
}

TEST_F(PixelProbeTest, ACardIsDrawnAsLargeAsItsPictureAndTurnsWithIt) {
    // 200 x 300 pixels at 100 a unit: 2 x 3 units on the table. Laid a
    // quarter turn round, it spans 3 units across and 2 up the screen.
    card({0.0f, 0.0f, 0.0f}, {90.0f, 0.0f, 90.0f});
    frame();
    const sdl::Pixels pixels = drawn();
    // After the quarter turn the half sizes are 1.5 across and 1 up, so 1.4 across and 0.9 up are
    // just inside, while 1.7 and 1.2 are just outside. An unturned card would reach only 1 across
    // and 1.5 up, so the probes at 1.4 and 1.2 would both fail.
    EXPECT_GT(colourAt(pixels, onScreen({1.4f, 0.0f, 0.0f})).r, 200);
    EXPECT_GT(colourAt(pixels, onScreen({0.0f, 0.0f, 0.9f})).r, 200);
    EXPECT_LT(colourAt(pixels, onScreen({0.0f, 0.0f, 1.2f})).r, 80) << "beyond the card's short side";
    EXPECT_LT(colourAt(pixels, onScreen({1.7f, 0.0f, 0.0f})).r, 80) << "beyond the card's long side";
}

TEST_F(PixelProbeTest, TheDarkeningOverlayDarkensTheTableAndLiftsAgain) {
    engine::GameObject& felt = device->createObject("Tappeto");
    felt.transform().setEulerAngles({90.0f, 0.0f, 0.0f});
    // A 4-pixel picture is 0.04 units wide at 100 pixels a unit, so a scale of 20 makes the felt
    // 0.8 units wide. That is enough, as only its centre is probed.
    felt.transform().setLocalScale({20.0f, 20.0f, 1.0f});
    felt.addComponent<engine::SpriteRenderer>().sprite = solid(4, 4, {40, 170, 80, 255});
    AnimazioneOscura& oscura = device->createObject("AnimazioneOscura").addComponent<AnimazioneOscura>();
    engine::GameObject& veil = device->createObject("Velo", &oscura.gameObject());
    // Half a unit above the felt puts the veil between it and the camera; below the felt it could
    // darken nothing.
    veil.transform().setPosition({0.0f, 0.5f, 0.0f});
    veil.transform().setEulerAngles({90.0f, 0.0f, 0.0f});
    veil.transform().setLocalScale({100.0f, 100.0f, 1.0f});
    auto& picture = veil.addComponent<engine::SpriteRenderer>();
    picture.sprite = solid(4, 4, {255, 255, 255, 255});
    // The animation is handed the veil's renderer through this list, so the veil must be added
    // before the animation starts.
    oscura.sr.emplace_back(&picture);
    frame();
    const engine::Vector2 middle = onScreen({0.0f, 0.0f, 0.0f});
    const int before = brightness(colourAt(drawn(), middle));
    oscura.IniziaAnimazione();
    frames(120);
    const int dark = brightness(colourAt(drawn(), middle));
    // The felt's channels add up to 40 + 170 + 80 = 290, which sets the limit at 174; half-black
    // over it leaves about 145.
    EXPECT_LT(dark, before * 6 / 10) << "half-black over the felt";
    oscura.EndAnimazione();
    frames(240);
    // Exact equality, with no tolerance: any trace of the veil left after the animation ends would
    // fail here.
    EXPECT_EQ(brightness(colourAt(drawn(), middle)), before);
}

// Gives each interface test a canvas to hang its objects on. The canvas object is made by its
// member initialiser, so it already exists when the constructor body adds the component.
class InterfaceProbeTest : public WindowTest {
protected:
    InterfaceProbeTest() { canvas.addComponent<engine::ui::Canvas>(); }
    engine::GameObject& canvas = device->createObject("Canvas");
};

TEST_F(InterfaceProbeTest, AHiddenPanelDrawsNothingAndAShownOneCoversItsRectangle) {
    engine::GameObject& panel = device->createObject("ExitPanel", &canvas);
    panel.addComponent<engine::ui::RectTransform>().place({0.5f, 0.5f}, {400, 300});
    panel.addComponent<engine::ui::Image>().color = {1.0f, 0.9f, 0.0f, 1.0f};
    panel.setActive(false);
    const engine::Vector2 middle{320.0f, 180.0f};
    // Reading the same pixel while the panel is hidden proves that the yellow seen later comes
    // from the panel and not from what was already there.
    const Rgb background = colourAt(drawn(), middle);
    EXPECT_LT(background.r, 60);
    panel.setActive(true);
    const Rgb shown = colourAt(drawn(), middle);
    EXPECT_GT(shown.r, 240);
    EXPECT_GT(shown.g, 200);
    // The canvas scales from 1280 x 720: at half that, 400 units are 200 pixels.
    EXPECT_LT(colourAt(drawn(), {320.0f + 105.0f, 180.0f}).r, 60);
    EXPECT_GT(colourAt(drawn(), {320.0f + 95.0f, 180.0f}).r, 240);
}

// At half scale the white strip covers x from 70 to 570 and the dialog's box x from 220 to 420.
// The probe at 520 therefore meets the strip alone, and the one at 320 meets both.
TEST_F(InterfaceProbeTest, ADialogDimsWhatLiesBeneathAndShowsOverWhatWasBuiltAfterIt) {
    engine::GameObject& dialog = device->createObject("PannelloQuit", &canvas);
    dialog.addComponent<engine::ui::RectTransform>().stretch();
    dialog.addComponent<engine::ui::Modal>().dim = {0.0f, 0.0f, 0.0f, 0.5f};
    engine::GameObject& box = device->createObject("Riquadro", &dialog);
    box.addComponent<engine::ui::RectTransform>().place({0.5f, 0.5f}, {400, 300});
    box.addComponent<engine::ui::Image>().color = {0.0f, 0.0f, 1.0f, 1.0f};
    // Built after the dialog, over where its box lies and beside it.
    engine::GameObject& later = device->createObject("Classifica", &canvas);
    later.addComponent<engine::ui::RectTransform>().place({0.5f, 0.5f}, {1000, 100});
    later.addComponent<engine::ui::Image>().color = engine::kWhite;
    const engine::Vector2 middle{320.0f, 180.0f};
    const engine::Vector2 beside{320.0f + 200.0f, 180.0f};
    dialog.setActive(false);
    // White adds up to 765, so this confirms the strip reaches the probe before the dialog is
    // shown; otherwise the dimming check would prove nothing.
    EXPECT_GT(brightness(colourAt(drawn(), beside)), 740);
    dialog.setActive(true);
    const sdl::Pixels shown = drawn();
    const Rgb dimmed = colourAt(shown, beside);
    // Half-clear black over white gives 255 x 0.5, about 128. An undimmed strip would still read
    // 255.
    EXPECT_NEAR(dimmed.r, 128, 4) << "half dimmed";
    const Rgb onTop = colourAt(shown, middle);
    EXPECT_GT(onTop.b, 240);
    EXPECT_LT(onTop.r, 10) << "the dialog's box lies over what was built after it";
}

TEST_F(InterfaceProbeTest, ADialogsBoxHidesTheButtonsBeneathIt) {
    engine::GameObject& beneath = device->createObject("Gioca", &canvas);
    beneath.addComponent<engine::ui::RectTransform>().place({0.5f, 0.5f}, {400, 100});
    beneath.addComponent<engine::ui::Image>().color = engine::kWhite;
    ui_kit::modal(*device, "PannelloQuit", canvas, {600, 300});
    const Rgb box = colourAt(drawn(), {320.0f, 180.0f});
    const engine::Color panel = ui_kit::colors::kPanel;
    // The tolerance of 2 allows for rounding only. If the box were just 95% opaque, the white
    // button would lift a black channel by about 13.
    EXPECT_NEAR(box.r, panel.r * 255.0f, 2) << "nothing of the white button shows through";
    EXPECT_NEAR(box.g, panel.g * 255.0f, 2);
    EXPECT_NEAR(box.b, panel.b * 255.0f, 2);
}

// Supplies the test name for each shape. GoogleTest needs these names to be unique, and a shape
// added to the enum without its own case would also be called Ellipse.
std::string shapeName(const ::testing::TestParamInfo<engine::ui::Image::Shape>& shape) {
    switch (shape.param) {
        case engine::ui::Image::Shape::Rectangle:
            return "Rectangle";
        case engine::ui::Image::Shape::RoundedRectangle:
            return "RoundedRectangle";
        case engine::ui::Image::Shape::Ellipse:
            break;
    }
    return "Ellipse";
}

// Adds the shape parameter through WithParamInterface because the fixture already descends from
// ::testing::Test; TestWithParam would bring in a second copy of that base.
class BorderedPanelProbe : public InterfaceProbeTest,
                           public ::testing::WithParamInterface<engine::ui::Image::Shape> {};

// A half-clear blue panel with an opaque red border over white: its body
// shows the white through it, never the red of its border.
TEST_P(BorderedPanelProbe, ATranslucentBodyShowsWhatLiesBeneathNotItsBorder) {
    engine::GameObject& backdrop = device->createObject("Sfondo", &canvas);
    backdrop.addComponent<engine::ui::RectTransform>().stretch();
    backdrop.addComponent<engine::ui::Image>().color = engine::kWhite;
    engine::GameObject& panel = device->createObject("Riquadro", &canvas);
    panel.addComponent<engine::ui::RectTransform>().place({0.5f, 0.5f}, {400, 300});
    auto& image = panel.addComponent<engine::ui::Image>();
    image.shape = GetParam();
    image.color = {0.0f, 0.0f, 1.0f, 0.5f};
    image.outlineWidth = 8.0f;
    image.outlineColor = {1.0f, 0.0f, 0.0f, 1.0f};
    const sdl::Pixels pixels = drawn();
    // At half of 1280 x 720 the panel is 200 x 150 pixels, its border 4.
    const Rgb body = colourAt(pixels, {320.0f, 180.0f});
    // Half-clear blue over white gives about (128, 128, 255). Were the red border painted beneath
    // the body too, green would drop to 0 and blue to about 128, so green and blue tell the two
    // apart.
    EXPECT_NEAR(body.r, 128, 4);
    EXPECT_NEAR(body.g, 128, 4) << "white beneath, not the red border";
    EXPECT_GT(body.b, 250);
    // The border covers 96 to 100 pixels from the centre, so 98 is its middle. On the horizontal
    // centre line the ellipse and the rounded rectangle are as wide as the plain one, so one set
    // of probes serves all three shapes.
    const Rgb edge = colourAt(pixels, {320.0f + 98.0f, 180.0f});
    EXPECT_GT(edge.r, 250);
    EXPECT_LT(edge.g, 10);
    EXPECT_LT(edge.b, 10);
    EXPECT_EQ(brightness(colourAt(pixels, {320.0f + 104.0f, 180.0f})), 765) << "nothing outside";
}

INSTANTIATE_TEST_SUITE_P(Shapes, BorderedPanelProbe,
                         ::testing::Values(engine::ui::Image::Shape::Rectangle,
                                           engine::ui::Image::Shape::RoundedRectangle,
                                           engine::ui::Image::Shape::Ellipse),
                         shapeName);

TEST_F(InterfaceProbeTest, ARawImageShowsThePartOfItsPixelsItIsGiven) {
    // Left half red, right half blue; the image shows only the right half.
    auto pixels = std::make_shared<engine::Image>(8, 2);
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 2; ++y) pixels->setPixel(x, y, x < 4 ? engine::Rgba{230, 30, 30, 255} : engine::Rgba{30, 30, 230, 255});
    }
    engine::GameObject& object = device->createObject("ProfilePicture", &canvas);
    object.addComponent<engine::ui::RectTransform>().place({0.5f, 0.5f}, {400, 200});
    auto& raw = object.addComponent<engine::ui::RawImage>();
    raw.texture = pixels;
    // The rectangle is x, y, width and height as fractions of the picture: start halfway across,
    // take half the width and the full height.
    raw.uvRect = {0.5f, 0.0f, 0.5f, 1.0f};
    const sdl::Pixels drawnPixels = drawn();
    // The image spans x from 220 to 420, so these probes sit 10 pixels inside its left and right
    // ends. Both must be blue while only the right half is chosen.
    EXPECT_GT(colourAt(drawnPixels, {230.0f, 180.0f}).b, 200);
    EXPECT_GT(colourAt(drawnPixels, {410.0f, 180.0f}).b, 200);
    // Only the rectangle changes between the two draws. The left end turning red shows that the
    // rectangle, and not the texture, decided what was seen before.
    raw.uvRect = {0.0f, 0.0f, 1.0f, 1.0f};
    const sdl::Pixels whole = drawn();
    EXPECT_GT(colourAt(whole, {230.0f, 180.0f}).r, 200);
    EXPECT_GT(colourAt(whole, {410.0f, 180.0f}).b, 200);
}

TEST_F(InterfaceProbeTest, TextWithAccentsIsSetInsideItsRectangle) {
    engine::GameObject& line = device->createObject("Titolo", &canvas);
    line.addComponent<engine::ui::RectTransform>().place({0.5f, 0.5f}, {1000, 200});
    auto& text = line.addComponent<engine::Text>();
    text.text = "ÈÀÙ";
    text.fontSize = 180.0f;
    const sdl::Pixels pixels = drawn();
    int lit = 0;
    for (int y = 0; y < pixels.height; ++y) {
        // Counts pixels whose top byte is high, which the lettering reaches and the background
        // does not. The count only has to show that a good amount of text was drawn, not its exact
        // shape.
        for (int x = 0; x < pixels.width; ++x) lit += (pixels.at(x, y) >> 24) > 200 ? 1 : 0;
    }
    EXPECT_GT(lit, 1000);
    // Nothing above the rectangle (y up to 230 of 360 from the bottom).
    for (int x = 0; x < pixels.width; ++x) EXPECT_LT(pixels.at(x, 20) >> 24, 100u);
}

}  // namespace
}  // namespace scopa::testing
