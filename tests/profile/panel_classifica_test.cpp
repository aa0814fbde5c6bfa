/*
 * Checks the leaderboard texts by calling them directly, then the leaderboard page on a
 * hand-stepped device that talks to player services in the same process. Where a test needs a
 * filled board, makePlayers posts the other players over HTTP and logInThePlayer brings in the
 * device's own player through the profile widget. The page is built inactive, and a test switches
 * it on only once accounts and points are in place. It then steps the device until a text, a row
 * or the loading object shows the outcome. Rows are read back from the list ElementoClassifica
 * keeps per device, and the last test uses a single row without a page.
 */
#include "engine/web_client.h"
#include "online/pref_keys.h"
#include "profile/classifica_texts.h"
#include "profile/elemento_classifica.h"
#include "profile/panel_classifica.h"
#include "profile_fixture.h"
#include "scoring/running_total.h"

namespace scopa::testing {
namespace {

TEST(ClassificaTexts, BracketsAndLinesInBothLanguages) {
    // The cases sit on both sides of the bracket edges. An upper edge belongs to its own bracket,
    // so 20 still gives 20 while 21 moves on to 50. Past 10000 there is no bracket at all, which
    // callers get as an empty optional.
    const std::pair<int, std::optional<int>> cases[] = {{1, 3},     {3, 3},       {4, 5},          {6, 10},  {20, 20},
                                                        {21, 50},   {100, 100},   {101, 1000},     {1000, 1000},
                                                        {1001, 10000}, {10000, 10000}, {10001, std::nullopt}};
    for (const auto& [place, bracket] : cases) EXPECT_EQ(bracketOf(place), bracket) << place;
    // The place comes first and the points second: swapped, this call would read as place 250 with
    // 1 point.
    const auto italian = standingLines(1, 250, true);
    EXPECT_EQ(italian.first, "Sei tra i primi 3");
    EXPECT_EQ(italian.second, "Punteggio 250     Posizione 1");
    const auto english = standingLines(1, 250, false);
    EXPECT_EQ(english.first, "You  are in the first 3 positions");
    EXPECT_EQ(english.second, "Your score 250     Position 1");
    EXPECT_EQ(notFoundLine(true), "Sei tra i primi: 1000");
    EXPECT_EQ(scoreLine(700, false), "Your score: 700");
    // Months count from 1, so 3 is March.
    EXPECT_EQ(monthYearText(3, 2026), "Marzo 2026");
}

// The leaderboard page on a device, with row templates that record which
// template made them.
class PanelClassificaTest : public ProfileTest {
protected:
    // Signs up and logs `count` players in over HTTP, each posting `points(n)`.
    std::vector<std::string> makePlayers(int count, const std::function<int(int)>& points) {
        std::vector<std::string> ids;
        scopa::services::testing::HttpClient http;
        for (int n = 0; n < count; ++n) {
            // The address depends on n alone, so a second call in the same test would register p0
            // again, and signUp expects status 200 for each registration.
            const std::string email = "p" + std::to_string(n) + "@example.org";
            signUp("Player", std::to_string(n), email);
            // Logging in takes two steps: the social login yields an access token, and the player
            // service then trades that token for a session ticket. The password has to be the one
            // signUp registers.
            const auto token = http.post(base_ + "/social/login", json{{"email", email}, {"password", "password1"}}.dump()).json();
            const auto login = http.post(base_ + "/client/login-with-social",
                                         json{{"title_id", "scopa"}, {"access_token", token["access_token"]}, {"create_account", true}}.dump())
                                   .json();
            // The ticket names the player in the two posts that follow, so both carry it in their
            // header.
            const std::string ticket = login["session_ticket"];
            http.post(base_ + "/client/display-name", json{{"display_name", "Player " + std::to_string(n)}}.dump(), {"X-Session-Ticket: " + ticket});
            // Posts to total_score, the same statistic logInThePlayer uses, so these players and
            // the device's own are ranked on one board.
            http.post(base_ + "/client/statistics", json{{"statistics", {{{"name", "total_score"}, {"value", points(n)}}}}}.dump(),
                      {"X-Session-Ticket: " + ticket});
            ids.push_back(login["player_id"]);
        }
        return ids;
    }

    // The player of the device: signed up, logged in through the profile, with points.
    void logInThePlayer(engine::Device& device, const std::string& first, const std::string& last, int points) {
        // A failed ASSERT in this helper, or in those it calls, leaves only that function. The
        // test that called it goes on with its next line.
        signUp(first, last, "me@example.org");
        addPlayfab(device);
        FacebookManager& widget = addWidget(device);
        // Steps the two new objects for a while before the login button is tapped.
        settle(device, 50ms);
        tapLogin(device, widget, "me@example.org");
        // The profile is looked up by player id, so the login is tested first and && keeps the
        // lookup from running before it. Waiting for the display name as well means that later
        // checks on the row's name don't race with the login.
        ASSERT_TRUE(pump(device, [&] { return loggedInAtService(device) && serviceProfile(device).displayName; }));
        // With 0 points nothing is posted at all, so the player has no entry on the board rather
        // than an entry of 0.
        if (points > 0) {
            bool posted = false;
            ::services::PlayerServiceClient::of(device).UpdatePlayerStatistics({{"total_score", points}}, owner_, [&] { posted = true; }, nullptr);
            // The panel must not be opened before the service has confirmed the score, or its
            // request could overtake the update and miss the player.
            ASSERT_TRUE(pump(device, [&] { return posted; }));
        }
    }

    void registerRows(engine::Device& device) {
        for (const char* name : {"PrimaRiga", "AltreRighe"}) {
            // The lambda runs later, whenever a row is made, so it copies the pointer, which
            // refers to a string literal and stays valid. Taking name by reference would leave it
            // pointing at a finished loop variable.
            device.templates().add(name, [name](engine::Device& d) -> engine::GameObject& {
                // The row object is named after its template, which lets a test tell from name()
                // which template made it.
                engine::GameObject& row = d.createObject(name);
                auto& element = row.addComponent<ElementoClassifica>();
                element.Posizione = &d.createObject("Posizione", &row).addComponent<engine::Text>();
                element.Nome = &d.createObject("Nome", &row).addComponent<engine::Text>();
                element.Punteggio = &d.createObject("Punteggio", &row).addComponent<engine::Text>();
                return row;
            });
        }
    }

    PanelClassifica& buildPanel(engine::Device& device) {
        registerRows(device);
        engine::GameObject& page = device.createObject("PannelliMenu[1]");
        // The page stays off while its references are filled in. The tests switch it on
        // themselves, once everything it needs is set.
        page.setActive(false);
        auto& panel = page.addComponent<PanelClassifica>();
        panel.OggettoCaricamento = &device.createObject("OggettoCaricamento", &page);
        panel.TextSeiTraIPrimi = &device.createObject("TextSeiTraIPrimi", &page).addComponent<engine::Text>();
        panel.TextTuoPunteggio = &device.createObject("TextTuoPunteggio", &page).addComponent<engine::Text>();
        panel.AttivaSeLoggato = &device.createObject("AttivaSeLoggato", &page);
        panel.AttivaSeSloggato = &device.createObject("AttivaSeSloggato", &page);
        // Hangs below AttivaSeLoggato, not directly below the page like the other objects.
        panel.ParentBottoni = &device.createObject("ParentBottoni", panel.AttivaSeLoggato.get());
        // These two names must match the ones registerRows adds to the device's templates.
        panel.PrimaRiga = "PrimaRiga";
        panel.AltreRighe = "AltreRighe";
        return panel;
    }

    std::vector<engine::GameObject*> rows(engine::Device& device) {
        std::vector<engine::GameObject*> made;
        // An entry in the list can be empty, and skipping those makes the size of the result the
        // number of rows that exist now.
        for (const auto& row : ElementoClassifica::ListaBottoni(device)) {
            if (row) made.push_back(row.get());
        }
        return made;
    }

    // A member rather than a local, so it still exists when the callback of the score update comes
    // back.
    engine::Lifetime owner_;
};

TEST_F(PanelClassificaTest, APlayerNotLoggedInSeesTheLoggedOutContentAndNoRequestGoesOut) {
    engine::Device& device = startDevice();
    PanelClassifica& panel = buildPanel(device);
    panel.gameObject().setActive(true);
    // Nothing is expected to happen here, so there is no condition to pump for, and the device
    // simply gets a fixed time.
    settle(device, 100ms);
    EXPECT_FALSE(panel.AttivaSeLoggato->activeSelf());
    EXPECT_TRUE(panel.AttivaSeSloggato->activeSelf());
    EXPECT_EQ(engine::webClient(device).activeCount(), 0u);
    EXPECT_TRUE(rows(device).empty());
}

TEST_F(PanelClassificaTest, TheFirstPlaceWith250PointsReadsItsBracketAndPlace) {
    engine::Device& device = startDevice();
    logInThePlayer(device, "Mario", "Rossi", 250);
    // The others get 100 and 50 points, which leaves the player's 250 in first place on a board of
    // three.
    makePlayers(2, [](int n) { return 100 - n * 50; });
    PanelClassifica& panel = buildPanel(device);
    panel.gameObject().setActive(true);
    ASSERT_TRUE(pump(device, [&] { return !panel.TextSeiTraIPrimi->text.empty(); }));
    EXPECT_EQ(panel.TextSeiTraIPrimi->text, "Sei tra i primi 3");
    EXPECT_EQ(panel.TextTuoPunteggio->text, "Punteggio 250     Posizione 1");
    EXPECT_FALSE(panel.OggettoCaricamento->activeSelf());
    const auto made = rows(device);
    ASSERT_EQ(made.size(), 3u);
    EXPECT_EQ(made[0]->name(), "PrimaRiga");
    // Only the top row uses the first template; the second already comes from the other one.
    EXPECT_EQ(made[1]->name(), "AltreRighe");
    auto* first = made[0]->getComponent<ElementoClassifica>();
    EXPECT_EQ(first->Posizione->text, "1");
    // The row shortens the last name to its initial: Mario Rossi becomes "Mario R.".
    EXPECT_EQ(first->Nome->text, "Mario R.");
    EXPECT_EQ(first->Punteggio->text, "250");
    // The row's picture is the player's own, from the public address the login set.
    EXPECT_TRUE(pump(device, [&] { return first->shownPicture().has_value(); }));

    // Opened again: one set of rows, not two.
    panel.gameObject().setActive(false);
    panel.gameObject().setActive(true);
    ASSERT_TRUE(pump(device, [&] { return rows(device).size() == 3; }));
    // The count may pass through 3 on its way to 6, so the device runs on for a moment and the
    // rows are counted again.
    settle(device);
    EXPECT_EQ(rows(device).size(), 3u);
}

TEST_F(PanelClassificaTest, OnAnEnglishDeviceTheLinesAreInEnglish) {
    engine::DeviceOptions options = engine::testing::testDeviceOptions(folder_.path(), "english");
    // The language must be set before the device is constructed, since the options are handed over
    // there.
    options.facts.language = engine::SystemLanguage::English;
    devices_.push_back(std::make_unique<engine::Device>(options));
    engine::Device& device = *devices_.back();
    ::services::servicesConfig(device).baseUrl = base_;
    logInThePlayer(device, "Mario", "Rossi", 250);
    PanelClassifica& panel = buildPanel(device);
    panel.gameObject().setActive(true);
    ASSERT_TRUE(pump(device, [&] { return !panel.TextSeiTraIPrimi->text.empty(); }));
    EXPECT_EQ(panel.TextSeiTraIPrimi->text, "You  are in the first 3 positions");
    EXPECT_EQ(panel.TextTuoPunteggio->text, "Your score 250     Position 1");
}

TEST_F(PanelClassificaTest, OfAHundredEntriesTwentyBecomeRowsAndTheStandingComesFromAll) {
    engine::Device& device = startDevice();
    // The lowest of these scores is 20000 - 119 * 100 = 8100, still far above the player's 100.
    makePlayers(120, [](int n) { return 20'000 - n * 100; });  // all above the player
    logInThePlayer(device, "Mario", "Rossi", 100);
    PanelClassifica& panel = buildPanel(device);
    panel.gameObject().setActive(true);
    ASSERT_TRUE(pump(device, [&] { return !panel.TextSeiTraIPrimi->text.empty(); }));
    // 120 above, 100 points: place 121, in a window that starts far below the top.
    EXPECT_EQ(panel.TextSeiTraIPrimi->text, "Sei tra i primi 1000");
    // Place 121 falls between 101 and 1000, hence the bracket of 1000 in the line above.
    EXPECT_EQ(panel.TextTuoPunteggio->text, "Punteggio 100     Posizione 121");
    const auto made = rows(device);
    ASSERT_EQ(made.size(), 20u);
    EXPECT_EQ(made[0]->name(), "PrimaRiga") << "the list starts below the first place and still uses the first-row template";
    EXPECT_NE(made[0]->getComponent<ElementoClassifica>()->Posizione->text, "1");
}

TEST_F(PanelClassificaTest, APlayerWithNoPointsYetIsToldSoAndTheWheelStops) {
    engine::Device& device = startDevice();
    makePlayers(3, [](int n) { return 300 - n * 100; });
    logInThePlayer(device, "Mario", "Rossi", 0);
    PanelClassifica& panel = buildPanel(device);
    panel.gameObject().setActive(true);
    // Waits for the loading object to go off, because a player without an entry must not leave it
    // turning.
    ASSERT_TRUE(pump(device, [&] { return !panel.OggettoCaricamento->activeSelf(); }));
    EXPECT_EQ(panel.TextSeiTraIPrimi->text, "Non hai ancora punti in classifica");
    EXPECT_EQ(panel.TextTuoPunteggio->text, "Gioca una partita da connesso per entrarci");
    // The three rows are the other players, with 300, 200 and 100 points.
    EXPECT_EQ(rows(device).size(), 3u) << "the board itself still shows";
}

TEST_F(PanelClassificaTest, ARowKeepsItsPictureWhenTheServicesComeBackOnAnotherPort) {
    engine::Device& device = startDevice();
    logInThePlayer(device, "Mario", "Rossi", 250);
    // The picture's address must be in the profile before the page opens, or the row could be
    // built without one.
    ASSERT_TRUE(pump(device, [&] { return !serviceProfile(device).avatarUrl.empty(); }));
    PanelClassifica& panel = buildPanel(device);
    // The player is alone on the board, so one row is expected. The rows are fetched anew at each
    // call because reopening the page can replace them.
    const auto rowShowsItsPicture = [&] {
        const auto made = rows(device);
        return made.size() == 1 && made[0]->getComponent<ElementoClassifica>()->shownPicture().has_value();
    };
    panel.gameObject().setActive(true);
    ASSERT_TRUE(pump(device, rowShowsItsPicture));

    // The returned holder must stay in a variable: dropped at once, it would free the old port.
    // The restart also points the device at the new address.
    const auto oldPort = restartServerOnAnotherPort();
    panel.gameObject().setActive(false);
    panel.gameObject().setActive(true);
    EXPECT_TRUE(pump(device, rowShowsItsPicture)) << "the row names the picture where the services are now";
}

TEST_F(PanelClassificaTest, ARowFetchesItsPictureOnlyFromTheServicesThemselves) {
    engine::Device& device = startDevice();
    auto& row = device.createObject("Row").addComponent<ElementoClassifica>();
    // Several cases begin with the services' own address, so comparing the start of the text is
    // not enough. An "@" after it turns it into user information for another host, and an added
    // "0" changes the port, as 41000 would become 410000. The bare address without a path and the
    // empty text must not start a request either.
    for (const std::string& url : std::vector<std::string>{"http://169.254.169.254/latest/meta-data/", "file:///etc/passwd", "http://127.0.0.1:22/",
                                                           base_ + "@elsewhere.example/social/1/picture", base_ + "0/social/1/picture", base_, ""}) {
        row.Init("1", "Mario R", "250", url);
        EXPECT_EQ(engine::webClient(device).activeCount(), 0u) << url;
    }
    row.Init("1", "Mario R", "250", base_ + "/social/1/picture?type=large");
    // Counted straight after Init, without a step. This shows that an accepted address is visible
    // in the count at once, so the zeros above mean that no request was started.
    EXPECT_EQ(engine::webClient(device).activeCount(), 1u);
}

}  // namespace
}  // namespace scopa::testing
