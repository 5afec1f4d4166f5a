// The local review prompt: logged, shows nothing, and answers later that the flow ran.
#include "engine/platform/in_app_review.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace {

TEST(InAppReview, ALoggedNoOpThatReportsTheFlowRan) {
  eng::EngineHarness h;
  eng::LocalInAppReview review;
  eng::ScopedLogCapture log;
  std::optional<bool> launched;
  review.RequestReview([&](bool ok, const std::string&) { launched = ok; });
  EXPECT_FALSE(launched.has_value());
  h.Step();
  EXPECT_EQ(launched, true);
  EXPECT_EQ(review.requests(), 1);
  EXPECT_TRUE(log.Contains("In-app review requested"));
}

}  // namespace
