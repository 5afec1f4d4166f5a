/*
 * Follows how the level's ambience sources grow louder as buildings go up. The building sound
 * played through the static Oneshot is what drives it: LevelAudio listens for that sound, counts
 * it and raises the sources it manages. A source leaves the list on reaching its target, and once
 * the list is empty the counting stops too.
 */
#include "presentation/audio/level_audio.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "presentation/audio/vostamar_audio_manager.h"

namespace vostamar {
namespace {

using Shot = VostamarAudioManager::AudioOneShot;

TEST(LevelAudioTest, SourcesRiseWithEachBuildUntilTheirTargetThenLeave) {
  eng::EngineHarness h;
  h.scene().CreateGameObject("Audio")->AddComponent<VostamarAudioManager>();
  auto source = [&](const char* name, float volume) {
    auto* s = h.scene().CreateGameObject(name)->AddComponent<eng::AudioSource>();
    // The authored volume is the target of the rise, so it has to be set before the step in which
    // LevelAudio starts and silences the source.
    s->volume = volume;
    return s;
  };
  eng::AudioSource* market = source("Market", 0.5f);
  eng::AudioSource* smithy = source("Smithy", 0.3f);
  auto* level = h.scene().CreateGameObject("Level Audio")->AddComponent<LevelAudio>();
  level->managedCivAudioSources = {
      {market, 0.1f, 0, 4}, {nullptr, 0.1f, 0, 2}, {smithy, 0.2f, 0, 0}};
  h.Step();                                             // Start
  ASSERT_EQ(level->managedCivAudioSources.size(), 2u);  // the entry without a source is gone
  EXPECT_EQ(market->volume, 0);
  EXPECT_EQ(smithy->volume, 0);

  // The first build gives the start volume 0.1, and the next four cover the way to 0.5: the third
  // build has p = 2/4 and gives 0.1 + 0.5 * 0.4 = 0.3.
  const float expected[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f};  // p = 0, 0.25 ... 1
  for (int build = 0; build < 5; ++build) {
    if (build == 2) VostamarAudioManager::Mute();  // muted builds count all the same
    VostamarAudioManager::Oneshot(Shot::BuildingBuild);
    EXPECT_NEAR(market->volume, expected[build], 1e-5f) << build;
    if (build == 0) {
      EXPECT_FLOAT_EQ(smithy->volume, 0.2f);  // no builds to wait for: reached at the first
      EXPECT_EQ(level->managedCivAudioSources.size(), 1u);
    }
  }
  EXPECT_EQ(level->buildingCount, 5);
  EXPECT_TRUE(level->managedCivAudioSources.empty());
  market->volume = 0.9f;  // no longer managed, no longer listening
  VostamarAudioManager::Oneshot(Shot::BuildingBuild);
  EXPECT_EQ(market->volume, 0.9f);
  EXPECT_EQ(level->buildingCount, 5);
  // Muting is static state, so it is undone for later tests.
  VostamarAudioManager::Unmute();
}

}  // namespace
}  // namespace vostamar
