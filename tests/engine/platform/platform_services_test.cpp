// Answers of the platform services: a later frame of the engine that asked, never after that
// engine is gone.
#include "engine/platform/platform_services.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace {

TEST(PlatformServices, AnswersRunInALaterFrameOfTheirOwnEngine) {
  std::vector<int> ran;
  auto first = std::make_unique<eng::EngineHarness>();
  eng::PlatformServices::Post([&] { ran.push_back(1); });
  eng::PlatformServices::Post([] { throw std::runtime_error("broken answer"); });
  eng::PlatformServices::Post([&] { ran.push_back(2); });
  EXPECT_TRUE(ran.empty());
  {
    eng::ScopedLogCapture log;
    first->Step();
    EXPECT_TRUE(log.Contains("broken answer", eng::LogLevel::Error));
  }
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  // An answer for an engine that ends before it runs is dropped with it.
  eng::PlatformServices::Post([&] { ran.push_back(3); });
  first.reset();
  eng::EngineHarness second;
  eng::PlatformServices::Post([&] { ran.push_back(4); });
  second.Step(2);
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 4}));
}

}  // namespace
