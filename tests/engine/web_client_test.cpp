#include "engine/web_client.h"

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "engine/idle.h"
#include "engine/png.h"
#include "engine/scratch_folder.h"
#include "support/test_device.h"

namespace engine {
namespace {

using namespace std::chrono_literals;

// A real HTTP server on a loopback port of the system's choosing, answering
// on its own thread as a remote service would.
class LocalServer {
public:
    LocalServer() {
        server_.Get("/text", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("ciao, mondo", "text/plain");
        });
        // Sends back the method, one header and the body in a single line, so one comparison
        // checks all three.
        server_.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.method + " " + req.get_header_value("X-Scopa") + " " + req.body, "text/plain");
        });
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("{\"error\":\"no such player\"}", "application/json");
        });
        server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(200'000, 'x'), "application/octet-stream");
        });
        server_.Get("/picture", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(png_.begin(), png_.end()), "image/png");
        });
        server_.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/passwd");
        });
        // Counts the arrival before waiting, so a test that sees the count knows its request is
        // being held. The wait is at most 2000 sleeps of 5 ms, about ten seconds.
        server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            ++slowArrivals;
            // Held until the test lets go (bounded, so a failing test still ends).
            for (int i = 0; i < 2000 && !release_; ++i) std::this_thread::sleep_for(5ms);
            res.set_content("late", "text/plain");
        });
        Image image(3, 2);
        image.setPixel(2, 1, {10, 20, 30, 128});
        std::string error;
        // Encoded before the server thread starts, so the handler can read png_ without a lock.
        // EXPECT is used because ASSERT returns from the function, which a constructor does not
        // allow.
        EXPECT_TRUE(encodePng(image, png_, error)) << error;
        // Bound here rather than on the thread, so the port is known before url() can be called.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // This server version cannot stop before its loop has begun.
        while (!server_.is_running()) std::this_thread::sleep_for(1ms);
    }
    ~LocalServer() {
        // The flag goes first so that held /slow handlers finish; otherwise the join could wait
        // for them until their bound runs out. The thread must be joined before it is destroyed,
        // or the program terminates.
        release_ = true;
        server_.stop();
        thread_.join();
    }

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

    // Goes up on the server's threads and is read on the test's, hence atomic. It is never reset,
    // so a second slow request is awaited as 2.
    std::atomic<int> slowArrivals{0};

private:
    httplib::Server server_;
    std::vector<std::uint8_t> png_;
    std::atomic<bool> release_{false};
    int port_ = 0;
    std::thread thread_;
};

class WebClientTest : public ::testing::Test {
protected:
    // Frames on the virtual clock until `done` holds, bounded in real time
    // generously: the machine may be loaded, the outcome is what is checked.
    template <class Predicate>
    bool stepUntil(Predicate done, std::chrono::seconds bound = 60s) {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        // The condition is tested before stepping, so one that already holds costs no frame. Each
        // round moves the device's clock by 0.02 s but sleeps for just 1 ms of real time, leaving
        // the server a chance to run.
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            device.step(0.02);
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }
    // The response is read through the transfer, so keep the transfer alive while using the
    // result. A wait that runs out is recorded as a failure, yet the function still returns.
    const WebResponse& fetch(WebTransfer& transfer) {
        EXPECT_TRUE(stepUntil([&] { return transfer.isDone(); }));
        return transfer.response();
    }

    // Members are destroyed in reverse order: the device goes first, while the folder it uses and
    // the server it may be talking to still exist.
    LocalServer server;
    testing::ScratchFolder folder;
    Device device{testing::testDeviceOptions(folder.path())};
    WebClient& web = webClient(device);
};

TEST_F(WebClientTest, GetsTextAndPostsAHeaderAndABodyAnsweringOnlyOnTheFrameLoop) {
    WebTransfer text = web.send({.url = server.url("/text")});
    WebTransfer post = web.send({.url = server.url("/echo"),
                                 .method = WebMethod::Post,
                                 .headers = {"X-Scopa: falsetta", "Content-Type: text/plain"},
                                 .body = "sette bello"});
    EXPECT_FALSE(text.isDone()) << "nothing moves before the next frame start";
    EXPECT_EQ(web.activeCount(), 2u);
    // The client asks for the next frame while it has transfers, and once both are done the same
    // call returns kNoWork.
    EXPECT_EQ(device.idleUntil(0.02), kNextFrame) << "a transfer under way runs on the real clock";

    EXPECT_EQ(fetch(text).result, WebResult::Success);
    EXPECT_EQ(text.response().status, 200);
    EXPECT_EQ(text.response().text(), "ciao, mondo");
    EXPECT_EQ(fetch(post).text(), "POST falsetta sette bello");
    EXPECT_EQ(web.activeCount(), 0u);
    EXPECT_EQ(device.idleUntil(0.02), kNoWork) << "an idle client holds no frame";
}

TEST_F(WebClientTest, EveryFailureEndsTheRequestWithItsKindAndAReason) {
    // A port that was listening a moment ago and is closed now.
    std::string closedPort;
    {
        LocalServer gone;
        closedPort = gone.url("/text");
    }
    // `reason` is a piece of the error text, not all of it; "onnect" matches with either a capital
    // or a small c. The numbers force their failures: 0.3 s against a route that holds for up to
    // ten, and 1000 bytes against a body of 200,000.
    const struct {
        const char* name;
        WebRequest request;
        WebResult result;
        const char* reason;
    } cases[] = {
        {"error status", {.url = server.url("/missing")}, WebResult::ProtocolError, "404"},
        {"refused", {.url = closedPort}, WebResult::ConnectionError, "onnect"},
        {"timeout", {.url = server.url("/slow"), .timeoutSeconds = 0.3}, WebResult::ConnectionError, "timed out"},
        {"too long", {.url = server.url("/big"), .maxResponseBytes = 1000}, WebResult::ConnectionError, "larger than"},
        {"not a picture", {.url = server.url("/text"), .expect = WebBody::Picture},
         WebResult::DataProcessingError, "not a PNG"},
        {"redirect to a file", {.url = server.url("/to-file")}, WebResult::ConnectionError, "\"file\" not supported"},
        {"no such file", {.url = "file:///nonexistent/scopa/n_back.png"}, WebResult::ConnectionError, "n_back.png"},
    };
    for (const auto& c : cases) {
        WebTransfer transfer = web.send(c.request);
        const WebResponse& response = fetch(transfer);
        EXPECT_EQ(response.result, c.result) << c.name << ": " << response.error;
        EXPECT_NE(response.error.find(c.reason), std::string::npos) << c.name << ": " << response.error;
        // "root:" in the body would mean that the redirect had been followed and the local file
        // read.
        EXPECT_EQ(response.text().find("root:"), std::string::npos) << c.name;
    }
    WebTransfer missing = web.send({.url = server.url("/missing")});
    EXPECT_EQ(fetch(missing).status, 404);
    EXPECT_EQ(missing.response().text(), "{\"error\":\"no such player\"}") << "an error's body is kept";
}

TEST_F(WebClientTest, PicturesArriveDecodedOverHttpAndFromFileUrls) {
    // The space, the '#' and the "è" each need escaping in a URL; a bare '#' would begin the
    // fragment and cut the path short.
    const auto file = folder.path() / "Mazzo #1 è qui" / "n_back.png";
    Image image(4, 5);
    image.setPixel(0, 4, {200, 100, 50, 255});
    std::string error;
    ASSERT_TRUE(writePng(file, image, error)) << error;

    WebTransfer remote = web.send({.url = server.url("/picture?token=secret"), .expect = WebBody::Picture});
    WebTransfer local = web.send({.url = fileUrl(file), .expect = WebBody::Picture});

    const WebResponse& fromServer = fetch(remote);
    ASSERT_TRUE(fromServer.picture) << fromServer.error;
    // This is the one pixel the server's 3 by 2 picture sets, in the last column and row, so a
    // flipped or shifted decode would miss it.
    EXPECT_EQ(fromServer.picture->image->pixel(2, 1), (Rgba{10, 20, 30, 128}));
    EXPECT_EQ(fromServer.picture->name.find("secret"), std::string::npos) << "names reach logs";
    const WebResponse& fromFile = fetch(local);
    ASSERT_TRUE(fromFile.picture) << fromFile.error;
    // A file URL has no HTTP exchange behind it, so the status stays 0 even on success.
    EXPECT_EQ(fromFile.status, 0);
    EXPECT_EQ(fromFile.picture->rect.width, 4.0f);
    EXPECT_EQ(fromFile.picture->image->pixel(0, 4), (Rgba{200, 100, 50, 255}));
}

TEST_F(WebClientTest, ProgressCountsTowardsTheAnnouncedTotal) {
    WebTransfer big = web.send({.url = server.url("/big")});
    // Nothing has been received and no total announced yet, and the fraction must still be a plain
    // 0.
    EXPECT_EQ(big.progress().fraction(), 0.0);
    fetch(big);
    EXPECT_EQ(big.progress().received, 200'000u);
    EXPECT_EQ(big.progress().total, 200'000u);
    EXPECT_DOUBLE_EQ(big.progress().fraction(), 1.0);
}

TEST(UrlForLog, KeepsNeitherQueryNorFragmentNorCredentials) {
    EXPECT_EQ(urlForLog("https://io:segreto@store.example/a.zip?x=1"), "https://store.example/a.zip");
    EXPECT_EQ(urlForLog("http://store.example/a@b.zip"), "http://store.example/a@b.zip");
    EXPECT_EQ(urlForLog("https://store.example/decks/8.zip?token=segreto#x"), "https://store.example/decks/8.zip");
    EXPECT_EQ(urlForLog("file:///tmp/a#b"), "file:///tmp/a");
    EXPECT_EQ(urlForLog("http://h/plain"), "http://h/plain");
}

// An empty component, needed just for the lifetime() that a callback is tied to.
struct Owner : Component {};

TEST_F(WebClientTest, ARequestEndsWithItsOwnerAndNeverCallsBack) {
    // A hold dropped mid-transfer.
    {
        WebTransfer dropped = web.send({.url = server.url("/slow")});
        // Waits for the server to hold the request, so that leaving the scope drops a transfer
        // truly in progress. The count of active transfers must fall to 0 without another frame.
        ASSERT_TRUE(stepUntil([&] { return server.slowArrivals == 1; }));
    }
    EXPECT_EQ(web.activeCount(), 0u);

    // A callback whose component dies while the answer is on its way.
    GameObject& object = device.createObject("owner");
    Owner& owner = object.addComponent<Owner>();
    int calls = 0;
    // The returned transfer is not kept, yet the request goes on, as the arrival awaited next
    // shows; here the owner's lifetime decides how long it lives.
    web.send({.url = server.url("/slow")}, owner.lifetime(), [&](const WebResponse&) { ++calls; });
    ASSERT_TRUE(stepUntil([&] { return server.slowArrivals == 2; }));
    device.destroy(object);
    device.step(0.02);
    device.step(0.02);
    EXPECT_EQ(web.activeCount(), 0u);

    // The callback of a live owner runs once.
    GameObject& other = device.createObject("other");
    std::string answer;
    web.send({.url = server.url("/text")}, other.addComponent<Owner>().lifetime(),
             [&](const WebResponse& response) { answer = response.text(), ++calls; });
    ASSERT_TRUE(stepUntil([&] { return calls > 0; }));
    EXPECT_EQ(answer, "ciao, mondo");
    // Both callbacks add to the same counter, so 1 also shows that the destroyed owner's callback
    // did not run.
    EXPECT_EQ(calls, 1);

    // A device that goes away with requests under way cancels them.
    WebTransfer outliving = web.send({.url = server.url("/slow")});
    auto second = std::make_unique<Device>(testing::testDeviceOptions(folder.path(), "short-lived"));
    WebTransfer orphan = webClient(*second).send({.url = server.url("/slow")});
    // Destroys the device while `orphan` is still held. The transfer must remain usable and
    // already be finished as Cancelled, with no frame left to deliver the result.
    second.reset();
    EXPECT_TRUE(orphan.isDone());
    EXPECT_EQ(orphan.response().result, WebResult::Cancelled);
}

}  // namespace
}  // namespace engine
