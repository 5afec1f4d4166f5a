// The local review prompt: logged, shows nothing, and answers later that there is no flow.
#include "engine/platform/in_app_review.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace {

TEST(InAppReview, ALoggedNoOpThatAnswersUnavailableLater) {
  eng::EngineHarness h;
  eng::LocalInAppReview review;
  eng::ScopedLogCapture log;
  std::optional<bool> launched;
  std::string error;
  review.RequestReview([&](bool ok, const std::string& e) {
    launched = ok;
    error = e;
  });
  EXPECT_FALSE(launched.has_value());
  h.Step();
  EXPECT_EQ(launched, false);
  EXPECT_EQ(error, eng::LocalInAppReview::kUnavailable);
  EXPECT_EQ(review.requests(), 1);
  EXPECT_TRUE(log.Contains("In-app review requested"));
}

}  // namespace
