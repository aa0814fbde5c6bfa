#include <gtest/gtest.h>

#include "engine/space/math.h"
#include "table/animazione_rotazione.h"
#include "table/rotation_anim.h"
#include "table_fixture.h"

namespace scopa::testing {
namespace {

class SmallBehaviours : public TableFixture {};

TEST_F(SmallBehaviours, TheSpinnerTurnsClockwiseAtItsSpeed) {
    engine::GameObject& object = device.createObject("spinner");
    object.addComponent<Rotation_Anim>().speed = 64;
    seconds(1.0);  // 64 degrees, clockwise seen from the camera
    EXPECT_NEAR(engine::angle(object.transform().rotation(), engine::eulerToQuaternion({0.0f, 0.0f, -64.0f})), 0.0f,
                1e-2f);
}

// Swings 170 degrees about y at 90 degrees/s with 3 s at each end, so it is
// edge-on 1 s after it sets off either way.
class FlippingPicture : public SmallBehaviours {
protected:
    void SetUp() override {
        engine::GameObject& object = device.createObject("picture");
        giu = &device.createObject("FacciaGiu", &object);
        su = &device.createObject("FacciaSu", &object);
        giu->setActive(false);
        picture = &object.addComponent<Animazione_Rotazione>();
        picture->open = {0.0f, 170.0f, 0.0f};
        picture->close = {0.0f, 0.0f, 0.0f};
        picture->vel = 90.0f;
        picture->FacciaGiu = giu;
        picture->FacciaSu = su;
    }

    float angleTo(engine::Vector3 euler) const {
        return engine::angle(picture->transform().localRotation(), engine::eulerToQuaternion(euler));
    }

    Animazione_Rotazione* picture = nullptr;
    engine::GameObject* giu = nullptr;
    engine::GameObject* su = nullptr;
};

TEST_F(FlippingPicture, ShowsTheOtherFaceOncePastEdgeOnAndSwingsBackWhenTheCountRunsOut) {
    seconds(0.9);
    EXPECT_TRUE(su->activeSelf());
    EXPECT_FALSE(giu->activeSelf());
    seconds(0.2);
    EXPECT_TRUE(giu->activeSelf());
    EXPECT_FALSE(su->activeSelf());
    seconds(1.5);  // 2.6 s: arrived and resting at the open end
    EXPECT_LE(angleTo(picture->open), 1e-3f);

    seconds(0.4 + 0.7);  // 3.7 s: swinging back, 63 of the 80 degrees to edge-on
    EXPECT_TRUE(giu->activeSelf());
    seconds(0.3);
    EXPECT_TRUE(su->activeSelf());
    EXPECT_FALSE(giu->activeSelf());
    seconds(1.5);
    EXPECT_LE(angleTo(picture->close), 1e-3f);
}

}  // namespace
}  // namespace scopa::testing
