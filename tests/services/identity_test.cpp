/*
 * Sends sign-up, login, profile and picture requests through a ServicesHarness and checks the
 * statuses, the bodies and what ends up in the store. The usual path is to register an account,
 * log in for an access token, and send that token as a Bearer header, which is what ties later
 * requests to the account. Each test builds its own harness or scratch folder, so accounts do not
 * carry over. Time passes by moving the harness clock, and reopen() plays a restart on the same
 * data. One test works on SqliteStore and Identity directly, to plant accounts in an older form.
 */
#include <gtest/gtest.h>

#include "api_error.h"
#include "services_harness.h"

namespace scopa::services::testing {
namespace {

using nlohmann::json;

// The nested braces become a JSON object because each inner pair starts with a string. The default
// password is the one the login bodies in these tests repeat, so changing it here breaks those
// logins.
json account(const std::string& email, const std::string& password = "password1") {
    return {{"first_name", "Mario"}, {"last_name", "Rossi"}, {"email", email}, {"password", password}};
}

TEST(Identity, ASignedUpPlayerLogsInAndReadsTheProfileFieldsAskedFor) {
    ServicesHarness services;
    const auto signedUp = services.post("/social/register", account("Mario.Rossi@Example.org"));
    ASSERT_EQ(signedUp.status, 200);
    const std::string userId = signedUp.body["user_id"];

    // The address is looked up without regard to case.
    const auto login = services.post("/social/login", {{"email", "mario.rossi@example.org"}, {"password", "password1"},
                                                       {"permissions", {"public_profile"}}});
    ASSERT_EQ(login.status, 200);
    EXPECT_EQ(login.body["user_id"], userId);
    const std::string token = login.body["access_token"];
    EXPECT_GE(token.size(), 43u);

    const auto me = services.call("GET", "/social/me", "", {{"fields", "first_name,last_name,id"}}, "", "Bearer " + token);
    ASSERT_EQ(me.status, 200);
    // Compares the whole object, so a field that was not asked for, such as the email, fails the
    // test as surely as a missing one.
    EXPECT_EQ(me.body, (json{{"first_name", "Mario"}, {"last_name", "Rossi"}, {"id", userId}}));

    const auto picture = services.call("GET", "/social/me/picture", "", {{"type", "large"}}, "", "Bearer " + token);
    ASSERT_EQ(picture.status, 200);
    EXPECT_EQ(picture.contentType, "image/png");
    // A PNG file starts with one non-ASCII byte and then the letters PNG, hence the three
    // characters from index 1.
    EXPECT_EQ(picture.raw.substr(1, 3), "PNG");
    // The public address of the same picture needs no token, and is the same picture.
    const auto open = services.call("GET", "/social/" + userId + "/picture", "", {{"type", "large"}});
    ASSERT_EQ(open.status, 200);
    EXPECT_EQ(open.raw, picture.raw);
    EXPECT_EQ(services.call("GET", "/social/12345/picture").status, 404);
}

TEST(Identity, WrongPasswordsUnknownAddressesAndBadTokensAreRefusedAlike) {
    ServicesHarness services;
    ASSERT_EQ(services.post("/social/register", account("anna@example.org")).status, 200);
    // The two logins fail for different reasons: here the address exists and the password is
    // wrong, in the next one the address was never signed up.
    const auto wrongPassword = services.post("/social/login", {{"email", "anna@example.org"}, {"password", "password2"}});
    const auto unknown = services.post("/social/login", {{"email", "nobody@example.org"}, {"password", "password1"}});
    EXPECT_EQ(wrongPassword.status, 401);
    EXPECT_EQ(unknown.status, 401);
    EXPECT_EQ(wrongPassword.body["error"], unknown.body["error"]) << "the answer must not tell which addresses exist";
    EXPECT_EQ(wrongPassword.body["code"], 401);

    // In order: no credentials, the scheme with an empty token, a token that login never gave out,
    // and another scheme. The loop variable is a std::string so that it can be passed on and
    // printed when a case fails.
    for (const std::string authorization : {"", "Bearer ", "Bearer not-a-token", "Basic abc"}) {
        EXPECT_EQ(services.call("GET", "/social/me", "", {}, "", authorization).status, 401) << authorization;
    }
}

TEST(Identity, ATokenExpiresAndOutlivesARestartUntilThen) {
    ServicesHarness services;
    ASSERT_EQ(services.post("/social/register", account("luca@example.org")).status, 200);
    const std::string token = services.post("/social/login", {{"email", "luca@example.org"}, {"password", "password1"}}).body["access_token"];
    // The token was handed out before the restart and must work after it, so a session held in
    // memory alone would fail the next line.
    services.reopen();
    EXPECT_EQ(services.call("GET", "/social/me", "", {}, "", "Bearer " + token).status, 200);
    // Adds 60 * 24 * 3600 = 5184000 seconds. The token is expected to be refused once the full
    // lifetime has passed, not some time later.
    services.now += 60 * 24 * 3600;  // the default lifetime is 60 days
    EXPECT_EQ(services.call("GET", "/social/me", "", {}, "", "Bearer " + token).status, 401);
}

TEST(Identity, SignUpRefusesBadFieldsAndATakenAddress) {
    ServicesHarness services;
    ASSERT_EQ(services.post("/social/register", account("taken@example.org")).status, 200);
    // Differs from the stored address in case alone and carries valid fields, so the refusal is
    // 409 for a taken address, not 400 for a bad field.
    EXPECT_EQ(services.post("/social/register", account("TAKEN@example.org")).status, 409);

    const std::string thirtyLetters(30, 'a');
    struct Case {
        json body;
        int status;
    };
    // The first row is the accepted one: 30 letters are not too long, and a last name may be empty
    // although a first name may not. Each row after it breaks one rule: an empty first name, 51
    // letters, a line break, a right-to-left override (U+202E), a zero-width space (U+200B), an
    // address without an at sign, a password of 5 characters, no password, and a number where text
    // belongs. Every row has its own address, so none can meet an earlier one.
    const Case cases[] = {
        {{{"first_name", thirtyLetters}, {"last_name", ""}, {"email", "long@example.org"}, {"password", "password1"}}, 200},
        {{{"first_name", ""}, {"last_name", "Rossi"}, {"email", "a@example.org"}, {"password", "password1"}}, 400},
        {{{"first_name", std::string(51, 'a')}, {"last_name", "Rossi"}, {"email", "b@example.org"}, {"password", "password1"}}, 400},
        {{{"first_name", "Ma\nrio"}, {"last_name", "Rossi"}, {"email", "c@example.org"}, {"password", "password1"}}, 400},
        {{{"first_name", "Mario\xe2\x80\xae"}, {"last_name", "Rossi"}, {"email", "c1@example.org"}, {"password", "password1"}}, 400},
        {{{"first_name", "Mario"}, {"last_name", "Ro\xe2\x80\x8bssi"}, {"email", "c2@example.org"}, {"password", "password1"}}, 400},
        {{{"first_name", "Mario"}, {"last_name", "Rossi"}, {"email", "no-at-sign"}, {"password", "password1"}}, 400},
        {{{"first_name", "Mario"}, {"last_name", "Rossi"}, {"email", "d@example.org"}, {"password", "short"}}, 400},
        {{{"first_name", "Mario"}, {"last_name", "Rossi"}, {"email", "e@example.org"}}, 400},
        {{{"first_name", 7}, {"last_name", "Rossi"}, {"email", "f@example.org"}, {"password", "password1"}}, 400},
    };
    for (const Case& c : cases) EXPECT_EQ(services.post("/social/register", c.body).status, c.status) << c.body.dump();
    EXPECT_EQ(services.call("POST", "/social/register", "not json").status, 400);
    // Well-formed JSON is not enough: the body has to be an object, and an array gets the same 400
    // as text that does not parse.
    EXPECT_EQ(services.call("POST", "/social/register", "[1,2]").status, 400);
    // Address and password are right here, so the 400 comes from the permission asked for; the
    // first test logs in with public_profile.
    EXPECT_EQ(services.post("/social/login", {{"email", "taken@example.org"}, {"password", "password1"}, {"permissions", {"email"}}}).status,
              400);
}

TEST(Identity, AddressesAreTheSameAfterNfkcAndCaseFolding) {
    ServicesHarness services;
    ASSERT_EQ(services.post("/social/register", account("alice@example.org")).status, 200);
    ASSERT_EQ(services.post("/social/register", account("strasse@example.org")).status, 200);
    struct Case {
        std::string email;
        int signUp;  // 409: the same address as one signed up already
    };
    // Some literals are cut in two after an escape because a hex escape takes in every hex digit
    // that follows: without the cut, the "ce" after \x8b would be read as part of the number.
    // Where the next letter is not a hex digit, as the l in "\x81lice", no cut is needed.
    const Case cases[] = {
        {"\xef\xbd\x81lice@example.org", 409},       // a full-width a
        {"\xef\xbc\xa1LICE@EXAMPLE.ORG", 409},       // a full-width A, and upper case
        {"alice@example\xef\xbc\x8eorg", 409},       // a full-width full stop
        {"ali\xe2\x80\x8b" "ce@example.org", 409},   // a zero-width space, which folding drops
        {"STRA\xe1\xba\x9e" "E@example.org", 409},   // a capital sharp s folds to "ss"
        {"al\xc3\xad" "ce@example.org", 200},         // an accented i is another letter
    };
    for (const Case& c : cases) {
        EXPECT_EQ(services.post("/social/register", account(c.email)).status, c.signUp) << c.email;
        // Holds for both kinds of row: a 409 spelling logs in to the account signed up before the
        // loop, the 200 one to the account just made. All of them have the password "password1".
        EXPECT_EQ(services.post("/social/login", {{"email", c.email}, {"password", "password1"}}).status, 200) << c.email;
    }
    // U+00ED is already lower case and NFKC keeps it as one composed letter, so the bytes typed
    // are also the bytes to look up.
    EXPECT_TRUE(services.store().socialUserByEmail("al\xc3\xad" "ce@example.org")) << "kept in its compared form";
}

// Accounts signed up when only ASCII letters were folded, kept in that
// form, still log in once addresses are folded in full; two that now fold
// to one address both do.
TEST(Identity, AccountsStoredBeforeAddressesWereFoldedStillLogIn) {
    // Declared before the stores, so the folder is removed after they are closed.
    engine::testing::ScratchFolder folder;
    const auto file = folder.path() / "services.sqlite";
    {
        SqliteStore old(file);
        // Writes to the store itself, because signing up through Identity would treat the
        // full-width and the plain "alice" as one address and refuse the second. A failed
        // ASSERT_EQ leaves the lambda, not the test.
        const auto add = [&](std::uint64_t id, const std::string& email, const std::string& password, UnixSeconds at) {
            ASSERT_EQ(old.addSocialUser({id, email, "Old", "Account", hashPassword(password, PasswordCost::Minimum)}, at), AddUser::Added);
        };
        add(1, "\xc3\x84rger@example.org", "first-password", 100);           // Ärger: upper case kept
        add(2, "\xef\xbd\x81lice@example.org", "second-password", 200);      // full-width, signed up first
        add(3, "alice@example.org", "third-password", 300);                   // already in the folded form
        add(4, "\xef\xbd\x82ob@example.org", "fourth-password", 400);        // full-width b
        add(5, "\xef\xbc\xa2ob@example.org", "fifth-password", 500);         // full-width B: folds to the same
    }
    // The inner scope has closed the first store by now, so the same file is opened afresh, as
    // after an upgrade.
    SqliteStore store(file);
    Identity identity(store, IdentitySettings{PasswordCost::Minimum}, [] { return kMidMarch2024; });
    struct Case {
        std::string typed;
        std::string password;
        std::uint64_t user;
    };
    // The exact old form wins over the full fold. The last row, typed with a full-width B and
    // "OB", becomes a full-width B and "ob" when ASCII alone is folded, which is what account 5
    // kept; folding in full would give "bob", which belongs to account 4. Distinct passwords show
    // which account answered.
    const Case cases[] = {
        {"\xc3\x84rger@example.org", "first-password", 1},
        {"\xc3\xa4rger@example.org", "first-password", 1},
        {"\xef\xbd\x81lice@example.org", "second-password", 2},
        {"alice@example.org", "third-password", 3},
        {"ALICE@example.org", "third-password", 3},
        {"\xef\xbd\x82ob@example.org", "fourth-password", 4},
        {"bob@example.org", "fourth-password", 4},  // the older account took the folded form
        {"\xef\xbc\xa2OB@example.org", "fifth-password", 5},
    };
    for (const Case& c : cases) {
        // Declared outside the macro, whose statement runs in a block of its own, so that the user
        // id can still be compared after it.
        AccessGrant grant;
        EXPECT_NO_THROW(grant = identity.login(c.typed, c.password)) << c.typed;
        EXPECT_EQ(grant.userId, c.user) << c.typed;
    }
    EXPECT_THROW(identity.registerAccount({"New", "Account", "\xc3\x84RGER@example.org", "password1"}), ApiError)
        << "the folded old address is taken";
}

TEST(Identity, OnlyTheHashOfAPasswordAndOfATokenIsStored) {
    ServicesHarness services;
    ASSERT_EQ(services.post("/social/register", account("secret@example.org", "my-secret-password")).status, 200);
    const std::string token =
        services.post("/social/login", {{"email", "secret@example.org"}, {"password", "my-secret-password"}}).body["access_token"];
    const auto user = services.store().socialUserByEmail("secret@example.org");
    ASSERT_TRUE(user);
    EXPECT_TRUE(user->passwordHash.starts_with("$argon2id$")) << user->passwordHash;
    services.reopen();  // everything on disk, the log files folded in or not
    // Searches the raw bytes of what is stored, so a password or token kept in clear is found
    // wherever it was written, not just in the column meant for it.
    for (const auto& [where, bytes] : services.storedContents()) {
        EXPECT_EQ(bytes.find("my-secret-password"), std::string::npos) << where;
        EXPECT_EQ(bytes.find(token), std::string::npos) << where;
    }
    // Looks at the entries directly inside the folder and tests one bit, reading by others; group
    // permissions are not checked.
    for (const auto& entry : std::filesystem::directory_iterator(services.folder())) {
        EXPECT_EQ(std::filesystem::status(entry.path()).permissions() & std::filesystem::perms::others_read, std::filesystem::perms::none);
    }
}

}  // namespace
}  // namespace scopa::services::testing
