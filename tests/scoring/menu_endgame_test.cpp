/*
 * Exercises the results panel from opening to rematch, driving it frame by frame on a simulated
 * device and reading back its texts, pictures and active flags. Opening resets the panel and
 * starts a timed sequence that fills it, asks for an interstitial, shows the body and adds the
 * points. The tests reach that sequence through fakes and hooks: confirmations on the clock count
 * its starts, while the exit port and the recorded posts show how a game ended. Faults and
 * settings are put in place before open(), because the first step runs inside that call. Scoring
 * and banner tests call InizializzaMenu directly and skip the waits.
 */
#include "scoring/menu_endgame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "rules/match_setup.h"
#include "rules/constant_variables.h"
#include "scoring/results_fixture.h"

namespace scopa::testing {
namespace {

using Rows = std::array<std::string, kScoreRows>;

// The parameter is whether the match is played in falsetta mode.
class Opening : public ResultsFixture, public ::testing::WithParamInterface<bool> {};

// Everything the previous opening left behind is reset before the panel is
// filled, and the sequence has begun by the time the panel is active.
TEST_P(Opening, ResetsThePanelThenStartsTheSequence) {
    // The values set before opening are the opposite of what the reset must leave, so a reset step
    // that did nothing would fail its check. The falsetta row, for example, starts active in
    // classic mode and inactive in falsetta mode.
    const bool falsetta = GetParam();
    device.statics<MatchSetup>().IsScopaFalsetta = falsetta;
    panel.rigaFalsetta->setActive(!falsetta);
    panel.daRiattivare->setActive(false);
    panel.rivincita->text = "Invio richiesta rivincita...";
    panel.menu->attivaContdown = true;
    panel.menu->contaretryMeny = 0.0f;
    panel.totaleMaster->picture = engine::Picture::named("sconfitta");

    panel.open();

    // The row is a child of the container, which the next check expects to be inactive, so
    // activeSelf has to report the row's own flag and not whether it is visible.
    EXPECT_EQ(panel.rigaFalsetta->activeSelf(), falsetta);
    EXPECT_FALSE(panel.container->activeSelf());
    EXPECT_TRUE(panel.daRiattivare->activeSelf());
    EXPECT_EQ(panel.rivincita->text, "");
    // The full first retry time is still there, so opening alone must not run down the countdown;
    // frames do that.
    EXPECT_FLOAT_EQ(panel.menu->contaretryMeny, MenuEndgame::kPrimoRetry);
    EXPECT_FALSE(panel.menu->attivaContdown);
    // The first step of ActualParti ran at once.
    EXPECT_EQ(clock.conferme, 1);
    EXPECT_EQ(panel.totaleMaster->picture.name, "vittoria");
    EXPECT_EQ(panel.totaleOpponent->picture.name, "vittoria");
    EXPECT_EQ(panel.titolo->text, "");
}

// The generator turns the parameter into the test name's suffix. GoogleTest accepts only letters,
// digits and underscores there, and suffixes must be unique within the suite.
INSTANTIATE_TEST_SUITE_P(BothModes, Opening, ::testing::Bool(),
                         [](const auto& entry) { return entry.param ? "Falsetta" : "Classica"; });

using ActualParti = ResultsFixture;

// Fill, interstitial, the ads delay, body shown, and the points one second
// later: each step waits for the one before.
TEST_F(ActualParti, FillsThenShowsTheAdThenTheBodyThenAddsThePoints) {
    logIn();
    dealKnownGame(*tavolo);
    panel.open();

    // Minus one means not seen yet, which no device time can be mistaken for. The loop ends as
    // soon as the points are posted, or after 192 frames, in which case the checks below fail
    // instead of hanging.
    double filled = -1, shown = -1, added = -1;
    for (int frame = 0; frame < framesIn(3.0) && added < 0; ++frame) {
        frames(1);
        const double now = device.time().time;
        // The title is emptied on opening, so the first frame with text in it marks the fill.
        if (filled < 0 && !panel.titolo->text.empty()) filled = now;
        if (shown < 0 && panel.container->activeSelf()) shown = now;
        if (added < 0 && !posted.empty()) added = now;
    }
    // ASSERT stops the test here when there is no entry, since front() on an empty vector is
    // undefined.
    ASSERT_EQ(interstitials.size(), 1U);
    const double ad = interstitials.front();
    const double delay = device.statics<ResultsHooks>().delayAttivazione;
    EXPECT_GE(filled, 0.01);
    EXPECT_GE(ad, filled + 0.05);
    EXPECT_GE(shown, ad + delay);
    // A wait ends on the first frame at or after its due time, so the observed time may be late by
    // less than one frame. The lower bound proves the wait, the upper bound proves nothing else
    // delayed it.
    EXPECT_LT(shown, ad + delay + kFrame);
    EXPECT_GE(added, shown + 1.0);
    EXPECT_LT(added, shown + 1.0 + kFrame);
    EXPECT_EQ(posted, std::vector<int>{600});
    EXPECT_EQ(CardsManager::statics(device).TotalScore, 600);
}

// An ad delay longer than the retry time keeps the body hidden past 1.2 s:
// the sequence is started again on the first frame after 1.2 s, not
// before, and every half second after that until the body shows; the
// game's points still arrive once.
TEST_F(ActualParti, StartsAgainAfterOnePointTwoSecondsButAddsThePointsOnce) {
    logIn();
    dealKnownGame(*tavolo);
    // With this delay the body cannot show before about 2.06 s (0.01 + 0.05 + 2.0), which leaves
    // room for the starts at about 1.2 s and 1.7 s but comes before a fourth one due at about 2.2
    // s.
    device.statics<ResultsHooks>().delayAttivazione = 2.0f;
    panel.open();

    // 1.2 s is 76.8 frames, so the countdown runs out on frame 77: after 76 frames the clock reads
    // 1.1875 s, after 77 it reads 1.203 s. Rounding up picks the first frame past the limit.
    const int retryFrame = static_cast<int>(std::ceil(MenuEndgame::kPrimoRetry / kFrame));
    frames(retryFrame - 1);
    EXPECT_EQ(clock.conferme, 1);
    frames(1);
    EXPECT_EQ(clock.conferme, 2);
    frames(framesIn(MenuEndgame::kRetrySuccessivi));
    EXPECT_EQ(clock.conferme, 3);

    // Long enough for the steps of all three starts to have come due, so a single posted entry
    // shows that the later starts did not add the points again.
    seconds(8.0);
    EXPECT_TRUE(panel.container->activeSelf());
    EXPECT_EQ(clock.conferme, 3);
    EXPECT_EQ(posted, std::vector<int>{600});
    EXPECT_EQ(CardsManager::statics(device).TotalScore, 600);
}

// Five seconds go well past the first retry time, so a retry countdown still running after the
// body shows would raise both counts.
TEST_F(ActualParti, DoesNotStartAgainOnceTheBodyIsShown) {
    panel.open();
    seconds(5.0);
    EXPECT_EQ(clock.conferme, 1);
    EXPECT_EQ(interstitials.size(), 1U);
}

TEST_F(ActualParti, WithoutATableStateAbandonsTheMatchAndAddsNothing) {
    logIn();
    // A stored total other than zero lets the last check tell an untouched total from one that was
    // cleared.
    device.prefs().setInt("TotalScore", 1200);
    // The table state is removed and a frame passes before opening, so the panel finds none when
    // it comes to fill its rows.
    device.destroy(tavolo->gameObject());
    frames(1);
    panel.open();
    seconds(2.0);
    EXPECT_TRUE(device.log().contains("errore inizializzamenu"));
    EXPECT_EQ(exit.abbandoni, 1);
    EXPECT_EQ(device.prefs().getInt("TotalScore"), 1200);
}

// A step of ActualParti that throws.
enum class PassoGuasto { Primo, Interstitial, Corpo, Punti };

struct Guasto {
    // Doubles as the test name's suffix, so it must be unique and hold only letters, digits or
    // underscores.
    const char* nome;
    PassoGuasto passo;
    // Only the start of the log line, since it is matched with starts_with and the rest of the
    // line is left open.
    const char* diagnostica;
    std::vector<int> pubblicati;  // what reaches the leaderboard
};

// GoogleTest finds this overload through the type's namespace and prints the name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const Guasto& guasto, std::ostream* out) { *out << guasto.nome; }

// Only the confirmation throws, because that is the call the first step makes on the clock; the
// others do nothing so that no other step is disturbed.
struct ClockThatThrows final : TurnClockPort {
    void StartCronometro(bool) override {}
    void StopCronometro() override {}
    void StartConteggioControllo() override {}
    void ConfirmRitornoControllo() override { throw std::runtime_error("the clock is gone"); }
    void ResetMosseAuto() override {}
    void SetSegnalatore(CustomScripts*) override {}
};

// Something in the panel's body that fails as the body is shown.
struct ThrowsWhenShown : engine::Component {
    void OnEnable() override { throw std::runtime_error("a widget of the body failed"); }
};

class ActualPartiStepFails : public ResultsFixture, public ::testing::WithParamInterface<Guasto> {};

// Each step is guarded on its own: its failure is logged once and abandons
// the match, and the sequence goes on with its next wait, so the body still
// shows and is not started over and over.
TEST_P(ActualPartiStepFails, LogsAbandonsAndGoesOnWithTheNextWait) {
    logIn();
    dealKnownGame(*tavolo);
    ClockThatThrows orologioGuasto;
    // The fault goes in before open(), since the first step already runs during that call. Each
    // case replaces or adds one thing and leaves the rest of the fixture recording as usual.
    switch (GetParam().passo) {
        case PassoGuasto::Primo: device.statics<MatchPorts>().turnClock = &orologioGuasto; break;
        case PassoGuasto::Interstitial:
            device.statics<ResultsHooks>().ShowInterstitial = [] { throw std::runtime_error("no ad today"); };
            break;
        // Hung below the container, so the exception comes out of the call that makes the body
        // visible, which is the step under test.
        case PassoGuasto::Corpo: device.createObject("Broken", panel.container).addComponent<ThrowsWhenShown>(); break;
        case PassoGuasto::Punti:
            device.statics<ResultsHooks>().AddPoints = [](int) { throw std::runtime_error("leaderboard down"); };
            break;
    }
    panel.open();
    seconds(5.0);

    const auto& righe = device.log().recent();
    // Exactly one matching line proves both that the failure was reported and that the step was
    // not run again by a retry.
    EXPECT_EQ(std::count_if(righe.begin(), righe.end(),
                            [](const std::string& riga) { return riga.starts_with(GetParam().diagnostica); }),
              1);
    EXPECT_EQ(exit.abbandoni, 1);
    EXPECT_TRUE(panel.container->activeSelf());
    EXPECT_EQ(panel.titolo->text, "HAI VINTO");
    // A fault in one of the first three steps still lets the 600 points through; only the throwing
    // AddPoints leaves the list empty.
    EXPECT_EQ(posted, GetParam().pubblicati);
    // The count is zero when the interstitial hook itself was replaced and one otherwise, hence at
    // most one.
    EXPECT_LE(interstitials.size(), 1U) << "started once";
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ActualPartiStepFails,
    ::testing::Values(Guasto{"Reset", PassoGuasto::Primo, "errore ActualParti1", {600}},
                      Guasto{"Interstitial", PassoGuasto::Interstitial, "errore ActualParti2", {600}},
                      Guasto{"ShowingTheBody", PassoGuasto::Corpo, "errore ActualParti3", {600}},
                      Guasto{"AddingThePoints", PassoGuasto::Punti, "errore AddScore", {}}),
    [](const auto& caso) { return std::string(caso.param.nome); });

using InizializzaMenu = ResultsFixture;

TEST_F(InizializzaMenu, FillsEveryRowOfTheKnownGame) {
    dealKnownGame(*tavolo);
    device.statics<MatchSetup>().PublicRandomPlayerName = "Player042424";

    EXPECT_EQ(panel.menu->InizializzaMenu(), 600);

    // The last entry is the total: 1+1+1+1+2 = 6 here and 0+0+0+0+1 plus three falsetta points = 4
    // for the opponent. Falsetta points have texts of their own, so the six rows do not add up
    // without them.
    EXPECT_EQ(panel.masterRows(), (Rows{"1", "1", "1", "1", "2", "6"}));
    EXPECT_EQ(panel.opponentRows(), (Rows{"0", "0", "0", "0", "1", "4"}));
    EXPECT_EQ(panel.bluffMaster->text, "0");
    EXPECT_EQ(panel.bluffOpponent->text, "3");
    EXPECT_EQ(panel.menu->puntiMaster, 6);
    EXPECT_EQ(panel.menu->puntiOpponent, 4);
    EXPECT_EQ(panel.titolo->text, "HAI VINTO");
    // Alone in the room (here, in none): the opponent is the bot.
    EXPECT_EQ(panel.nomeOpponent->text, "Player042424");
}

// With both piles empty each category is level, and a level category gives neither side a point,
// so the outcome is a draw at zero.
TEST_F(InizializzaMenu, EmptyPilesReadZeroEverywhere) {
    EXPECT_EQ(panel.menu->InizializzaMenu(), 0);
    EXPECT_EQ(panel.masterRows(), (Rows{"0", "0", "0", "0", "0", "0"}));
    EXPECT_EQ(panel.opponentRows(), (Rows{"0", "0", "0", "0", "0", "0"}));
    EXPECT_EQ(panel.titolo->text, "PAREGGIO");
}

// The piles stay empty in these cases, so the scope counts alone decide the outcome: 2-1 wins, 1-2
// loses, 1-1 draws. A draw gives both totals the winning background.
struct BannerCase {
    const char* name;
    int scopeMaster;
    int scopeOpponent;
    const char* banner;
    const char* localBackground;
    const char* opponentBackground;
};

void PrintTo(const BannerCase& c, std::ostream* out) { *out << c.name; }

class Banner : public ResultsFixture, public ::testing::WithParamInterface<BannerCase> {};

TEST_P(Banner, AndTotalBackgroundsFollowTheOutcome) {
    const BannerCase& c = GetParam();
    tavolo->ScopeMaster = c.scopeMaster;
    tavolo->ScopeOpponent = c.scopeOpponent;
    panel.menu->InizializzaMenu();
    EXPECT_EQ(panel.banner->picture.name, c.banner);
    EXPECT_EQ(panel.totaleMaster->picture.name, c.localBackground);
    EXPECT_EQ(panel.totaleOpponent->picture.name, c.opponentBackground);
}

INSTANTIATE_TEST_SUITE_P(Outcomes, Banner,
                         ::testing::Values(BannerCase{"Win", 2, 1, "box-vinto", "vittoria", "sconfitta"},
                                           BannerCase{"Loss", 1, 2, "box-perso", "sconfitta", "vittoria"},
                                           BannerCase{"Draw", 1, 1, "box-pari", "vittoria", "vittoria"}),
                         [](const auto& entry) { return std::string(entry.param.name); });

using RematchLine = ResultsFixture;

TEST_F(RematchLine, TurnsToRejectedExactlyEightSecondsAfterTheRequest) {
    panel.open();
    seconds(2.0);
    panel.menu->RichiediRivincita();
    EXPECT_EQ(panel.rivincita->text, "Invio richiesta rivincita...");

    // Eight seconds are exactly 512 frames of 1/64 s, so the line must hold through frame 511 and
    // change on frame 512, with no rounding error to blur the boundary.
    frames(framesIn(MenuEndgame::kSecondiRivincita) - 1);
    EXPECT_EQ(panel.rivincita->text, "Invio richiesta rivincita...");
    EXPECT_TRUE(panel.menu->attivaContdown);
    frames(1);
    EXPECT_EQ(panel.rivincita->text, "Richiesta rifiutata...");
    EXPECT_FALSE(panel.menu->attivaContdown);
}

TEST_F(RematchLine, ClosingHidesTheBodyAndReopeningClearsALineStillCounting) {
    panel.open();
    panel.menu->RichiediRivincita();
    // Three of the eight seconds pass before closing. The ten seconds after reopening would more
    // than cover the remaining five, so an empty line shows the countdown was dropped and not
    // merely paused.
    seconds(3.0);
    panel.object->setActive(false);
    EXPECT_FALSE(panel.container->activeSelf());
    panel.open();
    seconds(10.0);
    EXPECT_EQ(panel.rivincita->text, "");
}

using EnglishDevice = ResultsFixtureIn<engine::SystemLanguage::English>;

// The rematch line follows the device language alone; the title follows the
// app's language switch, which the Italian-forcing flag holds Italian.
TEST_F(EnglishDevice, RematchLineIgnoresTheItalianSwitchButTheTitleHonoursIt) {
    // The test depends on the switch being on by default; if that changed, the title checks would
    // no longer mean anything.
    ASSERT_TRUE(device.statics<ConstantVariables>().ForceItalian);
    tavolo->ScopeMaster = 1;
    panel.open();
    seconds(1.0);
    EXPECT_EQ(panel.titolo->text, "HAI VINTO");
    panel.menu->RichiediRivincita();
    EXPECT_EQ(panel.rivincita->text, "Request Sended...");
    seconds(MenuEndgame::kSecondiRivincita);
    EXPECT_EQ(panel.rivincita->text, "Request rejected...");

    device.statics<ConstantVariables>().ForceItalian = false;
    // The switch is read when the rows are filled, so a new fill is needed before the title
    // changes language.
    panel.menu->InizializzaMenu();
    EXPECT_EQ(panel.titolo->text, "YOU WIN");
}

TEST(RematchTexts, ItalianOnlyOnAnItalianDevice) {
    EXPECT_EQ(TestoRichiestaInviata(engine::SystemLanguage::Italian), "Invio richiesta rivincita...");
    EXPECT_EQ(TestoRichiestaRifiutata(engine::SystemLanguage::Italian), "Richiesta rifiutata...");
    // Unknown is included because English is the fallback for languages other than Italian, not a
    // choice made for English alone.
    for (const auto other : {engine::SystemLanguage::English, engine::SystemLanguage::French,
                             engine::SystemLanguage::Unknown}) {
        EXPECT_EQ(TestoRichiestaInviata(other), "Request Sended...");
        EXPECT_EQ(TestoRichiestaRifiutata(other), "Request rejected...");
    }
}

}  // namespace
}  // namespace scopa::testing
