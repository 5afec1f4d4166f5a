/*
 * Runs the pause menu's resign and back-to-map handlers against a live match and checks the match
 * state, the open frame and the scene transition. The first tests build a bare engine world with
 * just the objects they need. The parameterised fixture adds a pause frame and three pop-ups to
 * the shared menu world, then selects a mode and a night flag, calls one handler and compares
 * three results with its row. Mode and trials run are static state that outlives a case, so the
 * fixture drops the run before and after it and puts the mode back to Classic at the end.
 */
#include "menus/pause/resign_helpers.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/local_gamestate.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input.h"
#include "engine/services/files.h"
#include "economy/choice_manager.h"
#include "tests/menus/menus_fixture.h"
#include "waves/eternal_trials/eternal_trials_run_manager.h"

namespace vostamar {
namespace {

TEST(ResignHelpers, ResignEndsTheMatchInDefeat) {
  eng::EngineHarness h;
  auto* match = h.scene().CreateGameObject("Match")->AddComponent<LocalGamestate>();
  auto* button = h.scene().CreateGameObject("Resign")->AddComponent<InGameResignUIHelper>();
  h.Step();
  // Without this check a match that had not started, or had already ended, could be mistaken for
  // the effect of Resign.
  ASSERT_EQ(match->CurrentState(), LocalGamestate::State::InMatch);
  // The capture opens after the start-up frame, so the line looked for below has to come from the
  // press.
  eng::ScopedLogCapture log;
  button->Resign();
  EXPECT_TRUE(log.Contains("Resign"));
  EXPECT_EQ(match->CurrentState(), LocalGamestate::State::AfterMatchDefeat);
}

TEST(ResignHelpers, WithoutAMatchNothingHappens) {
  eng::EngineHarness h;
  auto* button = h.scene().CreateGameObject("Resign")->AddComponent<InMatchResignHelper>();
  // No LocalGamestate was created in this world, so the handler has to cope with a null instance;
  // the check after it also shows that the call does not create one.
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
  // Press and release get a frame each. If the key stayed down, the second tap would not be a new
  // press.
  auto tap = [&] {
    input.scripted().PressKey(eng::KeyCode::Escape);
    h.Step();
    input.scripted().ReleaseKey(eng::KeyCode::Escape);
    h.Step();
  };
  tap();
  EXPECT_FALSE(choices->choiceCanceled);
  EXPECT_EQ(match->CurrentState(), LocalGamestate::State::InMatch);
  // Only the flag is set and no real choice is opened, so this value is the one difference between
  // the two taps.
  choices->choiceRunning = true;
  tap();
  EXPECT_TRUE(choices->choiceCanceled);
  EXPECT_EQ(match->CurrentState(), LocalGamestate::State::InMatch);
}

// The pause screen's resign and back buttons in each mode, by day and in a trials night: which
// question opens, whether the match ends, whether the game leaves for the level select.
struct ResignCase {
  const char* name;
  LocalGamestate::GameMode mode;
  bool trialsNight;
  enum class Press { TryResign, ApplyResign, TryBackToMap, AppliedBackToMap } press;
  const char* openFrame;  // "-": every frame closed
  // Both are compared for equality, so a false in a row checks that the match went on or that no
  // transition started.
  bool defeat, toLevelSelect;
};

class ResignAndBack : public testing_menus::MenuTest,
                      public ::testing::WithParamInterface<ResignCase> {
 public:
  void SetUp() override {
    // The process id keeps test processes that run side by side out of each other's folder. Ids
    // are reused, so a folder left behind is removed before use.
    data_ = std::filesystem::temp_directory_path() /
            ("vostamar_resign_" + std::to_string(::getpid()));
    std::filesystem::remove_all(data_);
    eng::Files::SetPersistentDataPath(data_.string());
    EternalTrialsRunManager::ResetForTesting();
    MenuTest::SetUp();
    match = eng::CreateGameObject("Match")->AddComponent<LocalGamestate>();
    pause = Frame("Pause", &ui->transform());
    for (const char* name : {"Classic resign", "Trials resign", "Trials back"})
      popUps.push_back(Frame(name, &ui->transform()));
    helper = pause->gameObject().AddComponent<InMatchResignHelper>();
    // The pop-ups are assigned by position, so the order of the names in the list above decides
    // which question is which.
    helper->classicRetryPopUp = popUps[0];
    helper->etResignPopUp = popUps[1];
    helper->etBackToMapPopUp = popUps[2];
    Step();
    // Each case starts with the pause frame open, so a row that expects "Pause" says that no
    // question replaced it.
    frames->ChangeActiveFrame(pause);
  }
  void TearDown() override {
    LocalGamestate::SetSelectedGameMode(LocalGamestate::GameMode::Classic);
    EternalTrialsRunManager::ResetForTesting();
    MenuTest::TearDown();
    std::filesystem::remove_all(data_);
  }
  std::filesystem::path data_;
  LocalGamestate* match = nullptr;
  UIFrame* pause = nullptr;
  std::vector<UIFrame*> popUps;
  InMatchResignHelper* helper = nullptr;
};

TEST_P(ResignAndBack, AsksWhereTheModeNeedsIt) {
  const ResignCase& c = GetParam();
  // Mode and night are set after the world is built, just before the press, so the handlers must
  // go by the values of that moment.
  LocalGamestate::SetSelectedGameMode(c.mode);
  EternalTrialsRunManager::CurrentRun().inNight = c.trialsNight;
  using P = ResignCase::Press;
  switch (c.press) {
    case P::TryResign: helper->TryResign(); break;
    case P::ApplyResign: helper->ApplyResign(); break;
    case P::TryBackToMap: helper->TryBackToMap(); break;
    case P::AppliedBackToMap: helper->AppliedBackToMap(); break;
  }
  UIFrame* open = frames->ActiveFrame();
  EXPECT_EQ(open ? open->gameObject().name() : std::string("-"), c.openFrame);
  EXPECT_EQ(match->CurrentState() == LocalGamestate::State::AfterMatchDefeat, c.defeat);
  // No frame runs after the press, so the flag is read while the transition has merely begun.
  EXPECT_EQ(transitions->sceneTransitionIsRunning, c.toLevelSelect);
}

using Mode = LocalGamestate::GameMode;
using H = ResignCase::Press;
// Night matters to the back button in trials alone: TryBackToMap at night opens "Trials back" and
// starts no transition, by day it leaves with "Pause" still open, and in Classic it leaves even
// with the night flag set. A confirmed resign closes the frames and ends the match, while a
// confirmed back leaves without a defeat.
INSTANTIATE_TEST_SUITE_P(
    ModeNightAndButton, ResignAndBack,
    ::testing::Values(
        ResignCase{"ClassicResignAsks", Mode::Classic, false, H::TryResign, "Classic resign", false, false},
        ResignCase{"ClassicResignAsksAtNight", Mode::Classic, true, H::TryResign, "Classic resign", false, false},
        ResignCase{"TrialsResignAsksItsOwn", Mode::EternalTrial, false, H::TryResign, "Trials resign", false, false},
        ResignCase{"ClassicBackLeaves", Mode::Classic, true, H::TryBackToMap, "Pause", false, true},
        ResignCase{"TrialsBackByDayLeaves", Mode::EternalTrial, false, H::TryBackToMap, "Pause", false, true},
        ResignCase{"TrialsBackAtNightAsks", Mode::EternalTrial, true, H::TryBackToMap, "Trials back", false, false},
        ResignCase{"ConfirmedResignEndsTheMatch", Mode::EternalTrial, true, H::ApplyResign, "-", true, false},
        ResignCase{"ConfirmedBackLeaves", Mode::EternalTrial, true, H::AppliedBackToMap, "Pause", false, true}),
    [](const ::testing::TestParamInfo<ResignCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vostamar
