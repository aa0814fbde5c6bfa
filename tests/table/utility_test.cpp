// The table's small reusable behaviours: the fading label, the card under
// the pointer, the profile picture loader, the touch filter and the
// on-screen placement beside a world anchor.

#include <gtest/gtest.h>

#include "engine/camera_view.h"
#include "engine/image.h"
#include "engine/input/input.h"
#include "engine/physics.h"
#include "engine/png.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/web_request.h"
#include "table/ignore_ui_raycast_when_inactive.h"
#include "table/on_enable_position_on_screen_relative.h"
#include "table/utility.h"
#include "table_fixture.h"

namespace scopa::testing {
namespace {

// Sets a camera 20 units above the origin, looking straight down at the table plane, so tests can
// name a world point and work with the pixel it falls on. The set-up is in the constructor, which
// means a derived fixture's constructor already finds the camera in place.
class UtilityTest : public TableFixture {
protected:
    UtilityTest() {
        engine::GameObject& eye = device.createObject("Main Camera");
        eye.transform().setPosition({0.0f, 20.0f, 0.0f});
        eye.transform().setEulerAngles({90.0f, 0.0f, 0.0f});
        camera = &eye.addComponent<engine::CameraView>();
    }
    // Keeps the pixel position and drops the depth that worldToScreenPoint also returns.
    engine::Vector2 onScreen(engine::Vector3 world) {
        const engine::Vector3 p = camera->camera().worldToScreenPoint(world);
        return {p.x, p.y};
    }
    // The event is only queued by push; beginFrame takes it in, so the pointer has moved without
    // the device running a frame.
    void pointAt(engine::Vector2 screen) {
        engine::Input::of(device).push(engine::PointerEvent{engine::PointerEvent::Kind::Move, screen});
        engine::Input::of(device).beginFrame();
    }

    engine::CameraView* camera = nullptr;
};

TEST_F(UtilityTest, AFadingLabelShowsItsTextThenRisesAndFadesOverTwoSeconds) {
    auto& label = device.createObject("Etichetta").addComponent<engine::Text>();
    // Starts out invisible, so the full alpha checked below must have been set by the call itself,
    // before any frame.
    label.color.a = 0.0f;
    Utility::MoveUpAndFadeLabel(label, "+1");
    EXPECT_EQ(label.text, "+1");
    EXPECT_FLOAT_EQ(label.color.a, 1.0f);
    // Halfway through the two seconds. An even fade loses 1/128 of the alpha a frame, about 0.008,
    // so the tolerance of 0.02 forgives two frames either way.
    seconds(1.0);
    EXPECT_NEAR(label.color.a, 0.5f, 0.02f);
    const float halfway = label.transform().localPosition().y;
    EXPECT_GT(halfway, 0.0f);
    // 64 and 70 frames make 134, just past the 128 of the whole fade.
    seconds(1.1);
    EXPECT_FLOAT_EQ(label.color.a, 0.0f);
    EXPECT_GT(label.transform().localPosition().y, halfway);
    // A second label shown while the first fades starts afresh.
    Utility::MoveUpAndFadeLabel(label, "+2");
    EXPECT_FLOAT_EQ(label.color.a, 1.0f);
}

TEST_F(UtilityTest, ThePointerIsOverACardOnlyWhenTheFirstThingUnderItIsOne) {
    engine::GameObject& card = device.createObject("Card7");
    card.setTag("card");
    // The box is thinnest along its own z, so this turn lays the card flat with its 2 by 3 face
    // towards the camera.
    card.transform().setEulerAngles({90.0f, 0.0f, 0.0f});
    card.addComponent<engine::BoxCollider>().size = {2.0f, 3.0f, 0.02f};
    engine::GameObject& slab = device.createObject("Lastra");
    slab.transform().setPosition({6.0f, 0.0f, 0.0f});
    slab.addComponent<engine::BoxCollider>().size = {2.0f, 2.0f, 2.0f};
    frames(1);
    // Three places are tried: off-centre but still on the card, whose half-length is 1.5, then on
    // a collider without the card tag, then on nothing at all.
    pointAt(onScreen({0.0f, 0.0f, 0.5f}));
    EXPECT_TRUE(Utility::IsPointerOverCard(device, *camera));
    pointAt(onScreen({6.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(Utility::IsPointerOverCard(device, *camera));
    pointAt(onScreen({-6.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(Utility::IsPointerOverCard(device, *camera));
}

// Records what the loader hands to the keeper and gives the image a picture named "before", so a
// change of name shows that a new picture has arrived.
class ProfilePictureTest : public UtilityTest {
protected:
    ProfilePictureTest() {
        device.statics<ProfilePictures>().keep = [this](const engine::Picture& picture, bool local) {
            kept.emplace_back(picture, local);
        };
        image = &device.createObject("Avatar").addComponent<engine::ui::Image>();
        image->picture = engine::Picture::named("before");
    }
    bool arrive() {
        // The picture comes in some frames after the request. The wait ends as soon as the name
        // changes and gives up after 200 frames, so a picture that never comes fails the test
        // instead of hanging it.
        for (int i = 0; i < 200 && image->picture.name == "before"; ++i) frames(1);
        return image->picture.name != "before";
    }

    engine::testing::ScratchFolder pictures;
    engine::ui::Image* image = nullptr;
    std::vector<std::pair<engine::Picture, bool>> kept;
};

TEST_F(ProfilePictureTest, AnArrivedPictureGoesOnTheImageAndToTheKeeper) {
    engine::Image pixels(8, 4);
    std::string error;
    ASSERT_TRUE(engine::writePng(pictures.path() / "avatar.png", pixels, error)) << error;
    // A file URL sends the picture through the ordinary request without needing a server.
    Utility::SetProfileImageFromUrl(*image, engine::fileUrl(pictures.path() / "avatar.png"), false);
    ASSERT_TRUE(arrive());
    EXPECT_TRUE(image->picture.hasPixels());
    EXPECT_EQ(image->picture.rect.width, 8.0f);
    EXPECT_EQ(image->picture.pivot, glm::vec2(0.4f, 0.4f));
    // Stops the test here when nothing was kept, since the next line reads the first entry.
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_FALSE(kept[0].second) << "the opponent's picture";
}

TEST_F(ProfilePictureTest, AFailedRequestOrABodyThatIsNoPictureChangesNothing) {
    // This file exists, so its request can succeed and only the decoding fails; missing.png covers
    // the request that fails.
    std::ofstream(pictures.path() / "notes.png") << "not a picture";
    Utility::SetProfileImageFromUrl(*image, engine::fileUrl(pictures.path() / "missing.png"), true);
    Utility::SetProfileImageFromUrl(*image, engine::fileUrl(pictures.path() / "notes.png"), true);
    // A failure gives no sign to wait for, so a fixed number of frames passes before checking that
    // nothing changed.
    frames(60);
    EXPECT_EQ(image->picture.name, "before");
    EXPECT_TRUE(kept.empty());
}

TEST_F(UtilityTest, TheTouchFilterTakesPressesOnlyWhileItsObjectIsActive) {
    engine::GameObject& parent = device.createObject("Pannello");
    engine::GameObject& element = device.createObject("Bottone", &parent);
    const auto& filter = element.addComponent<IgnoreUiRaycastWhenInactive>();
    EXPECT_TRUE(filter.isRaycastLocationValid({0, 0}));
    // Only the parent is switched off, so the filter has to go by the active state of the whole
    // chain and not just the element's own.
    parent.setActive(false);
    EXPECT_FALSE(filter.isRaycastLocationValid({0, 0}));
}

TEST_F(UtilityTest, AShownElementStandsAtItsAnchorsScreenPositionPlusItsOffset) {
    engine::GameObject& anchor = device.createObject("PosVinteMaster");
    anchor.transform().setPosition({13.0f, 0.0f, -8.5f});
    engine::GameObject& badge = device.createObject("Indicatore");
    // Kept inactive while the component gets its anchor and offset, because the placement happens
    // on activation and needs both.
    badge.setActive(false);
    auto& place = badge.addComponent<OnEnablePositionOnScreenRelative>();
    place.relative = &anchor;
    place.offset = {40.0f, 10.0f, 0.0f};
    badge.setActive(true);
    const engine::Vector2 expected = onScreen({13.0f, 0.0f, -8.5f}) + engine::Vector2{40.0f, 10.0f};
    EXPECT_NEAR(badge.transform().position().x, expected.x, 1e-3f);
    EXPECT_NEAR(badge.transform().position().y, expected.y, 1e-3f);
    // Behind the camera, it is mirrored onto the screen.
    anchor.transform().setPosition({5.0f, 40.0f, 3.0f});
    // The anchor's new position is taken up only on activation, so the badge is switched off and
    // on again.
    badge.setActive(false);
    badge.setActive(true);
    // The offset of 40 shifts the screen's range of 0 to 1280 to 40 to 1320.
    EXPECT_GE(badge.transform().position().x, 40.0f);
    EXPECT_LE(badge.transform().position().x, 1280.0f + 40.0f);
}

}  // namespace
}  // namespace scopa::testing
