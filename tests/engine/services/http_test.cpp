// HTTP against a local server on 127.0.0.1: answers and statuses, time-outs, the body cap,
// images, POST of JSON, refused URLs, and delivery on the main thread without blocking a frame.
#include "engine/services/http.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/image_io.h"
#include "engine/services/files.h"

namespace {

// A port of 127.0.0.1 that was just free and has nothing listening.
int ClosedPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof(addr);
  int port = -1;
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
    port = ntohs(addr.sin_port);
  close(fd);
  return port;
}

using eng::HttpClient;
using eng::HttpError;
using eng::HttpOptions;
using eng::HttpResponse;

class HttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    server.Get("/text", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hello", "text/plain");
    });
    server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("nope", "text/plain");
    });
    server.Get("/held", [this](const httplib::Request&, httplib::Response& res) {
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (!release && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      res.set_content("late", "text/plain");
    });
    server.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(2u << 20, 'x'), "application/octet-stream");
    });
    server.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/octet-stream",
                                       [](size_t offset, httplib::DataSink& sink) {
                                         if (offset >= (2u << 20)) {
                                           sink.done();
                                           return true;
                                         }
                                         std::string chunk(64u << 10, 'y');
                                         return sink.write(chunk.data(), chunk.size());
                                       });
    });
    server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.status = 201;
      res.set_content(req.get_header_value("Content-Type") + " " + req.body, "application/json");
    });
    server.Get("/image.png", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(png, "image/png");
    });
    server.Get("/not-an-image", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("certainly not a picture", "image/png");
    });
    port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    listener = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void TearDown() override {
    release = true;
    client = nullptr;
    h.reset();  // the engine (and its client) go first: no callback after this
    server.stop();
    listener.join();
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port) + path;
  }
  /// Steps frames until `done` (or 5 s of wall time); false on the time limit.
  bool StepUntil(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
      if (std::chrono::steady_clock::now() > until) return false;
      h->Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  std::optional<HttpResponse> Fetch(const std::string& url, const HttpOptions& o = {}) {
    std::optional<HttpResponse> got;
    client->GetText(url, [&](const HttpResponse& r) { got = r; }, o);
    EXPECT_TRUE(StepUntil([&] { return got.has_value(); }));
    return got;
  }

  httplib::Server server;
  std::thread listener;
  int port = 0;
  std::atomic<bool> release{false};
  std::string png;
  std::unique_ptr<eng::EngineHarness> h = std::make_unique<eng::EngineHarness>();
  HttpClient* client = &HttpClient::Of(h->engine());
};

TEST_F(HttpTest, AnswersStatusesTimeoutsAndTheBodyCap) {
  struct Case {
    const char* path;
    HttpOptions options;
    HttpError error;
    int status;
    std::string body;
  };
  HttpOptions small;
  small.maxBodyBytes = 1u << 20;
  HttpOptions quick;
  quick.timeoutSeconds = 0.2f;
  const Case cases[] = {
      {"/text", {}, HttpError::None, 200, "hello"},
      {"/missing", {}, HttpError::None, 404, "nope"},
      {"/held", quick, HttpError::Timeout, 0, ""},
      {"/big", small, HttpError::BodyTooLarge, 0, ""},          // refused by its length
      {"/big-chunked", small, HttpError::BodyTooLarge, 0, ""},  // no length: cut on the way
      {"/big", {}, HttpError::None, 200, std::string(2u << 20, 'x')},
  };
  eng::ScopedLogCapture log;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto r = Fetch(Url(c.path), c.options);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->error, c.error) << r->message;
    EXPECT_EQ(r->status, c.status);
    EXPECT_EQ(r->body, c.body);
    EXPECT_EQ(r->ok(), c.error == HttpError::None && c.status == 200);
  }
  EXPECT_TRUE(log.Contains("/held: timed out", eng::LogLevel::Warning));
}

TEST_F(HttpTest, RefusedUrlsAndHeadersNeverLeaveTheMachine) {
  struct Case {
    std::string url;
    HttpError error;
  };
  const Case cases[] = {
      {"ftp://127.0.0.1/file", HttpError::UnsupportedScheme},
      {"file:///etc/passwd", HttpError::UnsupportedScheme},
      {"not a url", HttpError::InvalidRequest},
      {"http://", HttpError::InvalidRequest},
      {"http://127.0.0.1:99999/", HttpError::InvalidRequest},
      {"http://user:secret@127.0.0.1/", HttpError::InvalidRequest},
      {"http://127.0.0.1/a b", HttpError::InvalidRequest},
  };
  eng::ScopedLogCapture log;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    auto r = Fetch(c.url);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->error, c.error) << r->message;
  }
  HttpOptions injected;
  injected.headers = {{"X-Test", "a\r\nEvil: b"}};
  auto r = Fetch(Url("/text"), injected);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->error, HttpError::InvalidRequest);
  // A closed port on this machine: the connection fails.
  const int closedPort = ClosedPort();
  ASSERT_GT(closedPort, 0);
  auto refused = Fetch("http://127.0.0.1:" + std::to_string(closedPort) + "/");
  ASSERT_TRUE(refused.has_value());
  EXPECT_EQ(refused->error, HttpError::ConnectionFailed);
  // The Debian library is built with TLS, so https URLs are fetched (not tried here).
  EXPECT_TRUE(HttpClient::httpsSupported());
}

TEST_F(HttpTest, PostJsonAndImages) {
  std::optional<HttpResponse> posted;
  client->PostJson(Url("/echo"), R"({"From":"a","To":"b"})",
                   [&](const HttpResponse& r) { posted = r; });
  ASSERT_TRUE(StepUntil([&] { return posted.has_value(); }));
  EXPECT_EQ(posted->status, 201);
  EXPECT_EQ(posted->body, R"(application/json {"From":"a","To":"b"})");
  EXPECT_EQ(posted->contentType, "application/json");

  // A 2x2 picture: red and green on the bottom row, blue and white on top (rows bottom to top).
  const std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  const std::string file = (std::filesystem::temp_directory_path() /
                            ("http_test_" + std::to_string(port) + ".png")).string();
  std::string error;
  ASSERT_TRUE(eng::detail::WritePng(file, 2, 2, rgba, error)) << error;
  ASSERT_TRUE(eng::Files::ReadText(file, png));
  std::filesystem::remove(file);

  struct Got {
    bool done = false;
    HttpResponse r;
    std::optional<eng::HttpImage> image;
  };
  Got good, bad;
  auto keep = [](Got& g) {
    return [&g](const HttpResponse& r, const eng::HttpImage* img) {
      g.done = true;
      g.r = r;
      if (img) g.image = *img;
    };
  };
  eng::ScopedLogCapture log;
  client->GetImage(Url("/image.png"), keep(good));
  client->GetImage(Url("/not-an-image"), keep(bad));
  ASSERT_TRUE(StepUntil([&] { return good.done && bad.done; }));
  ASSERT_TRUE(good.image.has_value()) << good.r.message;
  EXPECT_EQ(good.image->width, 2);
  EXPECT_EQ(good.image->height, 2);
  EXPECT_EQ(good.image->rgba, rgba);
  EXPECT_FALSE(bad.image.has_value());
  EXPECT_EQ(bad.r.error, HttpError::BadImage);
}

TEST_F(HttpTest, AnswersArriveOnTheMainThreadWithoutBlockingFrames) {
  const auto mainThread = std::this_thread::get_id();
  std::thread::id calledOn;
  bool held = false, ownerless = false, cancelled = false;
  eng::GameObject* owner = h->scene().CreateGameObject("owner");
  client->GetText(Url("/held"), [&](const HttpResponse& r) {
    held = r.ok();
    calledOn = std::this_thread::get_id();
  });
  client->GetText(Url("/text"), [&](const HttpResponse&) { ownerless = true; }, {}, owner);
  auto request = client->GetText(Url("/text"), [&](const HttpResponse&) { cancelled = true; });
  request.Cancel();
  EXPECT_FALSE(request.pending());
  eng::Destroy(owner);
  // The held answer cannot come yet, and the frames go on.
  h->Step(10);
  EXPECT_FALSE(held);
  EXPECT_EQ(client->pendingCount(), 1);
  release = true;
  ASSERT_TRUE(StepUntil([&] { return held; }));
  EXPECT_EQ(calledOn, mainThread);
  h->Step(5);
  EXPECT_FALSE(ownerless);  // its owner was destroyed
  EXPECT_FALSE(cancelled);
  EXPECT_EQ(client->pendingCount(), 0);
}

TEST_F(HttpTest, AServerThatTricklesItsAnswerIsCutOffAtTheTimeOut) {
  // A raw server on 127.0.0.1 that sends a header byte every 20 ms for 3 s: every single wait is
  // short, the whole answer is not.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof(addr);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
  ASSERT_EQ(listen(fd, 1), 0);
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  std::atomic<bool> trickling{true};
  std::thread trickler([&] {
    const int c = accept(fd, nullptr, nullptr);
    const std::string start = "HTTP/1.1 200 OK\r\nX-Slow: ";
    send(c, start.data(), start.size(), MSG_NOSIGNAL);
    for (int i = 0; i < 150 && !release; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      if (send(c, "a", 1, MSG_NOSIGNAL) != 1) break;
    }
    trickling = false;
    close(c);
  });
  HttpOptions quick;
  quick.timeoutSeconds = 0.2f;
  eng::ScopedLogCapture log;
  auto r = Fetch("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/", quick);
  const bool answeredWhileTrickling = trickling;
  release = true;
  trickler.join();
  close(fd);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->error, HttpError::Timeout);
  EXPECT_TRUE(answeredWhileTrickling);
}

TEST_F(HttpTest, ShuttingDownStopsRequestsInFlight) {
  bool called = false;
  HttpOptions patient;
  patient.timeoutSeconds = 30;
  client->GetText(Url("/held"), [&](const HttpResponse&) { called = true; }, patient);
  h->Step(3);
  const auto start = std::chrono::steady_clock::now();
  client = nullptr;
  h.reset();  // must not wait for the held answer
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(4));
  EXPECT_FALSE(called);
}

}  // namespace
