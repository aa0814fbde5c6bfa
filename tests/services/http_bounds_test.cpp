// The HTTP layer's bounds against a real server on loopback: slow and idle
// clients hold no thread, and every part of a request is bounded as it
// arrives. Clients on 127.0.0.1 and 127.0.1.1 are two address groups.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "loopback_server.h"
#include "support/raw_http_client.h"

namespace scopa::services::testing {
namespace {

using scopa::testing::RawHttpAnswer;
using scopa::testing::RawHttpConnection;
using namespace std::chrono_literals;

// A complete request that does not ask for the connection to be closed, so under HTTP/1.1 the
// connection stays open after the answer.
const std::string kWinners = "GET /champions HTTP/1.1\r\nHost: services\r\n\r\n";

// The address goes into the JSON unescaped, so it must hold no quote or backslash. The length is
// counted from the finished body.
std::string loginRequest(const std::string& email) {
    const std::string body = R"({"email":")" + email + R"(","password":"wrong-password"})";
    return "POST /social/login HTTP/1.1\r\nHost: services\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

class HttpBoundsTest : public LoopbackServerTest {
protected:
    // One worker thread of each kind: any client that held one would hold
    // them all.
    static ServicesSettings tightSettings() {
        // Eight connections are as many as the tests open from one address group, so they fill it
        // without being refused. The one-second times keep the tests short, and the waits for a
        // close allow two to four seconds more.
        ServicesSettings settings;
        settings.perAddress = {};
        settings.perTicket = {};
        settings.http.workerThreads = 1;
        settings.http.passwordThreads = 1;
        settings.http.connectionsPerAddress = 8;
        settings.http.requestTimeout = 1s;
        settings.http.keepAlive = 1s;
        return settings;
    }
    // A client of another address group, answered without waiting for
    // anyone else's request.
    void expectServedAtOnce(const char* from = "127.0.1.1") {
        // A failed ASSERT here leaves only this helper; the calling test is marked failed but runs
        // on.
        RawHttpConnection client(port_, from);
        ASSERT_TRUE(client.send(kWinners));
        const auto answer = client.answer(2s);
        ASSERT_TRUE(answer) << "no answer within 2 s";
        EXPECT_EQ(answer->status, 200);
    }

    std::optional<RawHttpAnswer> ask(const std::string& request) {
        // A request far over a bound may not be read whole: the answer
        // comes all the same.
        RawHttpConnection client(port_);
        // The result of the send is left unchecked, since the server may answer and close while
        // the request is still being written.
        client.send(request);
        return client.answer(5s);
    }
};

TEST_F(HttpBoundsTest, UnfinishedRequestsHoldNoThreadAndAreCutOffAtTheRequestTime) {
    start(tightSettings());
    std::vector<std::unique_ptr<RawHttpConnection>> slow;
    for (int n = 0; n < 8; ++n) {
        slow.push_back(std::make_unique<RawHttpConnection>(port_));
        // The blank line that ends a header is left out, so the server has to go on waiting for
        // the rest.
        ASSERT_TRUE(slow.back()->send("GET /champions HTTP/1.1\r\nHost: services\r\n"));
    }
    expectServedAtOnce();
    // A header line every 300 ms keeps each within every other bound; the
    // request time (1 s) still ends them.
    for (int line = 0; line < 4; ++line) {
        // The lines go out at about 0.3, 0.6, 0.9 and 1.2 s, so the last falls after the request
        // time. By then a connection may be closed already, which is why the sends are not
        // checked.
        std::this_thread::sleep_for(300ms);
        for (auto& connection : slow) connection->send("X-Slow: " + std::to_string(line) + "\r\n");
    }
    for (auto& connection : slow) EXPECT_TRUE(connection->closedByServer(3s));
}

// An answer larger than the system's buffers (10 MiB against at most 4 MiB
// sent ahead) to a client with a small receive buffer.
class LargeAnswerTest : public HttpBoundsTest {
protected:
    static constexpr std::size_t kArchiveBytes = std::size_t{10} << 20;
    static constexpr int kReceiveBuffer = 64 * 1024;

    void startWithLargeArchive() {
        ServicesSettings settings = tightSettings();
        settings.decksDir = folder_.path() / "decks";
        std::filesystem::create_directories(settings.decksDir);
        archive_.resize(kArchiveBytes);
        // The bytes change with their position (the first is 0, the second 187), so a piece that
        // was lost, repeated or moved shows when the archive is compared.
        for (std::size_t i = 0; i < archive_.size(); ++i) archive_[i] = static_cast<char>((i * 2654435761u) >> 13);
        // The stream is a temporary, closed at the end of this statement, so the whole file is on
        // disk before the server starts.
        std::ofstream(settings.decksDir / "4.zip", std::ios::binary) << archive_;
        start(settings);
    }

    std::string archive_;
};

TEST_F(LargeAnswerTest, AReaderSlowerThanTheRequestTimeGetsTheWholeAnswerWhileItKeepsReading) {
    startWithLargeArchive();
    // With a small receive buffer little of the answer can wait on the client's side, so the
    // server feels the reader's pace.
    RawHttpConnection client(port_, "127.0.0.1", kReceiveBuffer);
    // About 3 MB/s: some 3 s for the whole, three times the request time.
    client.pauseAfterEachRead(5ms);
    ASSERT_TRUE(client.send("GET /decks/4.zip HTTP/1.1\r\nHost: services\r\n\r\n"));
    const auto started = std::chrono::steady_clock::now();
    const auto answer = client.answer(20s);
    ASSERT_TRUE(answer) << "cut off after " << client.bytesReceived() << " of " << kArchiveBytes << " bytes";
    // This guards the test itself: a reader done within a second would prove nothing about
    // outlasting the request time.
    EXPECT_GT(std::chrono::steady_clock::now() - started, 1s) << "the reader was not slower than the request time";
    EXPECT_EQ(answer->status, 200);
    // Compared inside EXPECT_TRUE, so that a mismatch does not print two strings of 10 MiB.
    EXPECT_TRUE(answer->body == archive_);
}

TEST_F(LargeAnswerTest, AReaderThatStopsReadingIsCutOffAndHoldsNoThread) {
    startWithLargeArchive();
    RawHttpConnection stalled(port_, "127.0.0.1", kReceiveBuffer);
    ASSERT_TRUE(stalled.send("GET /decks/4.zip HTTP/1.1\r\nHost: services\r\n\r\n"));
    // Once bytes have arrived the server is in the middle of its answer, which is the state the
    // next request must not be held up by.
    ASSERT_TRUE(stalled.receive(5s)) << "the answer does not start";
    expectServedAtOnce();
    std::this_thread::sleep_for(1500ms);  // the buffers fill, then one request time passes
    EXPECT_TRUE(stalled.closedByServer(5s));
    // The close alone would not tell a cut-off answer from a finished one whose connection then
    // went idle; the byte count does.
    EXPECT_LT(stalled.bytesReceived(), kArchiveBytes);
}

TEST_F(HttpBoundsTest, KeptAliveConnectionsHoldNoThreadAndCloseWhenIdle) {
    start(tightSettings());
    std::vector<std::unique_ptr<RawHttpConnection>> idle;
    for (int n = 0; n < 8; ++n) {
        idle.push_back(std::make_unique<RawHttpConnection>(port_));
        ASSERT_TRUE(idle.back()->send(kWinners));
        // The answer is read before the next connection opens, so each one is idle, and not merely
        // unanswered, when the other client asks.
        const auto first = idle.back()->answer();
        ASSERT_TRUE(first);
        EXPECT_EQ(first->status, 200);
    }
    expectServedAtOnce();
    for (auto& connection : idle) EXPECT_TRUE(connection->closedByServer(3s)) << "the keep-alive time is 1 s";
}

TEST_F(HttpBoundsTest, LoginsBeingHashedHoldUpNoOtherRequest) {
    start(tightSettings(), PasswordCost::Interactive);  // each wrong login costs a real hash
    std::vector<std::unique_ptr<RawHttpConnection>> logins;
    for (int n = 0; n < 8; ++n) {
        logins.push_back(std::make_unique<RawHttpConnection>(port_));
        ASSERT_TRUE(logins.back()->send(loginRequest("nobody" + std::to_string(n) + "@example.org")));
    }
    // Eight logins now wait for the single password thread. The other client is served within its
    // 2 s only if hashing stays off the single worker thread.
    expectServedAtOnce();
    for (auto& connection : logins) {
        // The hashes run one after another, so the last login waits for all those before it; hence
        // the long bound.
        const auto answer = connection->answer(30s);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 401);
    }
}

TEST_F(HttpBoundsTest, AnAddressGroupOverItsConnectionBoundIsRefusedAndOthersAreNot) {
    start(tightSettings());
    std::vector<std::unique_ptr<RawHttpConnection>> held;
    // Four connections from each of two addresses: neither reaches eight alone, so the refusal
    // below shows that the group is counted together.
    for (int n = 0; n < 8; ++n) held.push_back(std::make_unique<RawHttpConnection>(port_, n % 2 ? "127.0.0.1" : "127.0.0.2"));
    // Connections are counted once accepted: let the loop take them all.
    for (auto& connection : held) {
        ASSERT_TRUE(connection->send(kWinners));
        ASSERT_TRUE(connection->answer());
    }
    RawHttpConnection ninth(port_, "127.0.0.9");  // the same /24
    // The ninth sends nothing: the refusal must come on connecting, without a request to read.
    const auto refused = ninth.answer(2s);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 429);
    EXPECT_NE(refused->head.find("Retry-After: 1"), std::string::npos) << refused->head;
    EXPECT_TRUE(ninth.closedByServer(2s));
    expectServedAtOnce();
    // Dropping one connection leaves seven, and a third address of the same group must then get
    // the free place.
    held.pop_back();
    std::this_thread::sleep_for(100ms);  // the close reaches the server
    expectServedAtOnce("127.0.0.3");
}

TEST_F(HttpBoundsTest, BodiesAreBoundedWhateverTheirFraming) {
    start(tightSettings());
    const std::string login = R"({"email":"a@example.org","password":"password1"})";
    // Writes one chunk as its size in hex, a line end, the bytes and a line end: "hello" becomes
    // "5\r\nhello\r\n", and 10,000 blanks are announced as 2710.
    const auto chunkOf = [](const std::string& bytes) {
        std::ostringstream hex;
        hex << std::hex << bytes.size();
        return hex.str() + "\r\n" + bytes + "\r\n";
    };
    const std::string blanks(10'000, ' ');
    const std::string post = "POST /social/login HTTP/1.1\r\nHost: services\r\n";
    struct Case {
        const char* what;
        std::string request;
        int status;
    };
    // The bound lies at 16 KiB, so a length of 16385 is one byte over. One run of blanks plus the
    // 48-byte login makes 10,048 and fits, while two runs make 20,000 and do not. Blanks before
    // JSON are allowed, so the first case gets as far as the password check, and its 401 shows
    // that the chunks were joined. The lone chunk announces hex 100000, which is 1 MiB, and sends
    // none of it.
    const Case cases[] = {
        {"a chunked body within the bound is read", post + "Transfer-Encoding: chunked\r\n\r\n" + chunkOf(blanks) + chunkOf(login) + "0\r\n\r\n",
         401},
        {"chunks over the bound together", post + "Transfer-Encoding: chunked\r\n\r\n" + chunkOf(blanks) + chunkOf(blanks), 413},
        {"one chunk over the bound, refused from its size alone", post + "Transfer-Encoding: chunked\r\n\r\n100000\r\n", 413},
        {"a length over the bound, refused before the body", post + "Content-Length: 16385\r\n\r\n", 413},
        {"both framings", post + "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n", 400},
        {"both framings, the other way round", post + "Transfer-Encoding: chunked\r\nContent-Length: 5\r\n\r\n5\r\nhello\r\n0\r\n\r\n", 400},
        {"an encoding that hides where the body ends", post + "Transfer-Encoding: gzip\r\n\r\n", 501},
    };
    for (const Case& c : cases) {
        const auto answer = ask(c.request);
        ASSERT_TRUE(answer) << c.what;
        EXPECT_EQ(answer->status, c.status) << c.what;
        if (c.status != 401) {
            EXPECT_NE(answer->body.find("\"code\":" + std::to_string(c.status)), std::string::npos) << answer->body;
        }
    }
}

TEST_F(HttpBoundsTest, AClientThatWaitsFor100ContinueGetsItAndThenItsAnswer) {
    start(tightSettings());
    const std::string login = R"({"email":"a@example.org","password":"password1"})";
    RawHttpConnection client(port_);
    ASSERT_TRUE(client.send("POST /social/login HTTP/1.1\r\nHost: services\r\nExpect: 100-continue\r\nContent-Length: " +
                            std::to_string(login.size()) + "\r\n\r\n"));
    // The body is held back until this interim answer has come, so a server that waited for the
    // body first would fail here. The next call to answer() reads the final one from the same
    // connection.
    const auto goOn = client.answer(2s);
    ASSERT_TRUE(goOn);
    EXPECT_EQ(goOn->status, 100);
    ASSERT_TRUE(client.send(login));
    const auto answer = client.answer(5s);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 401);
}

TEST_F(HttpBoundsTest, HeadersAreBoundedInCountAndInSize) {
    start(tightSettings());
    const auto withFields = [](int count) {
        std::string request = "GET /champions HTTP/1.1\r\nHost: services\r\n";
        // Counting starts at 1 because Host is already one field: withFields(64) is Host and
        // X-Field-1 to X-Field-63.
        for (int n = 1; n < count; ++n) request += "X-Field-" + std::to_string(n) + ": a\r\n";
        return request + "\r\n";
    };
    struct Case {
        const char* what;
        std::string request;
        int status;
    };
    // The pair of 64 and 65 fields pins the count bound exactly. The two 16 KiB cases have hardly
    // any fields, so only their size can refuse them.
    const Case cases[] = {
        {"64 fields", withFields(64), 200},
        {"65 fields", withFields(65), 431},
        {"100 000 fields", withFields(100'000), 431},
        {"16 KiB of header", "GET /champions HTTP/1.1\r\nX-Big: " + std::string(16 * 1024, 'a') + "\r\n\r\n", 431},
        {"a target of 16 KiB", "GET /champions?" + std::string(16 * 1024, 'a') + " HTTP/1.1\r\n\r\n", 431},
        {"not HTTP", "HELLO\r\n\r\n", 400},
    };
    for (const Case& c : cases) {
        const auto answer = ask(c.request);
        ASSERT_TRUE(answer) << c.what;
        EXPECT_EQ(answer->status, c.status) << c.what;
    }
}

}  // namespace
}  // namespace scopa::services::testing
