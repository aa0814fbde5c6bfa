// GET /decks/<deck>.zip through the real HTTP layer: the archive whole with
// its length and tag, one byte range, the conditional requests, HEAD, and 404
// for any deck that is not served.

#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "engine/scratch_folder.h"
#include "http_client.h"
#include "services_server.h"
#include "support/raw_http_client.h"

namespace scopa::services::testing {
namespace {

// Each test gets its own server on a scratch folder with the eight archives, so a test may rewrite
// or remove them without touching another.
class DeckArchivesTest : public ::testing::Test {
protected:
    DeckArchivesTest() {
        std::filesystem::create_directories(decks());
        // The archives are written before the server starts, because a start with some missing
        // logs a warning, and one test checks that this log has none.
        for (int deck = 4; deck <= 11; ++deck) write(deck, archiveOf(deck));
        ServicesSettings settings;
        settings.host = "127.0.0.1";
        // Port 0 lets the system choose a free port, and start() returns the one it got.
        settings.port = 0;
        settings.dataDir = folder_.path() / "data";
        settings.decksDir = decks();
        settings.perAddress = {};
        server_ = std::make_unique<ServicesServer>(settings, log_);
        port_ = server_->start();
    }
    // Stops the server while the log and the folder it works on still exist; members are destroyed
    // only after this body.
    ~DeckArchivesTest() override { server_->stop(); }

    std::filesystem::path decks() const { return folder_.path() / "decks"; }
    // The same deck number always gives the same bytes, so tests compute the expected body instead
    // of storing it. The number also shifts the letters: deck 4 starts with 'e', deck 5 with 'f'.
    // Only the opening letters resemble a zip, so the server must pass the bytes on without
    // reading them as one.
    static std::string archiveOf(int deck) {
        std::string bytes = "PK archive of deck " + std::to_string(deck) + ": ";
        for (int i = 0; i < 5000; ++i) bytes += static_cast<char>('a' + (i * 7 + deck) % 26);
        return bytes;
    }
    void write(int deck, const std::string& bytes) {
        // Truncating matters when a test replaces an archive: no tail of a longer old one may
        // remain.
        std::ofstream(decks() / (std::to_string(deck) + ".zip"), std::ios::binary | std::ios::trunc) << bytes;
    }
    HttpReply get(const std::string& path, const std::vector<std::string>& headers = {}) {
        return http_.get(server_->baseUrl() + path, headers);
    }

    engine::testing::ScratchFolder folder_;
    engine::Log log_{"services"};
    std::unique_ptr<ServicesServer> server_;
    std::uint16_t port_ = 0;
    HttpClient http_;
};

TEST_F(DeckArchivesTest, EachDeckFrom4To11ComesWholeWithItsLengthAndATagOfItsBytes) {
    std::set<std::string> tags;
    for (int deck = 4; deck <= 11; ++deck) {
        const HttpReply reply = get("/decks/" + std::to_string(deck) + ".zip");
        ASSERT_EQ(reply.status, 200) << deck;
        EXPECT_EQ(reply.body, archiveOf(deck));
        EXPECT_EQ(reply.header("content-length"), std::to_string(archiveOf(deck).size()));
        EXPECT_EQ(reply.header("content-type"), "application/zip");
        EXPECT_EQ(reply.header("accept-ranges"), "bytes");
        const std::string tag = reply.header("etag");
        // 32 characters between two quotation marks; the quotes belong to the tag and go back to
        // the server with it.
        EXPECT_EQ(tag.size(), 34u) << tag;
        EXPECT_EQ(tag.front(), '"');
        tags.insert(tag);
    }
    // Eight different tags for eight decks: a set would be smaller if two were equal.
    EXPECT_EQ(tags.size(), 8u);
    // The same bytes written again keep their tag; other bytes get another.
    const std::string before = get("/decks/8.zip").header("etag");
    // Writing the file anew touches its modification time while the bytes stay the same, so a tag
    // made from the time would fail here.
    write(8, archiveOf(8));
    EXPECT_EQ(get("/decks/8.zip").header("etag"), before);
    // The server is not restarted, so it has to notice the changed file on the next request.
    write(8, archiveOf(8) + "!");
    const HttpReply changed = get("/decks/8.zip");
    EXPECT_NE(changed.header("etag"), before);
    EXPECT_EQ(changed.body, archiveOf(8) + "!");
}

TEST_F(DeckArchivesTest, OtherDecksAndMissingArchivesAre404) {
    // Decks 3 and 12 lie just outside the range. The others are spellings a lenient number parser
    // might accept, such as a sign or leading zeros; refusing them leaves one path for each
    // archive.
    for (const char* path : {"/decks/3.zip", "/decks/12.zip", "/decks/0.zip", "/decks/-4.zip", "/decks/+5.zip",
                             "/decks/04x.zip", "/decks/04.zip", "/decks/008.zip", "/decks/.zip", "/decks/8.zip.zip", "/decks/..%2F8.zip", "/decks/8"}) {
        const HttpReply reply = get(path);
        EXPECT_EQ(reply.status, 404) << path;
        EXPECT_EQ(reply.json()["code"], 404) << path;
    }
    std::filesystem::remove(decks() / "9.zip");
    // The archive vanished while the server was running, and the next request already says so.
    EXPECT_EQ(get("/decks/9.zip").status, 404);
    EXPECT_EQ(http_.post(server_->baseUrl() + "/decks/8.zip", "{}").status, 404);
}

TEST_F(DeckArchivesTest, AStartWithArchivesMissingSaysWhichInOneWarning) {
    EXPECT_FALSE(log_.contains("no archive of deck"));
    std::filesystem::remove(decks() / "9.zip");
    std::filesystem::remove(decks() / "11.zip");
    ServicesSettings settings;
    settings.host = "127.0.0.1";
    settings.port = 0;
    // The fixture's server is still running on the first data folder, so this one gets its own.
    settings.dataDir = folder_.path() / "other-data";
    settings.decksDir = decks();
    engine::Log log("services");
    ServicesServer lacking(settings, log);
    lacking.start();
    lacking.stop();
    // Two archives are missing but there is one warning, which lists both in ascending order.
    EXPECT_EQ(log.count(engine::LogLevel::Warning), 1u);
    EXPECT_TRUE(log.contains("no archive of deck 9, 11 in the decks folder " + decks().string())) << log.recent().back();
}

TEST_F(DeckArchivesTest, HeadGivesTheArchivesHeaderFieldsAndNoBody) {
    const HttpReply whole = get("/decks/7.zip");
    // Four requests go out together on this connection, and their answers are read back in the
    // same order.
    scopa::testing::RawHttpConnection client(port_);
    // On one connection: any byte of a body after a HEAD would spoil the answers behind it.
    ASSERT_TRUE(client.send("HEAD /decks/7.zip HTTP/1.1\r\nHost: services\r\n\r\n"
                            "HEAD /decks/3.zip HTTP/1.1\r\nHost: services\r\n\r\n"
                            "HEAD /decks/7.zip HTTP/1.1\r\nHost: services\r\nIf-None-Match: " + whole.header("etag") + "\r\n\r\n"
                            "GET /decks/7.zip HTTP/1.1\r\nHost: services\r\n\r\n"));
    const auto head = client.answerToHead();
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    // The appended line break lets the field match even if it is the last in the head, and the
    // leading one makes sure the name starts its line.
    EXPECT_NE((head->head + "\r\n").find("\r\nContent-Length: " + std::to_string(archiveOf(7).size()) + "\r\n"),
              std::string::npos)
        << head->head;
    EXPECT_NE(head->head.find("ETag: " + whole.header("etag")), std::string::npos) << head->head;
    const auto missing = client.answerToHead();
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 404);
    const auto unchanged = client.answerToHead();
    ASSERT_TRUE(unchanged);
    EXPECT_EQ(unchanged->status, 304);
    EXPECT_EQ(unchanged->head.find("Content-Length"), std::string::npos) << unchanged->head;
    const auto after = client.answer();
    ASSERT_TRUE(after);
    EXPECT_EQ(after->status, 200);
    // The last body can only match if the three answers before it ended exactly where they should.
    EXPECT_EQ(after->body, archiveOf(7));
}

TEST_F(DeckArchivesTest, OneRangeIsServedPartiallyAndOnePastTheEndIs416) {
    const std::string whole = archiveOf(5);
    // For deck 5 this is 5022: 22 characters of title and 5000 letters. The case "bytes=-20"
    // therefore expects offsets 5002 to 5021.
    const auto size = std::to_string(whole.size());
    const struct {
        const char* range;
        int status;
        std::string body;
        std::string contentRange;
    } cases[] = {
        {"bytes=0-9", 206, whole.substr(0, 10), "bytes 0-9/" + size},
        {"bytes=100-", 206, whole.substr(100), "bytes 100-" + std::to_string(whole.size() - 1) + "/" + size},
        {"bytes=-20", 206, whole.substr(whole.size() - 20), "bytes " + std::to_string(whole.size() - 20) + "-" +
                                                                std::to_string(whole.size() - 1) + "/" + size},
        {"bytes=10-999999", 206, whole.substr(10), "bytes 10-" + std::to_string(whole.size() - 1) + "/" + size},
        {"bytes=999999-", 416, "", "bytes */" + size},
        {"bytes=0-1,5-6", 200, whole, ""},  // several ranges: the whole archive
        {"items=0-9", 200, whole, ""},
        {"bytes=9-0", 200, whole, ""},
    };
    for (const auto& c : cases) {
        const HttpReply reply = get("/decks/5.zip", {std::string("Range: ") + c.range});
        EXPECT_EQ(reply.status, c.status) << c.range;
        EXPECT_EQ(reply.header("content-range"), c.contentRange) << c.range;
        // The length is that of the body sent, so a part announces its own size and not the
        // archive's.
        EXPECT_EQ(reply.header("content-length"), std::to_string(reply.body.size())) << c.range;
        if (c.status == 416) continue;  // its body says why
        EXPECT_EQ(reply.body, c.body) << c.range;
        // A part carries the tag of the whole archive, which the client needs for If-Range when it
        // resumes.
        EXPECT_EQ(reply.header("etag"), get("/decks/5.zip").header("etag")) << c.range;
    }
}

TEST_F(DeckArchivesTest, ConditionalRequestsFollowTheTag) {
    const std::string tag = get("/decks/6.zip").header("etag");
    const HttpReply unchanged = get("/decks/6.zip", {"If-None-Match: " + tag});
    EXPECT_EQ(unchanged.status, 304);
    EXPECT_TRUE(unchanged.body.empty());
    EXPECT_EQ(unchanged.header("content-length"), "") << "a 304 gives no length but the archive's own";
    EXPECT_EQ(unchanged.header("etag"), tag);
    // The field may list several tags, and one match among them is enough for a 304.
    EXPECT_EQ(get("/decks/6.zip", {"If-None-Match: \"other\", " + tag}).status, 304);
    EXPECT_EQ(get("/decks/6.zip", {"If-None-Match: \"other\""}).status, 200);
    EXPECT_EQ(get("/decks/6.zip", {"If-None-Match: W/" + tag}).status, 304) << "If-None-Match compares weakly";
    // A resumed download of an archive that has changed since gets it whole.
    EXPECT_EQ(get("/decks/6.zip", {"Range: bytes=0-9", "If-Range: " + tag}).status, 206);
    // The tag does not match, so the range is ignored: a 206 here would let a client join new
    // bytes to the start of an old archive.
    const HttpReply changed = get("/decks/6.zip", {"Range: bytes=0-9", "If-Range: \"older\""});
    EXPECT_EQ(changed.status, 200);
    EXPECT_EQ(changed.body, archiveOf(6));
    // If-Range compares strongly: a weak tag never vouches for the bytes.
    const HttpReply weak = get("/decks/6.zip", {"Range: bytes=0-9", "If-Range: W/" + tag});
    EXPECT_EQ(weak.status, 200);
    EXPECT_EQ(weak.body, archiveOf(6));
}

}  // namespace
}  // namespace scopa::services::testing
