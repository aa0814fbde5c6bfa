// The ad service: banners by width, interstitials, rewarded videos whose
// impressions complete once and never before the video could have ended,
// the declared consent, and the ads' and promotion's files with byte ranges.

#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "ads_api.h"
#include "api_error.h"
#include "api.h"
#include "engine/scratch_folder.h"
#include "loopback_server.h"
#include "services_harness.h"
#include "sqlite_consent_store.h"
#include "support/raw_http_client.h"

namespace scopa::services::testing {
namespace {

using nlohmann::json;

// The stream is a temporary that closes at the end of its statement, so the bytes are on disk
// before the caller goes on to load them.
void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// A small catalogue: two creatives of the narrow banner, one wide one, an
// interstitial and a rewarded video of 5 s; a promotion folder with a
// table and a video.
class AdsFixture : public ::testing::Test {
protected:
    AdsFixture() {
        // The media files are written before start(), because loading the catalogue refuses a
        // manifest that names a file which is not there.
        const auto ads = folder.path() / "ads";
        for (const char* file : {"a-320.png", "b-320.png", "a-728.png", "inter.png"}) writeFile(ads / file, std::string("png:") + file);
        // Ten bytes, each equal to its own offset, so the result of a range can be read straight
        // off: bytes 2 to 4 are "234".
        writeFile(ads / "video.mp4", "0123456789");
        writeFile(ads / "ads.json", json{{"banners", {{{"file", "a-320.png"}, {"width", 320}, {"height", 50}, {"name", "A"}},
                                                      {{"file", "b-320.png"}, {"width", 320}, {"height", 50}, {"name", "B"}},
                                                      {{"file", "a-728.png"}, {"width", 728}, {"height", 90}, {"name", "A"}}}},
                                         {"interstitials", {{{"file", "inter.png"}, {"width", 1280}, {"height", 720}, {"min_seconds", 3}, {"name", "A"}}}},
                                         {"rewarded", {{{"file", "video.mp4"}, {"seconds", 5.0}, {"name", "A"}}}}}
                                            .dump());
        writeFile(folder.path() / "promo" / "videos" / "clip.mp4", "abcdefghij");
        writeFile(folder.path() / "promo" / "Quorvix.json", "\"1|2\"");
        start();
    }

    // Also serves as a restart in the middle of a test: the service is new and remembers no
    // impressions, while the consent store, the files and the clock stay.
    void start() {
        // The API was built on a reference to the service, so it has to go before the service it
        // refers to is replaced.
        api.reset();
        // The lambda reads nowMs at each call, so a test ages an impression by adding to the
        // field.
        service = std::make_unique<AdService>(AdCatalogue::load(folder.path() / "ads"), consents, [this] { return nowMs; });
        api = std::make_unique<AdsApi>(*service, ServedFiles(folder.path() / "ads"), ServedFiles(folder.path() / "promo"));
        api->setPublicUrl("http://ads.test");
    }

    struct Answer {
        int status = 0;
        json body;
        std::string raw;
        ApiResponse response;
    };
    // As the services answer: a refusal becomes its JSON error.
    Answer call(const std::string& method, const std::string& path, const std::string& body = "",
                std::map<std::string, std::string> query = {}, const std::string& range = "") {
        // Filled by position, so the values must keep the order of ApiRequest's fields, with the
        // range last.
        ApiRequest request{method, path, std::move(query), "", "", body, "127.0.0.1", range};
        Answer answer;
        try {
            answer.response = api->handle(request);
        } catch (const scopa::services::ApiError& error) {
            // Only ApiError becomes an answer; an exception of another type leaves call() and
            // fails the test.
            answer.response.status = error.status();
            answer.response.retryAfterSeconds = error.retryAfterSeconds();
            answer.response.body = Api::errorBody(error.status(), error.what());
        }
        answer.status = answer.response.status;
        answer.raw = answer.response.body;
        // Parsing with exceptions switched off gives a discarded value for a body that is not
        // JSON, such as a media file. Tests of files therefore compare raw and not body.
        answer.body = json::parse(answer.raw, nullptr, false);
        return answer;
    }
    Answer complete(const std::string& impression) {
        return call("POST", "/ads/rewarded/complete", json{{"impression", impression}}.dump());
    }
    // Compares names exactly, case included, and gives "" for a field that is absent; the range
    // test uses that to check that a whole file carries no Content-Range.
    static std::string header(const ApiResponse& response, const std::string& name) {
        for (const auto& [key, value] : response.headers) {
            if (key == name) return value;
        }
        return "";
    }

    // The order of these members matters, since they are destroyed from the last to the first: the
    // API goes before the service it refers to, the service before the consent store, and the
    // store before the folder that holds its database.
    engine::testing::ScratchFolder folder;
    SqliteConsentStore consents{folder.path() / "ads.sqlite"};
    // A whole number of seconds in milliseconds; the consent test divides it by 1000 to get the
    // time of a declaration.
    std::int64_t nowMs = 1'710'504'000'000;
    std::unique_ptr<AdService> service;
    std::unique_ptr<AdsApi> api;
};

TEST_F(AdsFixture, ABannerIsTheWidestThatFitsAndItsCreativesTakeTurns) {
    const Answer wide = call("GET", "/ads/banner", "", {{"width", "1280"}});
    ASSERT_EQ(wide.status, 200) << wide.raw;
    EXPECT_EQ(wide.body["picture"], "http://ads.test/ads/media/a-728.png");
    EXPECT_EQ(wide.body["width"], 728);
    EXPECT_EQ(wide.body["height"], 90);
    EXPECT_EQ(wide.body["impression"].get<std::string>().size(), 32u);
    // 727 is one pixel too narrow for the 728 banner, so this request and the next, at 400, both
    // fall to the 320 ones. There are two of those, and taking turns means that two requests in a
    // row get different pictures.
    const Answer first = call("GET", "/ads/banner", "", {{"width", "727"}});
    const Answer second = call("GET", "/ads/banner", "", {{"width", "400"}});
    EXPECT_NE(first.body["picture"], second.body["picture"]);
    EXPECT_NE(first.body["impression"], second.body["impression"]);
    // 319 is a valid width that no banner fits, hence 404 and not the 400 given for a malformed
    // one.
    EXPECT_EQ(call("GET", "/ads/banner", "", {{"width", "319"}}).status, 404);
}

TEST_F(AdsFixture, ABannerWidthThatIsNoNumberOfPixelsIsRefused) {
    // Zero, a sign, letters, a fraction and too large a number are all refused before a banner is
    // looked for.
    for (const char* width : {"", "0", "-5", "wide", "12.5", "10001"}) {
        EXPECT_EQ(call("GET", "/ads/banner", "", {{"width", width}}).status, 400) << width;
    }
    // A missing width is refused just as an empty one is.
    EXPECT_EQ(call("GET", "/ads/banner").status, 400);
}

TEST_F(AdsFixture, AnInterstitialSaysHowLongItStaysBeforeItMayClose) {
    const Answer answer = call("GET", "/ads/interstitial");
    ASSERT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body["picture"], "http://ads.test/ads/media/inter.png");
    // The client is told the minimum from the manifest entry, which is 3 in this catalogue.
    EXPECT_EQ(answer.body["min_seconds"], 3);
}

TEST_F(AdsFixture, ARewardedVideoCompletesOnceAndNotBeforeItsLengthHasPassed) {
    const Answer served = call("GET", "/ads/rewarded");
    ASSERT_EQ(served.status, 200);
    EXPECT_EQ(served.body["video"], "http://ads.test/ads/media/video.mp4");
    EXPECT_EQ(served.body["seconds"], 5.0);
    const std::string impression = served.body["impression"];

    // The video lasts 5 s, so 4999 ms is one millisecond short.
    nowMs += 4999;
    const Answer early = complete(impression);
    EXPECT_EQ(early.status, 409) << early.raw;
    // The millisecond still to wait is rounded up to a whole second; rounded down it would be 0
    // and invite the client to try again at once.
    EXPECT_EQ(early.response.retryAfterSeconds, 1);

    // Exactly 5000 ms is enough, and the early attempt did not use the impression up.
    nowMs += 1;
    const Answer done = complete(impression);
    ASSERT_EQ(done.status, 200) << done.raw;
    EXPECT_EQ(done.body["impression"], impression);
    EXPECT_EQ(done.body["receipt"].get<std::string>().size(), 32u);
    EXPECT_EQ(done.body["completed_at"], nowMs);

    const Answer again = complete(impression);
    EXPECT_EQ(again.status, 409);
    // An early completion and a repeated one share status 409, so the text is what tells them
    // apart.
    EXPECT_NE(again.raw.find("completed already"), std::string::npos);
}

TEST_F(AdsFixture, ImpressionsTheServiceDidNotServeOrHasForgottenNeverComplete) {
    // A well-formed id that was not served is unknown, 404, whereas the malformed ids at the end
    // of this test get 400.
    EXPECT_EQ(complete("0123456789abcdef0123456789abcdef").status, 404);
    // A banner's impression is no rewarded video.
    EXPECT_EQ(complete(call("GET", "/ads/banner", "", {{"width", "320"}}).body["impression"]).status, 404);
    const std::string old = call("GET", "/ads/rewarded").body["impression"];
    // An impression whose age equals the lifetime is already forgotten: the limit itself is
    // outside the lifetime.
    nowMs += AdService::kImpressionLifetimeMs;
    EXPECT_EQ(complete(old).status, 404);
    // A restarted server remembers none.
    const std::string before = call("GET", "/ads/rewarded").body["impression"];
    start();
    // Ten seconds are more than the 5 s video needs, so the answer cannot be the 409 for
    // completing too early.
    nowMs += 10'000;
    EXPECT_EQ(complete(before).status, 404);
    // An impression must be a string in the form the service hands out: a number, a short text and
    // capital hex digits are refused as bad requests.
    for (const char* body : {"{}", "[]", R"({"impression":7})", R"({"impression":"ABCDEF0123456789ABCDEF0123456789"})",
                             R"({"impression":"short"})"}) {
        EXPECT_EQ(call("POST", "/ads/rewarded/complete", body).status, 400) << body;
    }
}

TEST_F(AdsFixture, TheDeclaredConsentIsStoredAndTheLastDeclarationStands) {
    const std::string id = "00112233445566778899aabbccddeeff";
    EXPECT_EQ(call("POST", "/ads/consent", json{{"install_id", id}, {"personalised", true}}.dump()).status, 200);
    ASSERT_TRUE(consents.consentOf(id));
    EXPECT_TRUE(consents.consentOf(id)->personalised);
    // The service's clock runs in milliseconds, but a declaration is kept in whole seconds.
    EXPECT_EQ(consents.consentOf(id)->declaredAt, nowMs / 1000);
    // A second declaration for the same install id replaces the first, so withdrawing consent
    // takes effect and is not kept beside the old yes.
    EXPECT_EQ(call("POST", "/ads/consent", json{{"install_id", id}, {"personalised", false}}.dump()).status, 200);
    EXPECT_FALSE(consents.consentOf(id)->personalised);
    // The choice has to be present and a real JSON boolean; the string "yes" is not taken as
    // consent.
    for (const json& body : {json{{"install_id", id}}, json{{"install_id", "nope"}, {"personalised", true}},
                             json{{"install_id", id}, {"personalised", "yes"}}}) {
        EXPECT_EQ(call("POST", "/ads/consent", body.dump()).status, 400) << body;
    }
}

TEST_F(AdsFixture, FilesAreServedWholeOrByTheRangeAsked) {
    struct Case {
        std::string range;
        int status;
        std::string body;
        std::string contentRange;
    };
    // Both ends of a range count, so 2-4 is three bytes. For ten bytes, -3 means the last three, 7
    // to 9; 8-100 is cut to 8-9; and 10- starts one past the last offset, 9, so nothing can be
    // served and only the size is reported.
    for (const Case& c : {Case{"", 200, "0123456789", ""}, Case{"bytes=2-4", 206, "234", "bytes 2-4/10"},
                          Case{"bytes=7-", 206, "789", "bytes 7-9/10"}, Case{"bytes=-3", 206, "789", "bytes 7-9/10"},
                          Case{"bytes=8-100", 206, "89", "bytes 8-9/10"}, Case{"bytes=10-", 416, "", "bytes */10"},
                          // Several ranges, another unit, nonsense: the whole file.
                          Case{"bytes=0-1,4-5", 200, "0123456789", ""}, Case{"items=0-1", 200, "0123456789", ""},
                          Case{"bytes=5-2", 200, "0123456789", ""}}) {
        const Answer answer = call("GET", "/ads/media/video.mp4", "", {}, c.range);
        EXPECT_EQ(answer.status, c.status) << c.range;
        // The body of a 416 is an error text and not part of the file, so it is left out of the
        // comparison.
        if (c.status != 416) {
            EXPECT_EQ(answer.raw, c.body) << c.range;
        }
        EXPECT_EQ(header(answer.response, "Content-Range"), c.contentRange) << c.range;
        // Sent with every one of these answers, the whole file and the 416 included, so a client
        // learns that it may ask for parts.
        EXPECT_EQ(header(answer.response, "Accept-Ranges"), "bytes");
    }
    const Answer table = call("GET", "/promo/Quorvix.json");
    EXPECT_EQ(table.status, 200);
    EXPECT_EQ(table.response.contentType, "application/json");
    EXPECT_EQ(call("GET", "/promo/videos/clip.mp4", "", {}, "bytes=0-2").raw, "abc");
}

TEST_F(AdsFixture, NoNameReachesOutsideItsFolder) {
    // The link has an ordinary name inside the folder but leads out of it, so looking at the text
    // of the path is not enough to refuse it.
    std::filesystem::create_symlink("/etc/passwd", folder.path() / "promo" / "link.csv");
    writeFile(folder.path() / "promo" / ".hidden", "secret");
    // A path with .. is refused even where it would end inside the folder, as
    // videos/../Quorvix.json does. Hidden files, folders, an empty name and an escaped .. get the
    // same 404, so the answer does not tell whether something is there.
    for (const char* path : {"/promo/../ads/ads.json", "/promo/videos/../Quorvix.json", "/promo/.hidden", "/promo/link.csv",
                             "/promo/", "/promo//Quorvix.json", "/promo/videos", "/ads/media/../ads.sqlite",
                             "/ads/media/%2e%2e/x", "/promo/a/b/c/d.mp4"}) {
        EXPECT_EQ(call("GET", path).status, 404) << path;
    }
    EXPECT_EQ(call("POST", "/promo/Quorvix.json").status, 404);
    EXPECT_EQ(call("GET", "/ads/unknown").status, 404);
}

TEST(AdCatalogue, AManifestThatDoesNotHoldIsRefusedNamingTheEntry) {
    engine::testing::ScratchFolder folder;
    writeFile(folder.path() / "pic.png", "x");
    const json good = {{"banners", {{{"file", "pic.png"}, {"width", 320}, {"height", 50}, {"name", "A"}}}},
                       {"interstitials", {{{"file", "pic.png"}, {"width", 10}, {"height", 10}, {"min_seconds", 3}, {"name", "A"}}}},
                       {"rewarded", {{{"file", "pic.png"}, {"seconds", 5}, {"name", "A"}}}}};
    writeFile(folder.path() / "ads.json", good.dump());
    // The unchanged manifest must load first; otherwise the refusals below could have a cause
    // other than the one value each case changes.
    EXPECT_NO_THROW(AdCatalogue::load(folder.path()));
    struct Case {
        const char* pointer;
        json value;
        const char* said;
    };
    // Each expected text is a part of the message; most name the list and the entry's index, so
    // that whoever edits the manifest can find the entry.
    for (const Case& c : {Case{"/banners/0/file", "missing.png", "banner 0: missing.png is not a file"},
                          Case{"/banners/0/file", "../pic.png", "is not a file"},
                          Case{"/rewarded/0/seconds", 0, "rewarded video 0: seconds"},
                          Case{"/interstitials/0/min_seconds", -1, "interstitial 0: min_seconds"},
                          Case{"/rewarded", json::array(), "at least one of its rewarded"}}) {
        // Each case starts from a fresh copy, so exactly one value is wrong at a time.
        json bad = good;
        bad[json::json_pointer(c.pointer)] = c.value;
        writeFile(folder.path() / "ads.json", bad.dump());
        try {
            AdCatalogue::load(folder.path());
            // Reached only if load() returned normally. ADD_FAILURE does not end the test, so the
            // remaining cases still run.
            ADD_FAILURE() << c.pointer << " was accepted";
        } catch (const AdCatalogueError& error) {
            EXPECT_NE(std::string(error.what()).find(c.said), std::string::npos) << error.what();
        }
    }
}

}  // namespace
}  // namespace scopa::services::testing

namespace scopa::services::testing {
namespace {

// The ad service and the promotion through the real server and its HTTP
// layer, on the house ads and sponsor videos the build made.
class AdsOverHttp : public LoopbackServerTest {};

TEST_F(AdsOverHttp, AnAdLeadsToItsPictureAndAVideoIsServedInParts) {
    ServicesSettings settings;
    settings.perAddress = {};
    start(settings);
    HttpClient http;
    const HttpReply banner = http.get(base_ + "/ads/banner?width=1280");
    ASSERT_EQ(banner.status, 200) << banner.body;
    const std::string picture = banner.json()["picture"];
    // The picture's address must carry the host and port the server really listens on, since the
    // next request fetches it exactly as given.
    ASSERT_TRUE(picture.starts_with(base_ + "/ads/media/")) << picture;
    const HttpReply png = http.get(picture);
    EXPECT_EQ(png.status, 200);
    // A PNG file opens with the byte 0x89 and then the letters PNG, so the comparison starts at
    // offset 1.
    EXPECT_EQ(png.body.substr(1, 3), "PNG");

    // The port follows the last colon; the first one belongs to "http:".
    const auto port = static_cast<std::uint16_t>(std::stoi(base_.substr(base_.rfind(':') + 1)));
    scopa::testing::RawHttpConnection connection(port);
    // A raw connection shows the header fields as they were sent.
    ASSERT_TRUE(connection.send("GET /promo/briscola.mp4 HTTP/1.1\r\nHost: x\r\nRange: bytes=4-11\r\n\r\n"));
    const auto part = connection.answer();
    ASSERT_TRUE(part);
    EXPECT_EQ(part->status, 206);
    EXPECT_NE(part->head.find("Content-Range: bytes 4-11/"), std::string::npos) << part->head;
    EXPECT_NE(part->head.find("Accept-Ranges: bytes"), std::string::npos);
    // An MP4 file starts with a four-byte box length, followed by "ftyp" and the brand. Bytes 4 to
    // 11 are therefore these eight letters, which shows that the range starts and ends at the
    // right offsets.
    EXPECT_EQ(part->body, "ftypisom");
}

TEST_F(AdsOverHttp, AdRequestsCountAgainstTheAddressBudget) {
    ServicesSettings settings;
    // The analytics tests use the same budget and see three requests pass and the fourth refused.
    settings.perAddress = {1.0, 3.0};
    start(settings);
    HttpClient http;
    int refused = 0;
    for (int i = 0; i < 5; ++i) {
        const HttpReply reply = http.get(base_ + "/ads/interstitial");
        if (reply.status == 429) ++refused;
    }
    // Only a lower bound: the budget can regain something while the five requests run, so the
    // exact number of refusals is not fixed.
    EXPECT_GE(refused, 1);
}

}  // namespace
}  // namespace scopa::services::testing
