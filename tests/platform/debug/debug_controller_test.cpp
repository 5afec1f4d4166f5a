/*
 * Checks that overlapping mute requests keep the longer time and free the audio when it ends, and
 * that save mode and dev tools have their player defaults.
 */
#include "platform/debug/debug_controller.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "presentation/audio/vostamar_audio_manager.h"

namespace vostamar {
namespace {

// The longest mute wins, and the sound comes back when it runs out.
TEST(DebugController, AMuteRunsOutAndUnmutes) {
  eng::EngineHarness h(0.1f);
  auto* audio = h.scene().CreateGameObject("Audio")->AddComponent<VostamarAudioManager>();
  auto* debug = h.scene().CreateGameObject("Debug")->AddComponent<DebugController>();
  h.Step();
  debug->Mute(2);
  debug->Mute(1);
  EXPECT_FLOAT_EQ(debug->muteClock, 2);
  // Past the second request's 1 s but short of 2 s, so the shorter mute must not have ended the
  // longer.
  h.StepSeconds(1.5f);
  EXPECT_TRUE(audio->muted);
  h.StepSeconds(0.7f);
  EXPECT_FALSE(audio->muted);
  EXPECT_FALSE(debug->muted);
  EXPECT_EQ(debug->muteClock, 0);
  eng::Destroy(&debug->gameObject());
  eng::Destroy(&audio->gameObject());
  h.Step();
}

TEST(DebugController, APlayersRunUsesTheRealProfileAndSaves) {
  EXPECT_EQ(DebugController::SaveLoadModeToUse(), DebugController::SaveLoadMode::Normal);
  EXPECT_TRUE(DebugController::SaveTheGame());
  // The flag is static, so tests that set it must clear it again, as CheatMenuTest::TearDown does.
  EXPECT_FALSE(DebugController::devToolsEnabled);
}

}  // namespace
}  // namespace vostamar
