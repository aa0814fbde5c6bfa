#include "online/pref_keys.h"
#include "profile/playfab_manager.h"
#include "profile/profile_prefs.h"
#include "profile_fixture.h"
#include "scoring/results_hooks.h"
#include "scoring/running_total.h"

namespace scopa::testing {
namespace {

// A device logged in at the stand-in and at the service without the
// profile's names: what a test of the service requests needs.
class LeaderboardClientTest : public ProfileTest {
protected:
    // The account must exist before the login, and the social login must finish before its token
    // can be read. The helper returns a reference, so it can only use EXPECT_, as ASSERT_ needs a
    // void function. Pass `login` to keep the service's answer, which holds the player id.
    engine::Device& loggedInDevice(const std::string& email, ::services::LoginResult* login = nullptr) {
        signUp("Giuseppina", "Verdi", email);
        engine::Device& device = startDevice(email);
        auto& social = ::services::SocialClient::of(device);
        social.Init(nullptr, nullptr);
        social.LogInWithReadPermissions({"public_profile"}, nullptr);
        social.submitLogin(email, "password1");
        EXPECT_TRUE(pump(device, [&] { return social.IsLoggedIn(); }));
        bool done = false;
        ::services::PlayerServiceClient::of(device).LoginWithSocial(
            social.CurrentAccessToken()->TokenString, true, true, owner_,
            [&](const ::services::LoginResult& result) {
                // Copied before `done` is set, so the caller's result is filled once the pump
                // ends.
                if (login) *login = result;
                done = true;
            },
            nullptr);
        EXPECT_TRUE(pump(device, [&] { return done; }));
        return device;
    }
    void setDisplayName(engine::Device& device, const std::string& name) {
        bool done = false;
        ::services::PlayerServiceClient::of(device).UpdateUserTitleDisplayName(name, owner_, [&] { done = true; }, nullptr);
        ASSERT_TRUE(pump(device, [&] { return done; }));
    }
    void post(engine::Device& device, int points) {
        bool done = false;
        ::services::PlayerServiceClient::of(device).UpdatePlayerStatistics({{"total_score", points}}, owner_, [&] { done = true; }, nullptr);
        ASSERT_TRUE(pump(device, [&] { return done; }));
    }

    // Handed to each service request the helpers make. As a member of the derived fixture it is
    // destroyed before the base fixture's members.
    engine::Lifetime owner_;
};

TEST_F(LeaderboardClientTest, ASilentLoginWithoutADisplayNameSendsTheStoredNameCutToEightThenThePlayerId) {
    ::services::LoginResult login;
    engine::Device& device = loggedInDevice("giuseppina@example.org", &login);
    // Only the user name is stored, with no visual name, so it is the source here: "Giuseppina123"
    // is cut to "Giuseppi", then an underscore and the player id follow.
    device.prefs().setString(kNomeUtenteKey, "Giuseppina123");
    Playfab& playfab = addPlayfab(device);
    playfab.CambiaNome = false;
    playfab.OnLoginSuccess(login);
    ASSERT_TRUE(pump(device, [&] { return serviceProfile(device).displayName.has_value(); }));
    EXPECT_EQ(serviceProfile(device).displayName, "Giuseppi_" + login.PlayFabId);
}

TEST_F(LeaderboardClientTest, AProfileDisplayNameOfTwoCharactersCountsAsMissing) {
    ::services::LoginResult login;
    engine::Device& device = loggedInDevice("short@example.org", &login);
    device.prefs().setString(kNomeUtenteKey, "MarioR123");
    // With both names stored this one wins: the result starts with "Mario R", not with "MarioR12"
    // from the user name.
    device.prefs().setString(kNomeVisualeKey, "Mario R");
    Playfab& playfab = addPlayfab(device);
    playfab.CambiaNome = false;
    login.PlayerProfile = ::services::PlayerProfileModel{login.PlayFabId, std::string("ab"), ""};
    playfab.OnLoginSuccess(login);
    ASSERT_TRUE(pump(device, [&] { return serviceProfile(device).displayName.has_value(); }));
    EXPECT_EQ(serviceProfile(device).displayName, "Mario R_" + login.PlayFabId);

    // A profile that has a usable display name is left as it is.
    login.PlayerProfile->DisplayName = "Anna B";
    // A new stored name makes an unwanted rename visible: it would replace "Mario R_" at the
    // service. "Anna B" is only in the login result, so the service keeps the earlier name.
    device.prefs().setString(kNomeVisualeKey, "Changed");
    playfab.OnLoginSuccess(login);
    settle(device);
    EXPECT_EQ(serviceProfile(device).displayName, "Mario R_" + login.PlayFabId);
}

TEST_F(LeaderboardClientTest, TopListNamesAreCutAtTheUnderscoreAndEntriesWithoutOneShowThePlayerId) {
    engine::Device& mario = loggedInDevice("mario@example.org");
    setDisplayName(mario, "Mario R_8F3A");
    post(mario, 900);
    engine::Device& anna = loggedInDevice("anna@example.org");
    setDisplayName(anna, "Anna B");
    post(anna, 800);
    ::services::LoginResult nameless;
    engine::Device& third = loggedInDevice("third@example.org", &nameless);
    post(third, 700);

    Playfab& playfab = addPlayfab(third);
    playfab.GetPlayersFromLeaderboard("total_score");
    ASSERT_TRUE(pump(third, [&] { return playfab.PlayersName.size() == 3; }));
    // "Mario R_8F3A" loses everything from the underscore, "Anna B" has none and stays whole, and
    // the third player, who set no display name, appears under the player id.
    EXPECT_EQ(playfab.PlayersName, (std::vector<std::string>{"Mario R", "Anna B", nameless.PlayFabId}));
    EXPECT_EQ(playfab.PlayersScore, (std::vector<int>{900, 800, 700}));

    // Starting from 5 tells a real answer of 0 from a request that changed nothing. Nobody posted
    // to "Classifica", so its list is empty.
    playfab.currentScore = 5;
    playfab.GetCurrentScoreOnLeaderboard("Classifica");
    settle(third);
    EXPECT_EQ(playfab.currentScore, 0) << "an empty statistics list reads as 0";
    playfab.GetCurrentScoreOnLeaderboard("total_score");
    // 700 is this device's own score, not the 900 at the top of the board.
    ASSERT_TRUE(pump(third, [&] { return playfab.currentScore == 700; }));
}

TEST_F(LeaderboardClientTest, AFinishedGamesPointsReachTheLeaderboardAsOnePost) {
    engine::Device& device = loggedInDevice("mario@example.org");
    addPlayfab(device);
    device.step(0.02);  // Playfab takes the post hook when it starts
    device.prefs().setString(kNomeUtenteKey, "MarioR123");
    AddScore(device, 700);  // a game of 7 points
    const auto playerNumber = [&] { return ::services::PlayerServiceClient::of(device).playerId(); };
    // The board may still be empty while pumping, so the entry is tested before it is read.
    ASSERT_TRUE(pump(device, [&] { return firstOnBoard() && firstOnBoard()->playerId == playerNumber(); }));
    EXPECT_EQ(firstOnBoard()->value, 700);
    EXPECT_EQ(device.prefs().getInt(kTotalScoreKey), 700);

    // Without a user name nothing is posted.
    device.prefs().setString(kNomeUtenteKey, "");
    AddScore(device, 200);
    // There is no result to wait for, so settling gives an unwanted post time to arrive before the
    // board is read again.
    settle(device);
    EXPECT_EQ(firstOnBoard()->value, 700);
}

TEST_F(LeaderboardClientTest, ABatchLoadWithOneFailingStatisticCallsOnlyTheFailureOnceAfterTheLastAnswer) {
    engine::Device& device = loggedInDevice("mario@example.org");
    post(device, 300);
    PlayfabManager& manager = PlayfabManager::of(device);
    // The bad name stands in the middle, so the test also shows that a failure does not stop the
    // names after it.
    manager.LeaderboardList = {"best_time", "not a name", "total_score"};
    int successes = 0;
    int failures = 0;
    PlayfabManager::LoadLeaderboards(device, [&] { ++successes; }, [&] { ++failures; });
    ASSERT_TRUE(pump(device, [&] { return manager.leaderboardSuccessCount + manager.leaderboardErrorCount == 3; }));
    // All three answers are in; the extra time would let a second callback show up in the
    // counters.
    settle(device, 100ms);
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(manager.leaderboardErrorCount, 1);
    // The two good names are kept, even "best_time", to which this test posted nothing. The failed
    // one has no entry, so asking for it throws.
    EXPECT_EQ(manager.LeaderboardData.size(), 2u);
    EXPECT_EQ(PlayfabManager::GetLeaderboard(device, "total_score").size(), 1u);
    EXPECT_THROW(PlayfabManager::GetLeaderboard(device, "not a name"), std::out_of_range);

    manager.LeaderboardList = {"best_time", "high_score", "total_score"};
    // The counters carry on from the first load: one success and still one failure mean that only
    // the success callback ran this time.
    PlayfabManager::LoadLeaderboards(device, [&] { ++successes; }, [&] { ++failures; });
    ASSERT_TRUE(pump(device, [&] { return successes == 1; }));
    EXPECT_EQ(failures, 1);
}

TEST_F(LeaderboardClientTest, TheWinnersListIsReadAndParsed) {
    engine::Device& device = loggedInDevice("mario@example.org");
    Playfab& playfab = addPlayfab(device);
    playfab.GetHistoryWinners();
    settle(device);
    EXPECT_TRUE(playfab.lastWinners().users.empty()) << "no month has finished";
    // An empty list could also come from an answer that was not understood, so the log is checked
    // as well.
    EXPECT_FALSE(device.log().contains("winners: the answer"));
}

}  // namespace
}  // namespace scopa::testing
