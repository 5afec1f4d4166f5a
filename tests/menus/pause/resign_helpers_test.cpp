#include "menus/pause/resign_helpers.h"

#include <gtest/gtest.h>

#include "core/local_gamestate.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input.h"
#include "economy/choice_manager.h"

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

// The cancel key cancels an open upgrade choice; without one it is the pause menu's, and the
// level goes on: it never ends the match on its own.
TEST(ResignHelpers, TheCancelKeyCancelsAChoiceAndOtherwiseLeavesTheMatchAlone) {
  eng::EngineHarness h;
  eng::InputSystem& input = eng::InputSystem::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content/input");
  auto* match = h.scene().CreateGameObject("Match")->AddComponent<LocalGamestate>();
  auto* choices = h.scene().CreateGameObject("Choices")->AddComponent<ChoiceManager>();
  h.scene().CreateGameObject("Cancel")->AddComponent<CancelOrOpenPauseMenu>();
  h.Step();
  auto tap = [&] {
    input.scripted().PressKey(eng::KeyCode::Escape);
    h.Step();
    input.scripted().ReleaseKey(eng::KeyCode::Escape);
    h.Step();
  };
  tap();
  EXPECT_FALSE(choices->choiceCanceled);
  EXPECT_EQ(match->CurrentState(), LocalGamestate::State::InMatch);
  choices->choiceRunning = true;
  tap();
  EXPECT_TRUE(choices->choiceCanceled);
  EXPECT_EQ(match->CurrentState(), LocalGamestate::State::InMatch);
}

}  // namespace
}  // namespace vostamar
