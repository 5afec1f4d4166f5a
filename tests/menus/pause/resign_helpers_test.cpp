#include "menus/pause/resign_helpers.h"

#include <gtest/gtest.h>

#include "core/local_gamestate.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace vostamar {
namespace {

TEST(ResignHelpers, ResignEndsTheMatchInDefeat) {
  eng::EngineHarness h;
  auto* match = h.scene().CreateGameObject("Match")->AddComponent<LocalGamestate>();
  auto* button = h.scene().CreateGameObject("Resign")->AddComponent<InGameResignUIHelper>();
  h.Step();
  ASSERT_EQ(match->CurrentState(), LocalGamestate::State::InMatch);
  eng::ScopedLogCapture log;
  button->Resign();
  EXPECT_TRUE(log.Contains("Resign"));
  EXPECT_EQ(match->CurrentState(), LocalGamestate::State::AfterMatchDefeat);
}

TEST(ResignHelpers, WithoutAMatchNothingHappens) {
  eng::EngineHarness h;
  auto* button = h.scene().CreateGameObject("Resign")->AddComponent<InMatchResignHelper>();
  button->ApplyResign();
  EXPECT_EQ(LocalGamestate::instance, nullptr);
}

}  // namespace
}  // namespace vostamar
