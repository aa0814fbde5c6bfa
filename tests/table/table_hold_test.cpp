/*
 * Checks how a capture holds the table: the overlay darkens, the falsetta buttons show when they
 * apply, and both are let go after the pile delay. IniziaPoggiaCarte starts a hold,
 * StopWaitCardsOnTable ends it on the next frame and SetWaitCardsOnTable restarts its countdown.
 * The last two calls also reach a card's delayed move and the sNextTurn value in the device's
 * statics, so the tests watch these waits together. The closing tests step the overlay's fade
 * until it rests in Fermo.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/ui/canvas_group.h"
#include "engine/ui/sprite_renderer.h"
#include "engine/ui/text.h"
#include "table/animazione_oscura.h"
#include "table/card_properties.h"
#include "table/next_turn_wait.h"
#include "table/ui_manager.h"
#include "table_fixture.h"

namespace scopa::testing {
namespace {

using engine::Vector3;

// A table with its overlay, both falsetta button pairs and one card: what a
// capture darkens, shows and holds.
class TableHold : public TableFixture {
protected:
    void SetUp() override {
        overlay = &device.createObject("AnimazioneOscura").addComponent<AnimazioneOscura>();
        // One picture makes the fade last many frames. An overlay without pictures is back in
        // Fermo after a single frame, and lightening() could then miss the change.
        overlay->sr.emplace_back(&device.createObject("shade").addComponent<engine::SpriteRenderer>());
        ui = &device.createObject("UIManager").addComponent<UIManager>();
        ui->BgScelta = &button("BgScelta");
        ui->BottoneOkCarte = &button("BottoneOkCarte");
        ui->BottoneGIRACarte = &button("BottoneGIRACarte");
        ui->ButtonConfirmBluff = &button("ButtonConfirmBluff");
        ui->ButtonDenyBluff = &button("ButtonDenyBluff");
        ui->ButtonBluffa = &button("ButtonBluffa");
        engine::GameObject& box = device.createObject("RisultatoBluff");
        fade = &box.addComponent<engine::CanvasGroup>();
        ui->testoRisultatoBluff = &device.createObject("testo", &box).addComponent<engine::Text>();
        card = &makeCard();
        // Runs once all the fields are set; from here on the tests count on hidden buttons and a
        // shade in its hidden colour.
        frames(1);
    }

    engine::GameObject& button(const std::string& name) { return device.createObject(name); }
    // Not the opposite of trustHidden: when just some of the three controls are active both return
    // false, so a half-shown set counts as neither.
    bool trustShown() const { return ui->BgScelta->activeSelf() && ui->BottoneOkCarte->activeSelf() && ui->BottoneGIRACarte->activeSelf(); }
    bool trustHidden() const {
        return !ui->BgScelta->activeSelf() && !ui->BottoneOkCarte->activeSelf() && !ui->BottoneGIRACarte->activeSelf();
    }
    // True only while the shade is fading out, not once it has come to rest, so it has to be asked
    // soon after a hold ends.
    bool lightening() const { return overlay->state == AnimazioneOscura::Stato::VersoInvisibile; }

    AnimazioneOscura* overlay = nullptr;
    UIManager* ui = nullptr;
    engine::CanvasGroup* fade = nullptr;
    CardProperties* card = nullptr;
};

TEST_F(TableHold, StartsWithEveryFalsettaControlHidden) {
    EXPECT_TRUE(trustHidden());
    EXPECT_FALSE(ui->ButtonConfirmBluff->activeSelf());
    EXPECT_FALSE(ui->ButtonDenyBluff->activeSelf());
    EXPECT_FALSE(ui->ButtonBluffa->activeSelf());
    EXPECT_EQ(fade->alpha, 0.0f);
    EXPECT_EQ(UIManager::Instance(device), ui);
}

TEST_F(TableHold, EachButtonPairShowsWithTheShadeAlone) {
    ui->SetConfirmBLUFFVISIBLE(true);
    EXPECT_TRUE(ui->BgScelta->activeSelf());
    EXPECT_TRUE(ui->ButtonConfirmBluff->activeSelf());
    EXPECT_TRUE(ui->ButtonDenyBluff->activeSelf());
    EXPECT_FALSE(ui->BottoneOkCarte->activeSelf());
    // BgScelta serves both pairs, so the first pair is put away before the second is shown; the
    // last checks then see the second pair alone.
    ui->SetConfirmBLUFFVISIBLE(false);
    ui->SetButtonConfirmCardsVisible(true);
    EXPECT_TRUE(trustShown());
    EXPECT_FALSE(ui->ButtonConfirmBluff->activeSelf());
}

struct CaptureCase {
    const char* name;
    bool mossaAvversario;
    bool falsetta;
    float pileDelay;
    // Expected only when the move is the opponent's and the falsetta flag is set. The four cases
    // cover each combination of the two flags.
    bool trustControls;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failure messages, so
// it has to stay in the same namespace as CaptureCase.
void PrintTo(const CaptureCase& c, std::ostream* out) { *out << c.name; }

class CaptureHold : public TableHold, public ::testing::WithParamInterface<CaptureCase> {};

TEST_P(CaptureHold, DarkensTheTableForThePileDelay) {
    const CaptureCase& c = GetParam();
    ui->IniziaPoggiaCarte(c.mossaAvversario, c.falsetta, c.pileDelay);
    EXPECT_EQ(overlay->state, AnimazioneOscura::Stato::VersoVisibile);
    EXPECT_EQ(trustShown(), c.trustControls);

    // A delay of 1.5 s is 96 frames: this runs 95 of them, and the single frame below is the one
    // on which the hold must end.
    seconds(c.pileDelay - kFrame);
    EXPECT_FALSE(lightening()) << "one frame early";
    EXPECT_EQ(trustShown(), c.trustControls);
    frames(1);
    EXPECT_TRUE(lightening());
    EXPECT_TRUE(trustHidden());
}

// The lambda makes each name part of a test name, so names must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Captures, CaptureHold,
    ::testing::Values(CaptureCase{"Ordinary", false, false, 1.5f, false},
                      CaptureCase{"OpponentsFalsetta", true, true, 20.0f, true},
                      CaptureCase{"OwnFalsettaShowsNoTrustControls", false, true, 20.0f, false},
                      CaptureCase{"OpponentsHonestCapture", true, false, 1.5f, false}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(TableHold, ReleasingDuringAHoldEndsEveryWaitOnTheNextFrame) {
    ui->IniziaPoggiaCarte(true, true, 20.0f);
    // The card's move and the turn get the same 20 s as the pile, so that after 3 s all three
    // waits are still running.
    card->SetDesination({4.0f, 0.0f, 0.0f}, 20.0f);
    device.statics<NextTurnWait>().sNextTurn = 20.0f;
    seconds(3.0);

    ui->StopWaitCardsOnTable();
    // The turn's wait is cleared inside the call, while the buttons, the shade and the card follow
    // on the next frame.
    EXPECT_EQ(device.statics<NextTurnWait>().sNextTurn, 0.0f);
    EXPECT_TRUE(trustShown()) << "nothing changes before the next frame";
    frames(1);
    EXPECT_TRUE(trustHidden());
    EXPECT_TRUE(lightening());
    // The destination changes only when a move's delay is over, so reading it tells whether the
    // move has begun.
    EXPECT_EQ(card->destination, Vector3(4.0f, 0.0f, 0.0f)) << "the pending move happens, not cancelled";
}

TEST_F(TableHold, HoldingRestartsEveryWaitFromTheCall) {
    ui->IniziaPoggiaCarte(true, true, 20.0f);
    card->SetDesination({4.0f, 0.0f, 0.0f}, 20.0f);
    seconds(10.0);

    // Called 10 s into a 20 s hold, this moves the end from 20 s to 24 s. The card's move, which
    // had 10 s left, must also wait the full 14 s.
    ui->SetWaitCardsOnTable(14.0f);
    EXPECT_EQ(device.statics<NextTurnWait>().sNextTurn, 14.0f);
    seconds(14.0 - kFrame);
    EXPECT_TRUE(trustShown()) << "the hold outlasts the 20 s it started with";
    EXPECT_EQ(card->destination, Vector3(0.0f));
    frames(1);
    EXPECT_TRUE(trustHidden());
    EXPECT_TRUE(lightening());
    EXPECT_EQ(card->destination, Vector3(4.0f, 0.0f, 0.0f));
}

// --- The darkening's fade ---------------------------------------------------

class Darkening : public TableHold {};

TEST_F(Darkening, StartsHiddenAndBlendsAFixedFractionEachFrameUntilExactlyShown) {
    engine::SpriteRenderer& shade = *overlay->sr.front();
    EXPECT_EQ(shade.color, overlay->ColoreInVisibile);
    overlay->vel = 0.25f;
    overlay->IniziaAnimazione();
    frames(1);
    EXPECT_NEAR(shade.color.a, overlay->ColoreVisibile.a * 0.25f, 1e-6f);
    frames(1);
    // Each frame covers a quarter of what is left: 0.25 after the first, then 1 - 0.75 * 0.75 =
    // 0.4375 after the second.
    EXPECT_NEAR(shade.color.a, overlay->ColoreVisibile.a * (1.0f - 0.75f * 0.75f), 1e-6f);

    // After about 48 such frames a millionth of the way is left, so 500 is a generous limit that
    // also keeps the loop from running forever. The exact colour checked below means that the fade
    // ends on its target and not merely close to it.
    for (int frame = 0; frame < 500 && overlay->state != AnimazioneOscura::Stato::Fermo; ++frame) {
        frames(1);
        ASSERT_LE(shade.color.a, overlay->ColoreVisibile.a);
    }
    EXPECT_EQ(overlay->state, AnimazioneOscura::Stato::Fermo);
    EXPECT_EQ(shade.color, overlay->ColoreVisibile);

    overlay->EndAnimazione();
    frames(500);
    EXPECT_EQ(overlay->state, AnimazioneOscura::Stato::Fermo);
    EXPECT_EQ(shade.color, overlay->ColoreInVisibile);
}

// Uses the bare fixture, because TableHold's set-up gives its overlay a picture.
TEST_F(TableFixture, AnOverlayWithoutPicturesFinishesAtOnce) {
    AnimazioneOscura& overlay = device.createObject("AnimazioneOscura").addComponent<AnimazioneOscura>();
    frames(1);
    overlay.IniziaAnimazione();
    frames(1);
    EXPECT_EQ(overlay.state, AnimazioneOscura::Stato::Fermo);
}

}  // namespace
}  // namespace scopa::testing
