// Deep links: what is taken and what is refused, links held until someone listens, and links
// handed over by a second instance through the socket in the save folder.
#include "engine/platform/deep_links.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/files.h"
#include "engine/services/scoped_save_folder.h"

namespace {

using eng::DeepLinks;

class DeepLinksTest : public ::testing::Test {
 protected:
  void SetUp() override { DeepLinks::Reset(); }
  void TearDown() override { DeepLinks::Reset(); }
  /// Steps the engine while `f` runs on another thread (a second instance's hand-over).
  template <class F>
  auto WhileStepping(F f) {
    auto result = std::async(std::launch::async, f);
    while (result.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) h.Step();
    h.Step();
    return result.get();
  }
  eng::ScopedSaveFolder save;
  eng::EngineHarness h;
};

TEST_F(DeepLinksTest, LinksAreCheckedAndTheirQueriesDecoded) {
  struct Case {
    std::string text;
    bool taken;
    std::string a;  // the decoded "a" parameter
  };
  const Case cases[] = {
      {"vostamar://open?a=frostsee_lightspear", true, "frostsee_lightspear"},
      {"VOSTAMAR://open?A=x&a=Wardrobe&a=second", true, "Wardrobe"},
      {"https://vostamar.example/wardrobe", true, ""},
      {"vostamar://c?a=Frostsee%20Boss+Rush#frag", true, "Frostsee Boss Rush"},
      {"javascript:alert(1)", false, ""},
      {"file:///etc/passwd", false, ""},
      {"vostamar:", false, ""},
      {"no scheme here", false, ""},
      {"vostamar://c?a=%zz", false, ""},
      {"vostamar://c?a=%0Aevil", false, ""},
      {"vostamar://c?a=caf\xC3\xA9", false, ""},
      {"vostamar://c?a=" + std::string(3000, 'x'), false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    eng::DeepLink link;
    EXPECT_EQ(DeepLinks::Parse(c.text, link), c.taken);
    if (c.taken) {
      EXPECT_EQ(link.uri, c.text);
      auto it = link.query.find("a");
      EXPECT_EQ(it == link.query.end() ? std::string() : it->second, c.a);
    }
  }
}

TEST_F(DeepLinksTest, AStartLinkWaitsForTheFirstListener) {
  eng::ScopedLogCapture log;
  EXPECT_TRUE(DeepLinks::Activate("vostamar://open?a=wardrobe"));
  EXPECT_FALSE(DeepLinks::Activate("file:///etc/passwd"));
  EXPECT_TRUE(log.Contains("Deep link refused", eng::LogLevel::Warning));
  h.Step(3);
  EXPECT_EQ(DeepLinks::heldCount(), 1);
  std::vector<std::string> seen;
  auto c = DeepLinks::linkActivated().Connect([&](const eng::DeepLink& l) {
    seen.push_back(l.query.count("a") ? l.query.at("a") : "");
  });
  EXPECT_TRUE(seen.empty());  // delivered on the main thread's next frame, not inside Connect
  h.Step();
  EXPECT_EQ(seen, (std::vector<std::string>{"wardrobe"}));
  DeepLinks::Activate("vostamar://x?a=two");
  h.Step(2);
  EXPECT_EQ(seen, (std::vector<std::string>{"wardrobe", "two"}));
  EXPECT_EQ(DeepLinks::heldCount(), 0);
}

TEST_F(DeepLinksTest, ARefusedLinkIsLoggedEscapedAndCut) {
  eng::ScopedLogCapture log;
  EXPECT_FALSE(DeepLinks::Activate("vostamar://open?a=\x1b[2J" + std::string(300, 'x')));
  EXPECT_TRUE(log.Contains("\\x1b[2J"));
  EXPECT_FALSE(log.Contains("\x1b"));
  EXPECT_FALSE(log.Contains(std::string(81, 'x')));
}

TEST_F(DeepLinksTest, ASecondInstanceHandsItsLinkToTheFirst) {
  const std::string folder = save.path();
  EXPECT_EQ(DeepLinks::SendToRunningInstance(folder, "vostamar://x?a=1"),
            DeepLinks::HandOff::NoInstance);
  ASSERT_TRUE(DeepLinks::Listen(folder));
  std::vector<std::string> seen;
  auto c = DeepLinks::linkActivated().Connect([&](const eng::DeepLink& l) { seen.push_back(l.uri); });
  EXPECT_EQ(WhileStepping([&] { return DeepLinks::SendToRunningInstance(folder, "vostamar://x?a=1"); }),
            DeepLinks::HandOff::Delivered);
  EXPECT_EQ(seen, (std::vector<std::string>{"vostamar://x?a=1"}));
  {
    eng::ScopedLogCapture log;  // a bad link is refused before it is sent
    EXPECT_EQ(DeepLinks::SendToRunningInstance(folder, "file:///x"), DeepLinks::HandOff::Refused);
  }
  // What arrives on the socket is checked as well: raw bytes from a client that skips the check.
  auto raw = [&](const std::string& bytes) {
    return WhileStepping([&] {
      const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un addr{};
      addr.sun_family = AF_UNIX;
      const std::string path = DeepLinks::SocketPath(folder);
      std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
      std::string reply;
      if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0) {
        send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        shutdown(fd, SHUT_WR);
        char buf[32] = {};
        if (recv(fd, buf, sizeof(buf) - 1, 0) > 0) reply = buf;
      }
      close(fd);
      return reply;
    });
  };
  eng::ScopedLogCapture log;
  EXPECT_EQ(raw("javascript:alert(1)\n"), "REFUSED\n");
  EXPECT_EQ(raw(std::string(5000, 'v')), "REFUSED\n");
  EXPECT_EQ(raw("vostamar://ok?a=2"), "OK\n");  // the end of the stream ends the link too
  EXPECT_EQ(seen.size(), 2u);
  // Only one instance takes the links; a socket file left by an ended game is replaced.
  EXPECT_TRUE(DeepLinks::listening());
  DeepLinks::StopListening();
  EXPECT_FALSE(eng::Files::Exists(DeepLinks::SocketPath(folder)));
  {
    const int stale = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string path = DeepLinks::SocketPath(folder);
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    close(stale);  // bound, never listening: what a crashed game leaves
  }
  EXPECT_EQ(DeepLinks::SendToRunningInstance(folder, "vostamar://x"), DeepLinks::HandOff::NoInstance);
  EXPECT_TRUE(DeepLinks::Listen(folder));
}

TEST_F(DeepLinksTest, AFileInTheSocketsPlaceIsLeftAlone) {
  const std::string path = DeepLinks::SocketPath(save.path());
  ASSERT_TRUE(eng::Files::WriteText(path, "not a socket"));
  eng::ScopedLogCapture log;
  EXPECT_FALSE(DeepLinks::Listen(save.path()));
  EXPECT_TRUE(log.Contains("is not a socket", eng::LogLevel::Error));
  std::string text;
  ASSERT_TRUE(eng::Files::ReadText(path, text));
  EXPECT_EQ(text, "not a socket");
}

}  // namespace
