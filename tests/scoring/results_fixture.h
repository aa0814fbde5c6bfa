/*
 * Supplies the results tests with a complete stage: a device, a table state, a wired results
 * panel, and fakes that record what the panel does to the outside. The panel is built inactive and
 * handed to the table, the fakes are plugged into the device's ports and hooks, and one frame is
 * run so the table state is available. A test then sets up the game, calls open() and advances
 * time in fixed frames, reading results from the panel's pointers and the recorded lists. The
 * known game and the frame helpers keep expected scores and times exact.
 */
#pragma once

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/device.h"
#include "engine/scratch_folder.h"
#include "match/match_ports.h"
#include "rules/cards_manager.h"
#include "scoring/menu_endgame.h"
#include "scoring/results_hooks.h"
#include "support/test_device.h"

namespace scopa::testing {

// A frame of 1/64 s: a power of two, so that countdowns add up exactly and
// a boundary falls on a known frame.
inline constexpr double kFrame = 1.0 / 64.0;

// Rounds to the nearest frame, so times that are not multiples of 1/64 s shift by up to half a
// frame: 3.0 s gives exactly 192 frames, while 1.4 s is 89.6 and gives 90.
inline int framesIn(double seconds) { return static_cast<int>(std::lround(seconds / kFrame)); }

// Both ends of a range are included, so {7, 9} adds 7, 8 and 9 and {1, 1} adds a single card.
// Ranges are appended in the order given.
inline std::vector<CardId> cards(std::initializer_list<std::pair<CardId, CardId>> ranges) {
    std::vector<CardId> pile;
    for (const auto& [first, last] : ranges) {
        for (CardId carta = first; carta <= last; ++carta) pile.push_back(carta);
    }
    return pile;
}

// The game of the rules' worked example: 22 cards in four suits and two
// scope against 18 cards in three suits, one scopa and three falsetta
// points. Rows 1-0 four times, scope 2-1, totals 6 and 4.
inline void dealKnownGame(CardsManager& tavolo) {
    // These ranges give 1+1+1+3+10+3+3 = 22 cards and the opponent's 1+1+1+1+7+7 = 18. Together
    // they use each number from 1 to 40 once, so a change to one pile has to be matched in the
    // other.
    tavolo.VinteCarteMaster = cards({{1, 1}, {3, 3}, {5, 5}, {7, 9}, {31, 40}, {18, 20}, {28, 30}});
    tavolo.VinteCarteOpponent = cards({{2, 2}, {4, 4}, {6, 6}, {10, 10}, {11, 17}, {21, 27}});
    // The totals follow from the four category points: 4+2+0 = 6 against 0+1+3 = 4.
    tavolo.ScopeMaster = 2;
    tavolo.ScopeOpponent = 1;
    tavolo.PuntiBluffMaster = 0;
    tavolo.PuntiBluffOpponent = 3;
}

// Records what the panel tells the turn clock and the room exit.
struct FakeTurnClock final : TurnClockPort {
    // The panel's sequence confirms once per start, so tests read this as the number of times it
    // has been started.
    int conferme = 0;
    void StartCronometro(bool) override {}
    void StopCronometro() override {}
    void StartConteggioControllo() override {}
    void ConfirmRitornoControllo() override { ++conferme; }
    void ResetMosseAuto() override {}
    void SetSegnalatore(CustomScripts*) override {}
};

struct FakeRoomExit final : RoomExitPort {
    // Counts abandoned matches, which is how tests see that a failing step gave the match up.
    int abbandoni = 0;
    void DisconnessoPerNonRitorno() override { ++abbandoni; }
};

// The results panel as the table scene builds it: an inactive object with
// its body, texts, pictures and the falsetta row below it.
struct ResultsPanel {
    // Plain pointers to objects created by the device, so the struct can be copied freely but must
    // not be used after the device is gone.
    engine::GameObject* object = nullptr;
    MenuEndgame* menu = nullptr;
    engine::GameObject* container = nullptr;
    engine::GameObject* rigaFalsetta = nullptr;
    engine::GameObject* daRiattivare = nullptr;
    std::array<engine::Text*, kScoreRows> master{};
    std::array<engine::Text*, kScoreRows> opponent{};
    engine::Text* titolo = nullptr;
    engine::Text* nomeMaster = nullptr;
    engine::Text* nomeOpponent = nullptr;
    engine::Text* bluffMaster = nullptr;
    engine::Text* bluffOpponent = nullptr;
    engine::Text* rivincita = nullptr;
    engine::ui::Image* totaleMaster = nullptr;
    engine::ui::Image* totaleOpponent = nullptr;
    engine::ui::Image* banner = nullptr;

    // Activating the object is what runs the panel's opening code, so everything a test prepares
    // must be set before this. To open a second time, deactivate the object first.
    void open() { object->setActive(true); }
    std::array<std::string, kScoreRows> masterRows() const { return rows(master); }
    std::array<std::string, kScoreRows> opponentRows() const { return rows(opponent); }

private:
    // Follows each pointer without a check, so it needs a panel from buildResultsPanel, where all
    // rows are filled in.
    static std::array<std::string, kScoreRows> rows(const std::array<engine::Text*, kScoreRows>& texts) {
        std::array<std::string, kScoreRows> out;
        for (std::size_t i = 0; i < texts.size(); ++i) out[i] = texts[i]->text;
        return out;
    }
};

inline ResultsPanel buildResultsPanel(engine::Device& device) {
    ResultsPanel panel;
    panel.object = &device.createObject("EndGamePanel");
    // Made inactive before the component is added, so its opening code does not run on fields that
    // are still empty.
    panel.object->setActive(false);
    MenuEndgame& menu = panel.object->addComponent<MenuEndgame>();
    panel.menu = &menu;
    const auto text = [&](const std::string& name, engine::GameObject* parent) -> engine::Text& {
        return device.createObject(name, parent).addComponent<engine::Text>();
    };
    const auto picture = [&](const std::string& name) -> engine::ui::Image& {
        return device.createObject(name, panel.object).addComponent<engine::ui::Image>();
    };
    panel.container = &device.createObject("Container", panel.object);
    menu.Container = panel.container;
    for (std::size_t i = 0; i < kScoreRows; ++i) {
        panel.master[i] = &text("master" + std::to_string(i), panel.container);
        panel.opponent[i] = &text("opponent" + std::to_string(i), panel.container);
        menu.MasterPoints[i] = panel.master[i];
        menu.OpponentPoints[i] = panel.opponent[i];
    }
    panel.titolo = &text("MainText", panel.container);
    panel.nomeMaster = &text("MasterName", panel.container);
    panel.nomeOpponent = &text("OpponentName", panel.container);
    panel.rigaFalsetta = &device.createObject("RigaFalsetta", panel.container);
    panel.bluffMaster = &text("TextMasterBluff", panel.rigaFalsetta);
    panel.bluffOpponent = &text("TextOpponenBluff", panel.rigaFalsetta);
    // Hung from the panel itself and not from the container, so the rematch line does not depend
    // on the body being shown.
    panel.rivincita = &text("TextRichiestaRivincita", panel.object);
    panel.daRiattivare = &device.createObject("Rivincita", panel.object);
    panel.totaleMaster = &picture("ImmgineTotaleMaster");
    panel.totaleOpponent = &picture("ImmgineTotaleOpponent");
    panel.banner = &picture("ImmagineBox");
    menu.MainText = panel.titolo;
    menu.MasterName = panel.nomeMaster;
    menu.OpponentName = panel.nomeOpponent;
    menu.TextMasterBluff = panel.bluffMaster;
    menu.TextOpponenBluff = panel.bluffOpponent;
    // One entry is enough to check that the listed objects are switched with the mode.
    menu.GameobjectBluff = {panel.rigaFalsetta};
    menu.TextRichiestaRivincita = panel.rivincita;
    menu.ToReableAtStart = {panel.daRiattivare};
    menu.ImmgineTotaleMaster = panel.totaleMaster;
    menu.ImmgineTotaleOpponent = panel.totaleOpponent;
    menu.ImmagineBox = panel.banner;
    // The pictures carry names only, and the tests tell them apart by comparing those names.
    menu.SpriteVittoria = engine::Picture::named("vittoria");
    menu.SpriteSconfitta = engine::Picture::named("sconfitta");
    // The order is significant: won, lost, drawn, as the banner tests expect.
    menu.StatoBox = {engine::Picture::named("box-vinto"), engine::Picture::named("box-perso"),
                     engine::Picture::named("box-pari")};
    return panel;
}

// A table state, a results panel, a turn clock and a room exit on one
// device speaking `kLingua`, with the leaderboard and ads hooks recorded.
template <engine::SystemLanguage kLingua>
class ResultsFixtureIn : public ::testing::Test {
protected:
    // Members are already built when this body runs, so the panel can be handed to the table.
    // Ports and hooks must be in place before a test opens the panel, since its first step uses
    // them at once.
    ResultsFixtureIn() {
        engine::GameObject& table = device.createObject("CardsManager");
        tavolo = &table.addComponent<CardsManager>();
        tavolo->EndGamePanel = panel.object;
        tavolo->EndGameContainer = panel.container;
        MatchPorts& ports = device.statics<MatchPorts>();
        ports.turnClock = &clock;
        ports.roomExit = &exit;
        ResultsHooks& hooks = device.statics<ResultsHooks>();
        // These hooks keep a pointer to the fixture and write into its lists, so they may only run
        // while those lists exist.
        hooks.AddPoints = [this](int points) { posted.push_back(points); };
        hooks.ShowInterstitial = [this] { interstitials.push_back(device.time().time); };
        frames(1);  // the table state publishes itself when it starts
    }

    void frames(int count) { engine::testing::runFrames(device, count, kFrame); }
    void seconds(double s) { frames(framesIn(s)); }
    // Stores a user name in the preferences. The tests that expect points to be posted do this
    // before opening the panel.
    void logIn() { device.prefs().setString("NomeUtente", "mario"); }

    engine::testing::ScratchFolder folder;
    FakeTurnClock clock;
    FakeRoomExit exit;
    std::vector<int> posted;
    std::vector<double> interstitials;
    // Member order matters here: the device needs the folder's path and the panel needs the
    // device. Being declared after the fakes and lists, the device is also destroyed before them,
    // while its ports and hooks still point at live objects.
    engine::Device device{deviceOptions(folder.path())};
    ResultsPanel panel = buildResultsPanel(device);
    CardsManager* tavolo = nullptr;

private:
    // Static because it runs while the members are still being initialised. Only the language
    // differs from the usual test options.
    static engine::DeviceOptions deviceOptions(const std::filesystem::path& folder) {
        engine::DeviceOptions options = engine::testing::testDeviceOptions(folder);
        options.facts.language = kLingua;
        return options;
    }
};

using ResultsFixture = ResultsFixtureIn<engine::SystemLanguage::Italian>;

}  // namespace scopa::testing
