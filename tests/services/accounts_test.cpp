// Accounts against a real server on loopback: the budget of failed logins
// per account, logging out, the cap on a player's tickets, what the time of
// a failed login tells, and names and addresses that pass for others.
#include <algorithm>
#include <atomic>
#include <chrono>

#include <gtest/gtest.h>

#include "loopback_server.h"
#include "services_harness.h"

namespace scopa::services::testing {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

// The server on a clock the test moves.
class AccountsTest : public LoopbackServerTest {
protected:
    // Puts both request budgets at their value-initialised state, so that the 429s asserted below
    // come from the account's own budget of failed logins.
    void start(PasswordCost cost = PasswordCost::Minimum) {
        ServicesSettings settings;
        settings.perAddress = {};
        settings.perTicket = {};
        // The server asks this for the time at each use, so a change to now_ takes effect on the
        // next request, and the moved time also survives a stop and start because the fixture owns
        // it.
        settings.clock = [this] { return now_.load(); };
        LoopbackServerTest::start(settings, cost);
    }

    // The default password is the one the tests later treat as the right one, so a sign-up without
    // a second argument pairs with logIn(email, "password1").
    HttpReply signUp(const std::string& email, const std::string& password = "password1") {
        return http_->post(base_ + "/social/register",
                           json{{"first_name", "Anna"}, {"last_name", "Bianchi"}, {"email", email}, {"password", password}}.dump());
    }
    // Takes the client explicitly so that one test can log in to the same account from two source
    // addresses.
    HttpReply logIn(const std::string& email, const std::string& password, HttpClient& from) {
        return from.post(base_ + "/social/login", json{{"email", email}, {"password", password}}.dump());
    }
    HttpReply logIn(const std::string& email, const std::string& password) { return logIn(email, password, *http_); }
    // Gives "" when the reply holds no session_ticket, so a refused login shows as an empty string
    // instead of a thrown exception; the logout test relies on that.
    std::string ticketFor(const std::string& token) {
        return http_->post(base_ + "/client/login-with-social",
                           json{{"title_id", "scopa"}, {"access_token", token}, {"create_account", true}}.dump())
            .json()
            .value("session_ticket", "");
    }
    // Serves as the probe for a ticket: 200 while it is live, 401 once it has been revoked.
    long account(const std::string& ticket) { return http_->get(base_ + "/client/account", {"X-Session-Ticket: " + ticket}).status; }

    // Atomic because the test writes it while the server's threads may be reading it through the
    // clock.
    std::atomic<UnixSeconds> now_{kMidMarch2024};
    std::unique_ptr<HttpClient> http_ = std::make_unique<HttpClient>();
};

TEST_F(AccountsTest, FiveFailedLoginsAMinuteStopEveryAddressFromGuessingMore) {
    start();
    ASSERT_EQ(signUp("anna@example.org").status, 200);
    HttpClient elsewhere("127.0.1.1");
    for (int n = 0; n < 5; ++n) EXPECT_EQ(logIn("anna@example.org", "guess" + std::to_string(n)).status, 401) << n;
    // Another address, even with the right password: the budget is the account's.
    const auto refused = logIn("anna@example.org", "password1", elsewhere);
    EXPECT_EQ(refused.status, 429);
    // The clock has not moved since the failures, so the full minute is still to wait.
    EXPECT_EQ(refused.retryAfter, "60");
    EXPECT_EQ(logIn("ANNA@example.org", "password1", elsewhere).status, 429) << "the same address in another case";
    now_ += 30;
    // 60 - 30 leaves 30: the two refused logins above did not start the minute again.
    EXPECT_EQ(logIn("anna@example.org", "password1", elsewhere).retryAfter, "30");
    // 30 + 31 puts the clock 61 s after the five failures, just past the minute.
    now_ += 31;
    EXPECT_EQ(logIn("anna@example.org", "password1", elsewhere).status, 200);
    // A right login leaves no failure behind: five more wrong ones are needed.
    for (int n = 0; n < 4; ++n) EXPECT_EQ(logIn("anna@example.org", "wrong-again").status, 401);
    EXPECT_EQ(logIn("anna@example.org", "password1").status, 200);
    EXPECT_EQ(logIn("anna@example.org", "wrong-again").status, 401);

    // An address with no account has the same budget, or a 429 would tell
    // which addresses have one.
    for (int n = 0; n < 5; ++n) EXPECT_EQ(logIn("nobody@example.org", "guess").status, 401);
    EXPECT_EQ(logIn("nobody@example.org", "guess").status, 429);
}

TEST_F(AccountsTest, LoggingOutRevokesTheAccessTokenAndTheSessionTicket) {
    start();
    ASSERT_EQ(signUp("luca@example.org").status, 200);
    const std::string token = logIn("luca@example.org", "password1").json()["access_token"];
    // The access token buys the session ticket, and the two are revoked separately: the ticket
    // goes first here, and /social/me must still accept the token afterwards.
    const std::string ticket = ticketFor(token);
    ASSERT_EQ(account(ticket), 200);

    EXPECT_EQ(http_->post(base_ + "/client/logout", "", {"X-Session-Ticket: " + ticket}).status, 200);
    EXPECT_EQ(account(ticket), 401);
    EXPECT_EQ(http_->post(base_ + "/client/logout", "", {"X-Session-Ticket: " + ticket}).status, 401);
    EXPECT_EQ(http_->post(base_ + "/client/logout", "").status, 401);

    const std::vector<std::string> bearer{"Authorization: Bearer " + token};
    ASSERT_EQ(http_->get(base_ + "/social/me", bearer).status, 200);
    EXPECT_EQ(http_->post(base_ + "/social/logout", "", bearer).status, 200);
    EXPECT_EQ(http_->get(base_ + "/social/me", bearer).status, 401);
    EXPECT_EQ(http_->post(base_ + "/social/logout", "", bearer).status, 401);
    EXPECT_EQ(ticketFor(token), "") << "a revoked token logs in no player";
    // Restarting on the same data drops whatever the server held in memory, so the 401s that
    // follow can only come from the store.
    stop();
    start();
    EXPECT_EQ(account(ticket), 401) << "revoked for good";
    EXPECT_EQ(http_->get(base_ + "/social/me", bearer).status, 401);
}

TEST_F(AccountsTest, APlayerHoldsAtMostEightLiveTicketsAndANewOneRevokesTheOldest) {
    start();
    ASSERT_EQ(signUp("sara@example.org").status, 200);
    const std::string token = logIn("sara@example.org", "password1").json()["access_token"];
    std::vector<std::string> tickets;
    // Ten tickets against a cap of eight push out numbers 0 and 1 and leave 2 to 9. The clock
    // moves a second after each one, so their ages differ and the oldest is never a tie.
    for (int n = 0; n < 10; ++n) {
        tickets.push_back(ticketFor(token));
        now_ += 1;
    }
    EXPECT_EQ(account(tickets[0]), 401);
    EXPECT_EQ(account(tickets[1]), 401);
    for (std::size_t n = 2; n < tickets.size(); ++n) EXPECT_EQ(account(tickets[n]), 200) << n;
    stop();
    start();
    EXPECT_EQ(account(tickets[1]), 401) << "the store keeps the cap, not the server's memory";
    EXPECT_EQ(account(tickets[2]), 200);
    // The store holds eight live tickets again, 2 to 9, so this eleventh one must push out number
    // 2 and leave number 3 alone.
    tickets.push_back(ticketFor(token));
    EXPECT_EQ(account(tickets[2]), 401);
    EXPECT_EQ(account(tickets[3]), 200);
}

// The median time of `tries` logins.
double medianMs(int tries, const std::function<long()>& login, long expected) {
    std::vector<double> ms;
    for (int n = 0; n < tries; ++n) {
        // steady_clock cannot be set back or forward, so a correction of the system time does not
        // distort a measurement.
        const auto start = Clock::now();
        EXPECT_EQ(login(), expected);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    // With three tries this is ms[1], the middle value, so a single stalled login does not decide
    // the result. `tries` must be at least 1, or there is no element to read.
    return ms[ms.size() / 2];
}

TEST_F(AccountsTest, AWrongPasswordTakesAsLongAsAnUnknownAddressWhateverTheCostOfTheStoredHash) {
    // The account's hash is stored at the minimum cost and the server then restarts at a higher
    // one. Checking only the stored hash would then be much quicker than the work done for an
    // unknown address, and the time would tell which addresses have an account.
    start(PasswordCost::Minimum);  // a load test's cheap hash
    ASSERT_EQ(signUp("cheap@example.org").status, 200);
    stop();
    start(PasswordCost::Interactive);
    // A new address for each try keeps every one of them far from its five failures; the three
    // wrong passwords for the real account also stay below five, so no 429 is timed by mistake.
    int unknown = 0;
    const double wrongPassword = medianMs(3, [&] { return logIn("cheap@example.org", "wrong-password").status; }, 401);
    const double noAccount = medianMs(3, [&] { return logIn("nobody" + std::to_string(++unknown) + "@example.org", "password1").status; }, 401);
    // The two bounds allow a factor of two either way for noise: if an unknown address takes 60
    // ms, a wrong password must take more than 30 and less than 120.
    EXPECT_GT(wrongPassword, noAccount / 2) << "a wrong password " << wrongPassword << " ms, no account " << noAccount << " ms";
    EXPECT_LT(wrongPassword, noAccount * 2) << "a wrong password " << wrongPassword << " ms, no account " << noAccount << " ms";

    // The right password upgrades the hash to the cost the server runs at.
    ASSERT_EQ(logIn("cheap@example.org", "password1").status, 200);
    stop();
    // The store is read directly, after the server has stopped, because no reply shows which cost
    // a hash has.
    const auto user = backend_.openStore(folder_.path() / "data")->socialUserByEmail("cheap@example.org");
    ASSERT_TRUE(user);
    EXPECT_FALSE(passwordNeedsRehash(user->passwordHash, PasswordCost::Interactive)) << user->passwordHash;
}

TEST_F(AccountsTest, NamesThatShowSomethingElseAreRefusedAndAFullWidthAddressIsTheSameAccount) {
    start();
    ASSERT_EQ(signUp("alice@example.org").status, 200);
    EXPECT_EQ(signUp("\xef\xbd\x81lice@example.org").status, 409) << "a full-width a is the same address";
    // The full-width letter and the capitals are folded together here, and the login still reaches
    // the account signed up as plain alice.
    const auto token = logIn("\xef\xbd\x81LICE@example.org", "password1");
    ASSERT_EQ(token.status, 200);
    const std::string ticket = ticketFor(token.json()["access_token"]);
    const std::vector<std::string> asPlayer{"X-Session-Ticket: " + ticket};
    const auto name = [&](const std::string& text) {
        return http_->post(base_ + "/client/display-name", json{{"display_name", text}}.dump(), asPlayer);
    };
    // The literal is split because a \x escape swallows every hex digit after it: without the
    // break, the e of "ecilA" would join \xae.
    EXPECT_EQ(name("Alice \xe2\x80\xae" "ecilA").status, 400);  // a right-to-left override
    EXPECT_EQ(name("Al\xe2\x80\x8bice").status, 400);             // a zero-width space
    EXPECT_EQ(name("Ali\xcc\x81\xcc\x81\xcc\x81" "ce").status, 400);  // three accents on one letter
    // One accent is allowed where three were refused. The i and the combining accent, bytes 69 cc
    // 81, come back as the single letter c3 ad.
    const auto kept = name("Ali\xcc\x81" "ce B");
    ASSERT_EQ(kept.status, 200);
    EXPECT_EQ(kept.json()["display_name"], "Al\xc3\xad" "ce B") << "kept in NFC";
    EXPECT_EQ(http_->get(base_ + "/client/account", asPlayer).json()["display_name"], "Al\xc3\xad" "ce B");
}

}  // namespace
}  // namespace scopa::services::testing
