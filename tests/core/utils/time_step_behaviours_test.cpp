// Engine timing values set by components, and the frame cap kept out of the game's scenes.
#include "core/utils/time_step_behaviours.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/core/time.h"

namespace vostamar {
namespace {

TEST(TimeStepBehavioursTest, LimitDeltaTimeCapsTheFrameStep) {
  eng::EngineHarness h(0.05f);
  h.scene().CreateGameObject("cap")->AddComponent<LimitDeltaTime>();
  h.Step();
  EXPECT_FLOAT_EQ(eng::Time::maximumDeltaTime(), 0.016f);
  h.Step();
  EXPECT_FLOAT_EQ(eng::Time::deltaTime(), 0.016f);
}

TEST(TimeStepBehavioursTest, FixedTimeStepChangerRestoresTheStepItFound) {
  eng::EngineHarness h;
  eng::Time::SetFixedDeltaTime(0.025f);
  auto* changer = h.scene().CreateGameObject("physics")->AddComponent<FixedTimeStepChanger>();
  EXPECT_FLOAT_EQ(eng::Time::fixedDeltaTime(), 0.02f);
  changer->SetEnabled(false);
  changer->SetEnabled(true);
  eng::Destroy(&changer->gameObject());
  EXPECT_FLOAT_EQ(eng::Time::fixedDeltaTime(), 0.025f);
}

TEST(TimeStepBehavioursTest, NoSceneCarriesTheFrameCap) {
  // The cap slows all game time below its frame rate; the game's scenes must not use it.
  const std::filesystem::path scenes = std::filesystem::path(VOSTAMAR_SOURCE_DIR) / "content";
  if (!std::filesystem::exists(scenes)) GTEST_SKIP() << "no content folder";
  for (auto& e : std::filesystem::recursive_directory_iterator(scenes)) {
    if (!e.is_regular_file() || e.path().extension() != ".json") continue;
    std::ifstream in(e.path());
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str().find("\"LimitDeltaTime\""), std::string::npos) << e.path();
  }
}

}  // namespace
}  // namespace vostamar
