#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/program/driver.h"
#include "app/program/options.h"
#include "app/program/seat.h"
#include "engine/automation/screen_finder.h"
#include "engine/random.h"

namespace scopa::sim {
class RandomPlayer;
}

namespace scopa::app {

// A seeded random player at the window. It looks only at what is drawn
// (which buttons and prompts show, where the cards lie and which way up,
// which rock as candidates) and acts only through mouse presses at those
// places, the way a person would: it answers the start screen's privacy and
// review pages, starts a random match from the launcher, plays its cards,
// picks captures, lays and answers falsette, and after each results panel
// asks for a rematch or goes back to the menu,
// until it has played its games. Against an online opponent it brings up a
// headless device of the same process, played by the simulator's random
// player, which waits in its room before the window joins it.
class Autoplay : public Driver {
public:
    // Game time after which a game that has not ended counts as stuck.
    static constexpr double kMaxGameSeconds = 1800.0;
    static constexpr double kMaxMatchmakingSeconds = 60.0;

    Autoplay(Seat& seat, const AutoplayOptions& options, std::uint64_t seed, const RoomRoute& route);
    ~Autoplay() override;

    // The headless opponent's device, to be stepped with the window's; null
    // against the bot.
    engine::Device* opponentDevice();

    bool beforeFrame() override;
    void afterFrame(double seconds) override;
    int finish() override;

private:
    struct CardSeen {
        int id;
        engine::Vector2 point;
    };

    void act();
    void onLauncher();
    bool answerStartScreen();
    void onTable();
    bool onResults();
    void playTurn();
    void chooseTableCards();
    void watchDeals();
    void watchOpponent();
    void leaveTable(const char* control);
    void click(engine::Vector2 point);
    bool clickNamed(const std::string& name);
    bool visible(const std::string& name) const;
    std::vector<CardSeen> cards(float yLow, float yHigh, bool faceUp);
    // Whether no card has moved since the last look, one frame ago; the
    // first look after a pause only takes the snapshot.
    bool cardsSettled();
    void findCards();
    void screenshot(const std::string& name);
    void fail(const std::string& why);
    void think(double low, double high);
    double now() const;
    int errorLines() const;

    Seat& seat_;
    engine::Device& device_;
    AutoplayOptions options_;
    RoomRoute route_;
    engine::Random random_;
    engine::automation::ScreenFinder finder_;
    std::unique_ptr<Seat> opponent_;
    std::unique_ptr<sim::RandomPlayer> opponentPlayer_;

    int gamesStarted_ = 0;
    int gamesFinished_ = 0;
    int errors_ = 0;
    int screenshots_ = 0;
    int pendingScreenshots_ = 0;
    bool launcherShot_ = false;
    bool done_ = false;
    std::vector<std::string> problems_;

    double nextActionAt_ = 0.0;
    std::optional<engine::Vector2> releaseAt_;
    int tableSceneId_ = -1;
    double phaseStartedAt_ = 0.0;
    bool resultsSeen_ = false;
    bool rematchAsked_ = false;
    bool leaving_ = false;
    int dealsShot_ = 0;
    int handSeen_ = 0;
    std::vector<CardSeen> lastCards_;
    std::uint64_t lastLookFrame_ = 0;
    std::vector<engine::Ref<engine::GameObject>> cardObjects_;
    int baselineErrors_ = 0;

    std::vector<double> frameMs_;
};

}  // namespace scopa::app
