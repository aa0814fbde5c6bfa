/*
 * Drives the social login as a player meets it and checks what it leaves in the prefs, on disk and
 * at the player service. Typically a test signs an account up, starts a device, adds Playfab and
 * the login widget, taps, then pumps the device until the service has answered. Login, display
 * name and picture arrive at different moments, so a test waits for the state it goes on to check.
 * A silent login is reached by stopping one device and starting another on the same stored data.
 */
#include <filesystem>
#include <regex>

#include "online/pref_keys.h"
#include "profile/profile_prefs.h"
#include "profile_fixture.h"
#include "scoring/running_total.h"

namespace scopa::testing {
namespace {

TEST_F(ProfileTest, MarioRossiLogsInByTapAndGetsHisNamesPictureAndDisplayName) {
    signUp("Mario", "Rossi", "mario@example.org");
    engine::Device& device = startDevice();
    Playfab& playfab = addPlayfab(device);
    FacebookManager& widget = addWidget(device);
    // Time for the start-up to store a nickname, since the tap below replaces it.
    settle(device, 50ms);
    EXPECT_TRUE(std::regex_match(device.prefs().getString(kNomeFittizioKey), std::regex("Player[0-9]{6}"))) << "a nickname before any login";

    tapLogin(device, widget, "mario@example.org");
    // Being logged in is not enough to wait for: the display name reaches the service in a
    // separate step and may still be missing then.
    ASSERT_TRUE(pump(device, [&] { return loggedInAtService(device) && serviceProfile(device).displayName; }));

    const std::string userName = device.prefs().getString(kNomeUtenteKey);
    // First name, initial of the last name and three digits, such as "MarioR123". The digits vary
    // between runs, so the pattern is checked here and the other prefs are compared with the value
    // read.
    EXPECT_TRUE(std::regex_match(userName, std::regex("MarioR[0-9]{3}"))) << userName;
    EXPECT_EQ(device.prefs().getString(kNomeFittizioKey), userName);
    EXPECT_EQ(device.prefs().getString(kSalvaUnaVoltaKey), userName);
    EXPECT_EQ(device.prefs().getString(kNomeVisualeKey), "Mario R");
    // The name held in memory has no digits, unlike the stored user name.
    EXPECT_EQ(playfab.currentUserName, "MarioR");
    // True after a tap; the tests of a silent login below expect false.
    EXPECT_TRUE(playfab.CambiaNome);

    // After a tap the service gets the display name as built, and the public picture address.
    const auto profile = serviceProfile(device);
    EXPECT_EQ(profile.displayName, "Mario R");
    // The picture address follows the display name, so it needs a wait of its own.
    ASSERT_TRUE(pump(device, [&] { return !serviceProfile(device).avatarUrl.empty(); }));
    EXPECT_EQ(serviceProfile(device).avatarUrl, playfab.currentUserUrlProfilePicture);
    EXPECT_TRUE(playfab.currentUserUrlProfilePicture.starts_with(base_ + "/social/"));
    EXPECT_TRUE(playfab.currentUserUrlProfilePicture.ends_with("/picture?type=large"));
    EXPECT_EQ(device.prefs().getString(kMyAvatarUrlKey), playfab.currentUserUrlProfilePicture);

    // The picture is shown and kept next to the data folder; the widget looks logged in.
    ASSERT_TRUE(pump(device, [&] { return widget.shownPicture().has_value(); }));
    const auto picture = profilePicturePath(device);
    // The suffix is joined to the folder's own name, not put inside the folder: a data folder
    // "abc" gives "abcProfilePocture.png".
    EXPECT_EQ(picture.filename().string(), device.files().persistentDataPath().filename().string() + "ProfilePocture.png");
    EXPECT_TRUE(pump(device, [&] { return std::filesystem::exists(picture); }));

    // The access token is kept for the next start, for its owner's eyes only.
    const auto token = device.files().persistentDataPath() / "social_token.json";
    ASSERT_TRUE(std::filesystem::exists(token));
    // The mask keeps the group and other bits; none of them may be set, whatever the owner's bits
    // are.
    EXPECT_EQ(std::filesystem::status(token).permissions() & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);
}

// The two names are cut at different lengths. The display name takes 23 letters of the first name,
// a space and the initial, at most 25 characters; the name in memory stops at 15.
TEST_F(ProfileTest, ALongFirstNameAndAnEmptyLastNameAreCutAsTheGameAlwaysDid) {
    const std::string thirty = "Bartolomeoabcdefghijklmnopqrst";  // 30 letters
    ASSERT_EQ(thirty.size(), 30u);
    signUp(thirty, "", "long@example.org");
    signUp(thirty, "Verdi", "long2@example.org");
    engine::Device& device = startDevice();
    Playfab& playfab = addPlayfab(device);
    FacebookManager& widget = addWidget(device);
    settle(device, 50ms);

    tapLogin(device, widget, "long@example.org");
    ASSERT_TRUE(pump(device, [&] { return loggedInAtService(device); }));
    // The space stays even with no initial after it, so this display name has 24 characters.
    EXPECT_EQ(device.prefs().getString(kNomeVisualeKey), thirty.substr(0, 23) + " ") << "no letter for an empty last name";
    EXPECT_EQ(playfab.currentUserName, thirty.substr(0, 15));
    const std::string userName = device.prefs().getString(kNomeUtenteKey);

    // A second login with another account keeps the first user name but
    // takes the new display name.
    tapLogin(device, widget, "long2@example.org");
    // The device is already logged in from the first tap, so waiting for that would return at
    // once. The change of display name is what shows that the second login got through.
    ASSERT_TRUE(pump(device, [&] { return device.prefs().getString(kNomeVisualeKey) != thirty.substr(0, 23) + " "; }));
    EXPECT_EQ(device.prefs().getString(kNomeVisualeKey), thirty.substr(0, 23) + " V");
    EXPECT_EQ(device.prefs().getString(kNomeVisualeKey).size(), 25u);
    EXPECT_EQ(device.prefs().getString(kNomeUtenteKey), userName);
}

TEST_F(ProfileTest, TheGameLogsInSilentlyAtItsSecondStartAndKeepsADisplayNameItHas) {
    signUp("Mario", "Rossi", "mario@example.org");
    {
        engine::Device& first = startDevice();
        addPlayfab(first);
        FacebookManager& widget = addWidget(first);
        settle(first, 50ms);
        tapLogin(first, widget, "mario@example.org");
        // The first run must not stop before the service has the name, or the second start would
        // find none to keep.
        ASSERT_TRUE(pump(first, [&] { return loggedInAtService(first) && serviceProfile(first).displayName == "Mario R"; }));
        stopDevice(first);
    }
    engine::Device& again = startDevice();
    Playfab& playfab = addPlayfab(again);
    FacebookManager& widget = addWidget(again);
    ASSERT_TRUE(pump(again, [&] { return loggedInAtService(again); })) << "no tap: the stored token logs in";
    EXPECT_FALSE(playfab.CambiaNome);
    // Leaves time for a display name sent by mistake to arrive, so that the check below can notice
    // it.
    settle(again);
    EXPECT_EQ(serviceProfile(again).displayName, "Mario R") << "a silent login leaves a display name of three or more characters";
    EXPECT_TRUE(widget.shownPicture()) << "the stored picture shows at once";
    // The widget may have no text object; the stored nickname is then checked in its place.
    EXPECT_TRUE(std::regex_match(widget.testo ? widget.testo->text : again.prefs().getString(kNomeFittizioKey), std::regex("MarioR[0-9]{3}")));
}

// The name sent is the display name, "_" and the player id, within 25 characters. "Giuseppina V"
// has 12, and 12 + 1 + 16 makes 29, so it is cut to 8: 8 + 1 + 16 = 25. "Mario R" gives 7 + 1 + 16
// = 24 and stays whole.
TEST_F(ProfileTest, APlayerTheServiceKnowsWithoutADisplayNameGetsOneThatFitsAtTheNextStart) {
    struct Case {
        std::string first;
        std::string last;
        std::string kept;  // of the display name, before "_" and the player id
    };
    const std::string long23 = "Bartolomeoabcdefghijklm";
    const Case cases[] = {
        {"Giuseppina", "Verdi", "Giuseppi"},  // "Giuseppina V" would make 29 characters
        {long23, "Verdi", "Bartolom"},        // a display name of 25
        {"Mario", "Rossi", "Mario R"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The counter goes into both the e-mail and the phone name, so a case meets neither the
        // account nor the stored data of the one before.
        const std::string email = "p" + std::to_string(++n) + "@example.org";
        const std::string phone = "phone" + std::to_string(n);
        signUp(c.first, c.last, email);
        {
            // Logged in at the network and in the game, but the service
            // never took a display name (refused, or lost on the way).
            engine::Device& first = startDevice(phone);
            // The social client is used directly, with no Playfab or widget on this device, so no
            // display name is sent to the service.
            auto& social = ::services::SocialClient::of(first);
            social.Init(nullptr, nullptr);
            bool answered = false;
            social.LogInWithReadPermissions({"public_profile"}, [&](const ::services::SocialLoginResult&) { answered = true; });
            social.submitLogin(email, "password1");
            ASSERT_TRUE(pump(first, [&] { return answered; }));
            // A stored user name marks the player as known to the game. It is saved before the
            // stop because the next start reads it from disk.
            first.prefs().setString(kNomeUtenteKey, "Player123");
            first.prefs().save();
            stopDevice(first);
        }
        engine::Device& again = startDevice(phone);
        Playfab& playfab = addPlayfab(again);
        addWidget(again);
        ASSERT_TRUE(pump(again, [&] { return loggedInAtService(again) && serviceProfile(again).displayName; })) << c.first;
        EXPECT_FALSE(playfab.CambiaNome);
        // The id is given by the service and differs between runs, so it is read after the login
        // and not written into the table.
        const std::string playerId = ::services::PlayerServiceClient::of(again).playerId();
        EXPECT_EQ(serviceProfile(again).displayName, c.kept + "_" + playerId);
        stopDevice(again);
    }
}

// No account is signed up here, so the credentials are refused first and the screen is cancelled
// after that. Neither step may touch the names.
TEST_F(ProfileTest, ACancelledLoginChangesNothing) {
    engine::Device& device = startDevice();
    addPlayfab(device);
    FacebookManager& widget = addWidget(device);
    settle(device, 50ms);
    const std::string nickname = device.prefs().getString(kNomeFittizioKey);
    widget.LoggaInFacebook();
    auto& social = ::services::SocialClient::of(device);
    social.submitLogin("nobody@example.org", "password1");
    ASSERT_TRUE(pump(device, [&] { return !social.signInScreen().busy; }));
    EXPECT_EQ(social.signInScreen().refusal, ::services::SignInRefusal::WrongCredentials);
    EXPECT_TRUE(social.signInScreen().open) << "a refusal keeps the screen open";
    social.cancelSignIn();
    // Nothing signals that a login did not happen, so the device runs on for a while before the
    // prefs are compared.
    settle(device);
    EXPECT_EQ(device.prefs().getString(kNomeUtenteKey), "");
    EXPECT_EQ(device.prefs().getString(kNomeFittizioKey), nickname);
    EXPECT_FALSE(loggedInAtService(device));
}

TEST_F(ProfileTest, WithoutAConnectionTheTapShowsTheNoConnectionPanel) {
    engine::Device& device = startDevice();
    addPlayfab(device);
    FacebookManager& widget = addWidget(device);
    int shown = 0;
    device.statics<ProfileHooks>().ShowNoConnection = [&] { ++shown; };
    device.facts().setNetworkReachable(false);
    widget.LoggaInFacebook();
    // Checked without pumping: the panel is asked for within the tap itself, and the sign-in
    // screen stays closed.
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(::services::SocialClient::of(device).signInScreen().open);
}

TEST_F(ProfileTest, ASignUpOnTheScreenLogsTheNewPlayerIn) {
    engine::Device& device = startDevice();
    addPlayfab(device);
    FacebookManager& widget = addWidget(device);
    settle(device, 50ms);
    widget.LoggaInFacebook();
    auto& social = ::services::SocialClient::of(device);
    // The five-letter password is refused. The same e-mail is accepted right after, which shows
    // that the refused attempt created no account.
    social.submitRegistration("Anna", "Bianchi", "anna@example.org", "short");
    ASSERT_TRUE(pump(device, [&] { return !social.signInScreen().busy; }));
    EXPECT_EQ(social.signInScreen().refusal, ::services::SignInRefusal::PasswordTooShort);
    social.submitRegistration("Anna", "Bianchi", "anna@example.org", "password1");
    ASSERT_TRUE(pump(device, [&] { return loggedInAtService(device); }));
    EXPECT_EQ(device.prefs().getString(kNomeVisualeKey), "Anna B");
}

}  // namespace
}  // namespace scopa::testing
