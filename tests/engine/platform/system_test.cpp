// Opening URLs: only web addresses reach the browser; device features answer false.
#include "engine/platform/system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"

namespace {

// Runs a table of addresses through OpenURL with a recording opener in place of the real one, then
// checks that feature queries answer false on the desktop. Each row tests two things, the returned
// value and whether the opener was called, so a refused address must both answer false and stay
// away from the opener.
TEST(System, OnlyHttpAndHttpsUrlsAreOpened) {
  std::vector<std::string> opened;
  eng::System::SetUrlOpenerForTesting([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  struct Case {
    const char* url;
    bool opens;
  };
  const Case cases[] = {
      {"https://example.org/store/apps/details?id=game", true},
      {"HTTP://example.org", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"mailto:someone@example.org", false},
      {"vostamar://open?a=wardrobe", false},
      {"ftp://example.org/file", false},
      {"https://", false},
      {"https://exa mple.org", false},
      {"https://trusted.example@evil.example/", false},
      {"https://example.org/\n--flag", false},
      {"", false},
  };
  eng::ScopedLogCapture log;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    opened.clear();
    EXPECT_EQ(eng::System::OpenURL(c.url), c.opens);
    EXPECT_EQ(opened.size(), c.opens ? 1u : 0u);
  }
  EXPECT_TRUE(log.Contains("only http and https", eng::LogLevel::Warning));
  // The installed opener captures the local list by reference, so it has to be removed before this
  // test returns.
  eng::System::SetUrlOpenerForTesting(nullptr);
}

TEST(System, NoSystemFeatureOnTheDesktop) {
  EXPECT_FALSE(eng::System::HasSystemFeature("android.hardware.touchscreen"));
  EXPECT_FALSE(eng::System::HasSystemFeature(""));
}

}  // namespace
