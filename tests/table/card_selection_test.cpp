/*
 * Drives a card's selection states on a table whose HUD has a prompt, and checks what they
 * control: the prompt's visibility, the card's turn and whether a pending move may run. Each test
 * makes a card, runs one frame, calls SetAnimationSelect and then steps the device. A move asked
 * for with SetDesination while the card is selected must leave its position alone, so the tests
 * compare the position as well as the angle.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/space/math.h"
#include "table/card_properties.h"
#include "table/orientations.h"
#include "table/table_hud.h"
#include "table_fixture.h"

namespace scopa::testing {
namespace {

using engine::Vector3;

// A card on a table whose HUD has the selection prompt, so that each look
// shows whether it raises or lowers the prompt.
class CardSelection : public TableFixture {
protected:
    void SetUp() override {
        engine::GameObject& prompt = device.createObject("ScrittaSeleziona");
        // Starts hidden, so that a prompt seen active later was shown by the selection.
        prompt.setActive(false);
        device.createObject("hud").addComponent<TableHud>().ScrittaSeleziona = &prompt;
        promptObject = &prompt;
    }

    // The fixture creates the body as the card's first child, so front() finds it; a card with no
    // children must not be passed in.
    engine::GameObject& body(CardProperties& card) { return *card.gameObject().children().front(); }
    float angleTo(CardProperties& card, Vector3 euler) {
        return engine::angle(card.transform().rotation(), engine::eulerToQuaternion(euler));
    }

    engine::GameObject* promptObject = nullptr;
};

TEST_F(CardSelection, AChosenCardIsRaisedAndHoldsStillUntilReleased) {
    CardProperties& card = makeCard();
    card.transform().setEulerAngles(FacciaSotto);
    frames(1);
    card.SetAnimationSelect(AnimazioneSelezione::Scelta);
    EXPECT_TRUE(promptObject->activeSelf());
    // The raise is applied to the body's local position, which leaves the card's own position free
    // to show whether the move has begun.
    EXPECT_EQ(body(card).transform().localPosition(), Vector3(0.0f, 0.0f, -1.0f));
    EXPECT_LE(angleTo(card, FacciaSopraMani), 1e-3f) << "shown face up at once";

    // With no delay an unselected card would set off at once, so 30 unchanged frames show that the
    // selection is what holds it.
    card.SetDesination({5.0f, 0.0f, 0.0f}, 0.0f);
    frames(30);
    EXPECT_EQ(card.transform().position(), Vector3(0.0f)) << "the move waits in its destination";
    EXPECT_LE(angleTo(card, FacciaSopraMani), 1e-3f) << "and the card does not turn back";

    card.SetAnimationSelect(AnimazioneSelezione::Nessuna);
    EXPECT_FALSE(promptObject->activeSelf());
    EXPECT_EQ(body(card).transform().localPosition(), Vector3(0.0f));
    frames(1);
    EXPECT_GT(card.transform().position().x, 0.0f) << "the held move resumes";
    seconds(1.0);
    EXPECT_EQ(card.transform().position(), Vector3(5.0f, 0.0f, 0.0f));
    EXPECT_LE(angleTo(card, FacciaSotto), 1e-3f) << "and the card returns to its own orientation";
}

TEST_F(CardSelection, ACandidateRocksBetweenBothTiltsInPlace) {
    CardProperties& card = makeCard({1.0f, 2.0f, 3.0f});
    frames(1);
    card.SetAnimationSelect(AnimazioneSelezione::Candidata);
    EXPECT_TRUE(promptObject->activeSelf());
    EXPECT_LE(angleTo(card, FacciaTavoloAnimazioneDritta), 1e-3f);
    card.SetDesination({9.0f, 0.0f, 0.0f}, 0.0f);

    bool reachedBack = false;
    bool reachedForward = false;
    // At 150 degrees/s a frame turns about 2.3 degrees, so the 20 degrees between the ends take
    // about 9 frames and 200 leave ample room to reach both.
    for (int frame = 0; frame < 200; ++frame) {
        frames(1);
        const float toBack = angleTo(card, FacciaTavoloAnimazione(false));
        const float toForward = angleTo(card, FacciaTavoloAnimazione(true));
        // Rocking stays on the arc between the two ends: never past either.
        ASSERT_NEAR(toBack + toForward, 20.0f, 0.05f) << "frame " << frame;
        reachedBack = reachedBack || toBack < 1e-3f;
        reachedForward = reachedForward || toForward < 1e-3f;
    }
    EXPECT_TRUE(reachedBack);
    EXPECT_TRUE(reachedForward);
    EXPECT_EQ(card.transform().position(), Vector3(1.0f, 2.0f, 3.0f));
}

TEST_F(CardSelection, RockingTurnsAtItsOwnSpeed) {
    CardProperties& card = makeCard();
    frames(1);
    card.SetAnimationSelect(AnimazioneSelezione::Candidata);
    // From straight to the first end is 10 degrees at 150 degrees/s.
    frames(1);
    EXPECT_NEAR(angleTo(card, FacciaTavoloAnimazioneDritta), 150.0f / 64.0f, 1e-2f);
}

}  // namespace
}  // namespace scopa::testing
