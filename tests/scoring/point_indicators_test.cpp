/*
 * Follows a point from the call that starts it, through its flight, to the credit on
 * CardsManager's counters and the text and alpha of an IndicatorsPoints, and then checks the scopa
 * banner's slide. PointsFixture builds a new device for each test, and the suite names
 * FlyingPoint, Headless, Indicator and ScopaBanner are aliases of it. Tests start an animation
 * through a MatchHooks entry or directly on PointIndicators, then step frames, because delays and
 * flights run on the device's simulated clock. Flying points are looked up by object name, so
 * templates and lookups share the same strings.
 */
#include "scoring/point_indicators.h"

#include <gtest/gtest.h>

#include "engine/camera_view.h"
#include "engine/device.h"
#include "engine/scratch_folder.h"
#include "match/match_hooks.h"
#include "rules/cards_manager.h"
#include "scoring/anim_indicatore_scopa.h"
#include "scoring/anim_punti_dai.h"
#include "scoring/indicators_points.h"
#include "scoring/results_fixture.h"
#include "support/test_device.h"

namespace scopa::testing {
namespace {

// Each string is both the template's key and the name of the object built from it, which is how
// flying() finds a point.
constexpr const char* kPuntoScopa = "PuntoScopa";
constexpr const char* kPuntoFalsetta = "PuntoFalsetta";
// A card on the table straight in front of the camera: the screen centre.
constexpr engine::Vector3 kCartaGiocata{0.0f, 0.0f, 10.0f};

// A table seen by a camera at the origin looking along +z, with one score
// indicator per player below and above the centre and both point templates.
class PointsFixture : public ::testing::Test {
protected:
    // The master indicator is made before any other local one, and a later test relies on it being
    // first. The single frame at the end means that test bodies start from a world already stepped
    // once.
    PointsFixture() {
        tavolo = &device.createObject("CardsManager").addComponent<CardsManager>();
        device.createObject("Camera").addComponent<engine::CameraView>();
        master = &makeIndicator(true, {0.0f, -3.0f, 10.0f});
        opponent = &makeIndicator(false, {0.0f, 3.0f, 10.0f});
        engine::GameObject& hud = device.createObject("PointIndicators");
        indicatori = &hud.addComponent<PointIndicators>();
        indicatori->PrefabPunto = kPuntoFalsetta;
        indicatori->PrefabPuntoScopa = kPuntoScopa;
        indicatori->ContenitorePunti = &device.createObject("Punti");
        addTemplate(kPuntoScopa, true);
        addTemplate(kPuntoFalsetta, false);
        frames(1);
    }

    IndicatorsPoints& makeIndicator(bool isMain, engine::Vector3 anchor) {
        engine::GameObject& relative = device.createObject(isMain ? "PosVinteMaster" : "PosVintOpponent");
        relative.transform().setPosition(anchor);
        // Wired before it is shown, as a scene is: showing it registers and
        // hides it.
        engine::GameObject& object = device.createObject(isMain ? "IndicatoreMaster" : "IndicatoreOpponent");
        object.setActive(false);
        auto& indicatore = object.addComponent<IndicatorsPoints>();
        indicatore.IsMain = isMain;
        indicatore.relative = &relative;
        // Half of this width is the margin kept from the screen edges: 100 gives the limiti of 50
        // that the off-screen test expects.
        indicatore.larghezza = 100.0f;
        indicatore.cg = &object.addComponent<engine::CanvasGroup>();
        indicatore.tx = &object.addComponent<engine::Text>();
        object.setActive(true);
        return indicatore;
    }

    // Registers a factory, not an object: the lambda runs later, when a point is created, so it
    // holds its own copy of the name instead of a reference to the caller's temporary. Credit
    // registers an existing name again and counts on the newer flag being used.
    void addTemplate(const std::string& name, bool puntoScopa) {
        device.templates().add(name, [name, puntoScopa](engine::Device& d) -> engine::GameObject& {
            engine::GameObject& object = d.createObject(name);
            auto& punto = object.addComponent<Anim_PuntiDai>();
            punto.velMovimento = 2000.0f;
            punto.PuntoScopa = puntoScopa;
            punto.tx = &object.addComponent<engine::Text>();
            return object;
        });
    }

    void frames(int count) { engine::testing::runFrames(device, count, kFrame); }
    void seconds(double s) { frames(framesIn(s)); }
    // Null while no such point is in the world. Look it up again after each frame, since a point
    // disappears once it lands.
    Anim_PuntiDai* flying(const char* name) {
        engine::GameObject* object = device.world().find(name);
        return object ? object->getComponent<Anim_PuntiDai>() : nullptr;
    }

    // Declared before the device, whose options take this path, so the folder is built first and
    // destroyed last.
    engine::testing::ScratchFolder folder;
    engine::Device device{engine::testing::testDeviceOptions(folder.path())};
    CardsManager* tavolo = nullptr;
    IndicatorsPoints* master = nullptr;
    IndicatorsPoints* opponent = nullptr;
    PointIndicators* indicatori = nullptr;
};

using FlyingPoint = PointsFixture;

// The match controller's call for a local scopa, through its hook.
TEST_F(FlyingPoint, AScopaCountsOnlyWhenItReachesTheIndicator) {
    const double startedAt = device.time().time;
    const MatchHooks& hooks = device.statics<MatchHooks>();
    ASSERT_TRUE(hooks.PartiAnimPunto);
    hooks.PartiAnimPunto(0.1f, kCartaGiocata, true, 1, true);

    double appeared = -1;
    Anim_PuntiDai* lastSeen = nullptr;
    // Ends on the frame that credits the point. The five-second cap turns a point that never lands
    // into a failed assertion instead of an endless loop.
    for (int frame = 0; frame < framesIn(5.0) && tavolo->ScopeMaster == 0; ++frame) {
        frames(1);
        Anim_PuntiDai* punto = flying(kPuntoScopa);
        // No point means the delay is still running or the point landed in this very frame.
        // Skipping matters in the second case, where the checks below would see the credit.
        if (!punto) continue;
        if (appeared < 0) {
            appeared = device.time().time;
            EXPECT_EQ(punto->tx->text, "1");
            // The screen is 1280 wide, so a card at x = 0 projects to 640.
            EXPECT_FLOAT_EQ(punto->transform().position().x, 640.0f);  // over the card
        }
        // Still on its way: nothing credited, the indicator still hidden.
        EXPECT_EQ(tavolo->ScopeMaster, 0);
        EXPECT_EQ(master->cg->alpha, 0.0f);
        lastSeen = punto;
    }
    ASSERT_GE(appeared, 0.0);
    EXPECT_GE(appeared - startedAt, 0.1);
    ASSERT_EQ(tavolo->ScopeMaster, 1);
    EXPECT_GE(device.time().time - appeared, Anim_PuntiDai::kSecondiInMostra);
    // Only compared with null: the object it pointed to has left the world by now.
    ASSERT_NE(lastSeen, nullptr);
    EXPECT_EQ(flying(kPuntoScopa), nullptr);
    EXPECT_EQ(master->tx->text, "1");
    EXPECT_EQ(master->cg->alpha, 1.0f);
    EXPECT_EQ(opponent->cg->alpha, 0.0f);
    EXPECT_EQ(tavolo->PuntiBluffMaster, 0);
}

// The word under the number agrees with it: "1 punto", "2 punti".
TEST_F(FlyingPoint, TheIndicatorSaysPuntoForOnePointAndPuntiForMore) {
    engine::Text& voce = device.createObject("Voce", &master->gameObject()).addComponent<engine::Text>();
    // The number is asserted before the word in each round, so a missing credit is not reported as
    // a wrong word.
    master->txVoce = &voce;
    indicatori->PartiAnimPunto(0.0f, kCartaGiocata, true, 1, true);
    seconds(3.0);
    ASSERT_EQ(master->tx->text, "1");
    EXPECT_EQ(voce.text, "punto");
    indicatori->PartiAnimPunto(0.0f, kCartaGiocata, true, 1, true);
    seconds(3.0);
    ASSERT_EQ(master->tx->text, "2");
    EXPECT_EQ(voce.text, "punti");
    // Zero takes the plural. It is asked of the static function, since a credited point never
    // leaves the total at zero.
    EXPECT_STREQ(IndicatorsPoints::Voce(0), "punti");
}

TEST_F(FlyingPoint, TheIndicatorShowsScopePlusFalsettaPoints) {
    // Set directly, without a flight, so the indicator has to add both counters: 2 falsetta points
    // and 1 scopa make 3.
    tavolo->PuntiBluffOpponent = 2;
    indicatori->PartiAnimPunto(0.0f, kCartaGiocata, false, 1, true);
    seconds(3.0);
    EXPECT_EQ(tavolo->ScopeOpponent, 1);
    EXPECT_EQ(opponent->tx->text, "3");
}

// One point is started per case, so exactly one of the four expected counters is 1.
struct CreditCase {
    const char* name;
    bool toLocal;
    bool templateFlag;  // the scopa template's PuntoScopa
    int scopeMaster, bluffMaster, scopeOpponent, bluffOpponent;
};

// Found by gtest through the argument's namespace; failures then print the case name instead of
// raw bytes.
void PrintTo(const CreditCase& c, std::ostream* out) { *out << c.name; }

class Credit : public PointsFixture, public ::testing::WithParamInterface<CreditCase> {};

// The local player's point takes the scopa flag it was started with; the
// opponent's keeps the template's.
TEST_P(Credit, FollowsTheScopaFlagOfThePoint) {
    const CreditCase& c = GetParam();
    addTemplate(kPuntoScopa, c.templateFlag);
    // The call passes the scopa flag as true in every case and only the template's flag varies.
    // With that flag clear, a local point still counts as a scopa, while an opponent's goes to the
    // falsetta counter.
    indicatori->PartiAnimPunto(0.1f, kCartaGiocata, c.toLocal, 1, true);
    seconds(3.0);
    EXPECT_EQ(tavolo->ScopeMaster, c.scopeMaster);
    EXPECT_EQ(tavolo->PuntiBluffMaster, c.bluffMaster);
    EXPECT_EQ(tavolo->ScopeOpponent, c.scopeOpponent);
    EXPECT_EQ(tavolo->PuntiBluffOpponent, c.bluffOpponent);
}

INSTANTIATE_TEST_SUITE_P(Templates, Credit,
                         ::testing::Values(CreditCase{"LocalFlagSet", true, true, 1, 0, 0, 0},
                                           CreditCase{"LocalFlagClear", true, false, 1, 0, 0, 0},
                                           CreditCase{"OpponentFlagSet", false, true, 0, 0, 1, 0},
                                           CreditCase{"OpponentFlagClear", false, false, 0, 0, 0, 1}),
                         [](const auto& entry) { return std::string(entry.param.name); });

TEST_F(FlyingPoint, AChallengesPointsStartATenthOfASecondApartAndEachCounts) {
    indicatori->CreaSegnaPuntiBuff({kCartaGiocata, {1.0f, 0.0f, 10.0f}, {-1.0f, 0.0f, 10.0f}}, false, {1, 1, 1});
    std::vector<double> credits;
    for (int frame = 0; frame < framesIn(5.0); ++frame) {
        const int before = tavolo->PuntiBluffOpponent;
        frames(1);
        // One entry per point credited in the frame: two landing together would get equal times
        // and fail the strict comparisons below. The loop runs its full five seconds, so a fourth
        // credit would show up too.
        for (int i = before; i < tavolo->PuntiBluffOpponent; ++i) credits.push_back(device.time().time);
    }
    ASSERT_EQ(credits.size(), 3U);
    EXPECT_EQ(tavolo->ScopeOpponent, 0);
    EXPECT_EQ(opponent->tx->text, "3");
    // The three flights are not of the same length, so only the start
    // spacing bounds the gaps from below.
    EXPECT_GT(credits[1], credits[0]);
    EXPECT_GT(credits[2], credits[1]);
}

using Headless = PointsFixture;

// With no template to show it, a point is credited when it would have set off.
TEST_F(Headless, APointWithoutPictureIsStillCredited) {
    indicatori->PrefabPuntoScopa = "NoSuchTemplate";
    indicatori->PartiAnimPunto(0.1f, kCartaGiocata, true, 1, true);
    // Brackets the credit between 2.0 and 2.2 seconds after the call. The 0.1 s delay alone is not
    // enough: the time on show is waited out even with nothing to show.
    seconds(2.0);
    EXPECT_EQ(tavolo->ScopeMaster, 0);
    seconds(0.2);
    EXPECT_EQ(tavolo->ScopeMaster, 1);
    EXPECT_TRUE(device.log().contains("PartiAnimPunto"));
}

// The hooks name the component: they go with it, and the match then keeps
// the point's time itself.
TEST_F(Headless, TheHooksGoWithTheComponent) {
    ASSERT_TRUE(device.statics<MatchHooks>().PartiAnimPunto);
    device.destroy(indicatori->gameObject());
    // The hooks are read after a frame, so they need not be cleared inside destroy() itself.
    frames(1);
    EXPECT_FALSE(device.statics<MatchHooks>().PartiAnimPunto);
    EXPECT_FALSE(device.statics<MatchHooks>().PartiAnimazioneScopa);
}

using Indicator = PointsFixture;

TEST_F(Indicator, AnAnchorBehindTheCameraStaysOnScreen) {
    IndicatorsPoints& dietro = makeIndicator(true, {2.0f, 1.0f, -10.0f});
    frames(1);
    const engine::Vector3 at = dietro.transform().position();
    EXPECT_FLOAT_EQ(dietro.limiti, 50.0f);
    EXPECT_GE(at.x, 50.0f);
    EXPECT_LE(at.x, 1280.0f - 50.0f);
    // The height is pinned to one edge margin, 720 - 50 = 670, while x may lie anywhere from 50 to
    // 1230.
    EXPECT_FLOAT_EQ(at.y, 720.0f - 50.0f);
    EXPECT_EQ(at.z, 0.0f);
    // The first local indicator shown is the one points fly to.
    EXPECT_EQ(IndicatorsPoints::statics(device).Master.get(), master);
}

using ScopaBanner = PointsFixture;

TEST_F(ScopaBanner, SlidesInHoldsThenSlidesBackAndASecondScopaRestartsTheHold) {
    engine::GameObject& riposo = device.createObject("FuoriSchermo");
    // The resting place is y = 500 and the banner's own position, 300, is where it is shown. At
    // 1000 units a second the 200 between them take 0.2 s.
    riposo.transform().setPosition({0.0f, 500.0f, 0.0f});
    engine::GameObject& object = device.createObject("BannerScopa");
    object.transform().setPosition({0.0f, 300.0f, 0.0f});
    auto& banner = object.addComponent<Anim_IndicatoreScopa>();
    banner.TipoMovimento = MovimentoScopa::EntraEdEsce;
    banner.RelativeStart = &riposo;
    banner.step = 1000.0f;
    tavolo->AnimazioniScopa[0] = &object;
    frames(1);
    EXPECT_EQ(object.transform().position().y, 500.0f);

    const MatchHooks& hooks = device.statics<MatchHooks>();
    hooks.PartiAnimazioneScopa(0);
    seconds(1.0);  // 0.2 s to slide in
    EXPECT_EQ(object.transform().position().y, 300.0f);
    hooks.PartiAnimazioneScopa(0);
    // This is 2.4 s after the first scopa. The banner is back at rest 1.9 s after the second,
    // slide included, so a hold lasts at most 1.7 s and one counted from the first would be over
    // by now.
    seconds(1.4);
    EXPECT_EQ(object.transform().position().y, 300.0f);
    seconds(0.5);
    EXPECT_EQ(object.transform().position().y, 500.0f);

    // Slot 1 was given no banner here: the request is logged and the test carries on.
    PartiAnimazioneScopa(device, 1);
    EXPECT_TRUE(device.log().contains("no scopa banner 1"));
}

}  // namespace
}  // namespace scopa::testing
