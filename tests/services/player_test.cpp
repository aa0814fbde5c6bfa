/*
 * These tests drive the services in process: the harness turns a path, a JSON body and a session
 * ticket into a request for the API object, and the tests check the status and JSON that come
 * back. Each test builds its own harness and so starts on fresh data at a fixed time. A player has
 * to exist before the /client calls can be made, and the ticket from its login goes along with
 * them. Time passes only when a test moves the harness's clock, and reopen() rebuilds the services
 * on the same data, so what holds after it was stored rather than remembered.
 */
#include <gtest/gtest.h>

#include "services_harness.h"

namespace scopa::services::testing {
namespace {

using nlohmann::json;

// Goes only as far as the social account, so that the caller can make the first login at the
// services itself; newPlayer() would already have created the player. The statuses are not checked
// here: without a token in the answer, the conversion of a null to a string throws and ends the
// test.
std::string tokenFor(ServicesHarness& services, const std::string& email) {
    services.post("/social/register", {{"first_name", "Anna"}, {"last_name", "Bianchi"}, {"email", email}, {"password", "password1"}});
    return services.post("/social/login", {{"email", email}, {"password", "password1"}}).body["access_token"];
}

TEST(PlayerLogin, TheFirstLoginMakesThePlayerAndLaterOnesFindIt) {
    ServicesHarness services;
    const std::string token = tokenFor(services, "anna@example.org");
    // The same request is sent twice with create_account still true: the flag allows a player to
    // be made, and does not make a second one for a known account.
    const json request{{"title_id", "scopa"}, {"access_token", token}, {"create_account", true}, {"want_profile", true}};
    const auto first = services.post("/client/login-with-social", request);
    ASSERT_EQ(first.status, 200);
    EXPECT_TRUE(first.body["newly_created"]);
    // The profile is there because want_profile asked for it, but its name stays null until the
    // post below sets one.
    EXPECT_TRUE(first.body["profile"]["display_name"].is_null());
    const std::string playerId = first.body["player_id"];
    EXPECT_EQ(playerId.size(), 16u);

    ASSERT_EQ(services.post("/client/display-name", {{"display_name", "Anna B"}}, first.body["session_ticket"]).status, 200);
    const auto second = services.post("/client/login-with-social", request);
    ASSERT_EQ(second.status, 200);
    EXPECT_FALSE(second.body["newly_created"]);
    EXPECT_EQ(second.body["player_id"], playerId);
    EXPECT_EQ(second.body["profile"]["display_name"], "Anna B");
    // The player stays the same while the ticket is new with each login, so a ticket cannot serve
    // as a player's identity.
    EXPECT_NE(second.body["session_ticket"], first.body["session_ticket"]);
}

TEST(PlayerLogin, AWrongTitleABadTokenOrNoAccountToFindIsRefused) {
    ServicesHarness services;
    const std::string token = tokenFor(services, "anna@example.org");
    // Each of the three requests departs from a good one in a single field, so each status belongs
    // to that field: 400 for the title, 401 for the token, 404 for an account with no player yet.
    // The 404 holds only because no earlier request in this test made the player.
    EXPECT_EQ(services.post("/client/login-with-social", {{"title_id", "other"}, {"access_token", token}, {"create_account", true}}).status,
              400);
    EXPECT_EQ(services.post("/client/login-with-social", {{"title_id", "scopa"}, {"access_token", "forged"}, {"create_account", true}}).status,
              401);
    EXPECT_EQ(services.post("/client/login-with-social", {{"title_id", "scopa"}, {"access_token", token}, {"create_account", false}}).status,
              404);
    // Asked of the player services directly, as no ticket exists here to ask with.
    EXPECT_EQ(services.players().playerCount(), 0u) << "a refused login makes no player";
}

TEST(PlayerLogin, TicketsOutliveARestartAndExpire) {
    ServicesHarness services;
    const std::string ticket = services.newPlayer("Mario");
    // The harness's clock is not reset by this, so the ticket goes on ageing from the moment it
    // was issued.
    services.reopen();
    EXPECT_EQ(services.get("/client/account", {}, ticket).status, 200);
    // A ticket lives 86,400 seconds. At an age of 86,399 it still passes, and one second later it
    // is refused, so the end is exclusive. The uses in between do not prolong it.
    services.now += 24 * 3600 - 1;
    EXPECT_EQ(services.get("/client/account", {}, ticket).status, 200);
    services.now += 1;
    EXPECT_EQ(services.get("/client/account", {}, ticket).status, 401);
    for (const std::string& bad : std::vector<std::string>{"", "x", std::string(43, 'A')}) EXPECT_EQ(services.get("/client/account", {}, bad).status, 401);
}

TEST(PlayerProfile, DisplayNamesHaveThreeToTwentyFiveCharactersAndNothingThatMisleads) {
    ServicesHarness services;
    const std::string ticket = services.newPlayer("Mario");
    struct Case {
        std::string name;
        int status;
        std::string kept = "";  // when not the name as sent
    };
    const std::string decomposedE = "e\xcc\x80";  // e and a combining grave: one character kept as "è"
    std::string twentyFiveDecomposed;
    std::string twentyFiveComposed;
    // After 25 rounds the decomposed string has 50 code points in 75 bytes and the composed one 25
    // code points in 50 bytes. Both are the same text to a reader, and the limit counts the
    // composed form.
    for (int n = 0; n < 25; ++n) {
        twentyFiveDecomposed += decomposedE;
        twentyFiveComposed += "\xc3\xa8";
    }
    // The cases run in order on one player, so each accepted name replaces the one before. When
    // adding a case, mind that a \x escape swallows as many hex digits as follow it: a letter from
    // a to f right after one would become part of the byte, and the literal must then be split.
    const Case cases[] = {
        {"ab", 400},
        {"abc", 200},
        {std::string(25, 'x'), 200},
        {std::string(26, 'x'), 400},
        {"Mario\tR", 400},
        {"Mario\x7fR", 400},
        {"Mario \xc2\x85R", 400},  // C1 next line
        {"Mario \xe2\x80\xaeR oiraM", 400},  // a right-to-left override
        {"Mario \xe2\x81\xa7R\xe2\x81\xa9", 400},  // a right-to-left isolate
        {"Ma\xe2\x80\x8brio", 400},  // a zero-width space
        {"Ma\xe2\x80\x8drio", 400},  // a zero-width joiner
        {"\xef\xbb\xbfMario", 400},  // a byte order mark
        {"Ma\xc2\xadrio", 400},  // a soft hyphen
        {"Ze\xcc\x81\xcc\x81\xcc\x81ro", 400},  // three accents on one letter
        {"Vie\xcc\xa3\xcc\x82t Nam", 200, "Vi\xe1\xbb\x87t Nam"},  // two, kept composed
        {"Nicolo" + decomposedE.substr(1) + " R", 200, "Nicol\xc3\xb2 R"},
        {twentyFiveDecomposed, 200, twentyFiveComposed},  // 50 code points as sent, 25 as kept
        {"Niccolò " + std::string(15, 'x') + "è", 200},  // 25 characters in 27 bytes
    };
    // Lives outside the loop because the check after it needs the last accepted name.
    std::string kept;
    for (const Case& c : cases) {
        const auto answer = services.post("/client/display-name", {{"display_name", c.name}}, ticket);
        EXPECT_EQ(answer.status, c.status) << c.name;
        if (c.status != 200) continue;
        kept = c.kept.empty() ? c.name : c.kept;
        EXPECT_EQ(answer.body["display_name"], kept);
        // Read back through another call, so that the stored name is checked and not just the echo
        // in the answer.
        EXPECT_EQ(services.get("/client/account", {}, ticket).body["display_name"], kept);
    }
    // Not UTF-8, and an overlong form: written by hand, as no JSON writer would.
    for (const std::string bytes : {"Mario \xff", "Mario \xc0\xaf"}) {
        // Sent through call() with a ready body, since post() would dump a json value, and dump()
        // throws on bytes that are not UTF-8.
        EXPECT_EQ(services.call("POST", "/client/display-name", "{\"display_name\":\"" + bytes + "\"}", {}, ticket).status, 400);
    }
    EXPECT_EQ(services.get("/client/account", {}, ticket).body["display_name"], kept) << "a refused name changes nothing";
    // The type is checked as well: a number is refused, not turned into the text "12".
    EXPECT_EQ(services.post("/client/display-name", {{"display_name", 12}}, ticket).status, 400);
}

TEST(PlayerProfile, TheAvatarAddressIsOnlyThePlayersOwnPictureWrittenOutAgainstThePublicBase) {
    ServicesHarness services;
    const std::string ticket = services.newPlayer("Mario");
    const std::string other = services.newPlayer("Anna");
    // The reader is the first player whoever is asked about; the argument only picks whose player
    // id goes into the query.
    const auto profileOf = [&](const std::string& whose) {
        return services.get("/client/profile", {{"player_id", services.playerIdOf(whose)}}, ticket).body;
    };
    const auto userIdOf = [&](const std::string& whose) { return services.userIdOf(whose); };
    const std::string mine = std::string(kHarnessPublicUrl) + "/social/" + userIdOf(ticket) + "/picture";
    // Well formed and on the right base, so only the user id in it can be the reason for its
    // refusal.
    const std::string theirs = std::string(kHarnessPublicUrl) + "/social/" + userIdOf(other) + "/picture?type=large";
    for (const std::string& url : std::vector<std::string>{
             "http://169.254.169.254/latest/meta-data/", "http://127.0.0.1:22/", "\"><img src=x onerror=alert(1)>",
             "javascript:alert(1)", "file:///etc/passwd", theirs, mine + "?type=huge", mine + "?type=large&x=1", mine + "/../../x",
             "http://elsewhere.example/social/" + userIdOf(ticket) + "/picture?type=large", "https://" + std::string(600, 'a')}) {
        EXPECT_EQ(services.post("/client/avatar-url", {{"url", url}}, ticket).status, 400) << url;
    }
    // A player without a picture has an empty string here, not null as with a missing display
    // name.
    EXPECT_EQ(profileOf(ticket)["avatar_url"], "") << "a refused address sets nothing";

    struct Case {
        std::string url;
        std::string writtenOut;
    };
    // What comes back is built anew, not echoed: a missing type becomes normal, and a scheme and
    // host in capitals come back as the public base is written. The last case leaves type=small
    // stored, which the check after the reopen relies on.
    const Case accepted[] = {
        {mine + "?type=large", mine + "?type=large"},
        {mine, mine + "?type=normal"},
        {"HTTP://SERVICES.TEST:7451" + mine.substr(std::string(kHarnessPublicUrl).size()) + "?type=small", mine + "?type=small"},
    };
    for (const Case& c : accepted) {
        ASSERT_EQ(services.post("/client/avatar-url", {{"url", c.url}}, ticket).status, 200) << c.url;
        EXPECT_EQ(profileOf(ticket)["avatar_url"], c.writtenOut);
    }

    // Kept as a reference to the picture, not as the address: at another
    // public address the same picture is written out there.
    ServicesSettings moved = ServicesHarness::fastSettings();
    // Only the base changes between the two runs, path prefix included, so the expected address
    // keeps the user id and the size and swaps what stands before /social.
    moved.publicUrl = "https://scopa.example/services";
    services.reopen(moved);
    EXPECT_EQ(profileOf(ticket)["avatar_url"], "https://scopa.example/services/social/" + userIdOf(ticket) + "/picture?type=small");
    // An id of the right form that belongs to nobody is 404, while text that cannot be an id is
    // 400.
    EXPECT_EQ(services.get("/client/profile", {{"player_id", "0000000000000000"}}, ticket).status, 404);
    EXPECT_EQ(services.get("/client/profile", {{"player_id", "not-an-id"}}, ticket).status, 400);
}

TEST(PlayerStatistics, TotalScoreAddsEachPostAndOtherStatisticsKeepTheLastValue) {
    ServicesSettings settings = ServicesHarness::fastSettings();
    // Adds to the statistics that the settings start with; total_score is among those and needs no
    // declaration here. The two numbers are the lowest and highest value a post may carry.
    settings.statistics.push_back({"best_time", DeclaredStatistic::Kind::Last, 0, 86'400});
    ServicesHarness services(settings);
    const std::string ticket = services.newPlayer("Mario");
    const auto postOne = [&](const std::string& name, json value) {
        return services.post("/client/statistics", {{"statistics", {{{"name", name}, {"value", value}}}}}, ticket).status;
    };
    EXPECT_EQ(postOne("total_score", 700), 200);
    // The scores add up to 700 + 200 = 900. For best_time the later 80 replaces 90 because it came
    // last; no comparison of the two is implied by the kind.
    EXPECT_EQ(postOne("total_score", 200), 200);
    EXPECT_EQ(postOne("best_time", 90), 200);
    EXPECT_EQ(postOne("best_time", 80), 200);
    const auto all = services.get("/client/statistics", {}, ticket);
    // Arrays compare in order, so this also fixes best_time before total_score although it was
    // posted later. The parentheses around the json are needed: braces do not keep a macro from
    // splitting its arguments at commas.
    EXPECT_EQ(all.body["statistics"], (json{{{"name", "best_time"}, {"value", 80}}, {{"name", "total_score"}, {"value", 900}}}));
    const auto named = services.get("/client/statistics", {{"names", "total_score,high_score"}}, ticket);
    EXPECT_EQ(named.body["statistics"], (json{{{"name", "total_score"}, {"value", 900}}})) << "a statistic with no value is left out";
    // Asking for a name that is not declared gives an empty list, not an error, unlike posting
    // one.
    EXPECT_EQ(services.get("/client/statistics", {{"names", "Classifica"}}, ticket).body["statistics"], json::array());
}

TEST(PlayerStatistics, ABadPostIsRefusedWholeAndStoresNothing) {
    ServicesSettings settings = ServicesHarness::fastSettings();
    settings.statistics.push_back({"best_time", DeclaredStatistic::Kind::Last, 0, 86'400});
    ServicesHarness services(settings);
    const std::string ticket = services.newPlayer("Mario");
    // This entry is valid and stands first in the mixed posts below. If entries were stored as
    // they are read, it would be left behind by a post refused for a later one.
    const json good{{"name", "best_time"}, {"value", 100}};
    const json total{{"name", "total_score"}, {"value", 100}};
    const json refused[] = {
        {{"statistics", {good, {{"name", "total_score"}, {"value", -100}}}}},
        {{"statistics", {good, {{"name", "total_score"}, {"value", kMostPointsOfOneGame + 1}}}}},
        {{"statistics", {good, {{"name", "total_score"}, {"value", 7.5}}}}},
        {{"statistics", {good, {{"name", "total_score"}, {"value", "700"}}}}},
        {{"statistics", {good, {{"name", "bad name!"}, {"value", 1}}}}},
        {{"statistics", {good, {{"name", "best_time"}, {"value", 86'401}}}}},
        {{"statistics", {good, {{"name", "best_time"}, {"value", -1}}}}},
        {{"statistics", {good, {{"name", "high_score"}, {"value", 5}}}}},  // not declared
        {{"statistics", {good, total, total}}},                             // one statistic twice
        {{"statistics", {good, good}}},
        {{"statistics", json::array()}},
        {{"statistics", json(11, good)}},
        {{"statistics", good}},
        json::object(),
    };
    // The bodies cover values out of range, wrong types, bad or undeclared names, repeats, an
    // empty list, a list of eleven and a list that is missing or not a list. All give the same
    // 400.
    for (const json& body : refused) EXPECT_EQ(services.post("/client/statistics", body, ticket).status, 400) << body.dump();
    EXPECT_EQ(services.get("/client/statistics", {}, ticket).body["statistics"], json::array());
    // The counterpart: the same good entry with a total_score of exactly the maximum passes, so
    // that limit is inclusive and the refusals above were not due to the good entry.
    EXPECT_EQ(services.post("/client/statistics", {{"statistics", {{{"name", "total_score"}, {"value", kMostPointsOfOneGame}}, good}}}, ticket)
                  .status,
              200);
}

TEST(PlayerStatistics, OnlyDeclaredStatisticsAreKeptAndAStatisticNoLongerDeclaredIsKeptAside) {
    ServicesSettings settings = ServicesHarness::fastSettings();
    // The harness takes its own copy of these settings, so they can be used again below to bring
    // the declaration back.
    settings.statistics.push_back({"Classifica", DeclaredStatistic::Kind::Last, 0, 1'000'000});
    ServicesHarness services(settings);
    const std::string ticket = services.newPlayer("Mario");
    const auto postOne = [&](const std::string& name, int value) {
        return services.post("/client/statistics", {{"statistics", {{{"name", name}, {"value", value}}}}}, ticket).status;
    };
    // The abuse that filled a server's statistics: made-up names, refused.
    for (int n = 0; n < 26; ++n) EXPECT_EQ(postOne("made_up_" + std::to_string(n), 1), 400);
    EXPECT_EQ(postOne("Classifica", 40), 200);
    EXPECT_EQ(postOne("total_score", 700), 200);
    // The leaderboard of an undeclared name is empty rather than an error.
    EXPECT_EQ(services.get("/client/leaderboard", {{"statistic", "made_up_1"}}, ticket).body["entries"], json::array());

    // Declared no more: neither served nor posted, but not forgotten.
    services.reopen(ServicesHarness::fastSettings());
    EXPECT_EQ(postOne("Classifica", 50), 400);
    EXPECT_EQ(services.get("/client/statistics", {}, ticket).body["statistics"], (json{{{"name", "total_score"}, {"value", 700}}}));
    // Declared again, the value is still 40: it outlasted the run without the declaration, and the
    // refused 50 did not touch it.
    services.reopen(settings);
    EXPECT_EQ(services.get("/client/statistics", {{"names", "Classifica"}}, ticket).body["statistics"],
              (json{{{"name", "Classifica"}, {"value", 40}}}));
}

TEST(Budgets, AFloodIsAnswered429WithRetryAfterPerTicketAndPerAddress) {
    ServicesSettings settings = ServicesHarness::fastSettings();
    // The first number is the refill per second and the second the number of requests that can be
    // made at once, so here a ticket gets 5 and an address 30.
    settings.perTicket = {0.001, 5.0};  // too slow to refill during the test
    settings.perAddress = {0.001, 30.0};
    ServicesHarness services(settings);
    // Those three carry no ticket, so the ticket's own budget is still full afterwards.
    const std::string ticket = services.newPlayer("Mario");  // 3 requests from the address
    int accepted = 0;
    ServicesHarness::Answer refused;
    for (int n = 0; n < 10; ++n) {
        const auto answer = services.get("/client/account", {}, ticket);
        if (answer.status == 200) {
            ++accepted;
        } else {
            refused = answer;
        }
    }
    EXPECT_EQ(accepted, 5);
    EXPECT_EQ(refused.status, 429);
    EXPECT_EQ(refused.body["code"], 429);
    EXPECT_GE(refused.retryAfter, 1);

    // The same address runs out too, whatever it asks, with or without a ticket.
    int fromAddress = 13;
    while (services.get("/champions").status == 200) ++fromAddress;
    // The count began at 13, the 3 requests of the sign-up and the 10 of the loop: the five
    // refused for the ticket were charged to the address too. That leaves 17 for /champions before
    // the address runs out.
    EXPECT_EQ(fromAddress, 30);
    EXPECT_EQ(services.call("GET", "/champions", "", {}, "", "", "10.1.2.3").status, 200) << "another address has its own budget";
}

}  // namespace
}  // namespace scopa::services::testing
