// The end-of-match results: experience, the record folded into its best, the profile written,
// once per match.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/levels/level_progress_manager.h"
#include "core/local_gamestate.h"
#include "core/perk_system/perk_manager.h"
#include "core/save_load/match_save_load_handler.h"
#include "core/save_load/save_load_manager.h"
#include "core/scene_transition_manager.h"
#include "engine/core/engine.h"
#include "engine/platform/cloud_save.h"
#include "engine/services/files.h"
#include "engine/services/scoped_save_folder.h"
#include "menus/end_of_match/end_of_match_score_ui_helper.h"

namespace vostamar {
namespace {
namespace fs = std::filesystem;

// Opens the end screen helper over a small set of managers and checks what it leaves behind:
// experience, the level's best score and the profile file. The first test switches the helper on
// twice, the second reaches a victory through the match state and looks at the files before and
// after the helper appears. The cloud save is installed after the scoped folder because its path
// comes from persistentDataPath, and the static instance is set back to null at the end.
TEST(EndOfMatchScoreUIHelperTest, AppliesTheResultsOnceAndWritesTheProfile) {
  eng::ScopedSaveFolder folder;
  eng::CloudSave::SetInstance(std::make_unique<eng::LocalCloudSave>(
      eng::LocalCloudSave::DefaultPathFor(eng::Files::persistentDataPath())));
  eng::EngineHarness h;
  eng::GameObject* managers = h.scene().CreateGameObject("managers");
  auto* perks = managers->AddComponent<PerkManager>();
  auto* levels = managers->AddComponent<LevelProgressManager>();
  auto* profile = managers->AddComponent<SaveLoadManager>();
  auto* transitions = managers->AddComponent<SceneTransitionManager>();
  auto* state = managers->AddComponent<LocalGamestate>();
  h.Step();
  perks->xp = 0;
  transitions->totalScoreFromLastMatch = 120;
  auto record = levels->GetLevelDataForActiveScene();
  ASSERT_TRUE(record);
  // Written straight into the record, as no match is played here; highscoreBest is left alone, so
  // the check below sees it filled by the helper.
  record->highscore = 120;
  record->beaten = true;

  // One figure for level and xp together, so that a level-up which lowers xp still counts as a
  // gain: level 1 with 900 xp gives 100900, level 2 with 50 gives 200050. It holds while xp stays
  // below 100000.
  const int xpBefore = perks->xp + perks->level * 100000;
  eng::GameObject* screen = h.scene().CreateGameObject("end screen");
  // Inactive while the helper is added, so that switching the object on is what opens the screen.
  screen->SetActive(false);
  screen->AddComponent<EndOfMatchScoreUIHelper>();
  screen->SetActive(true);
  const int xpAfter = perks->xp + perks->level * 100000;
  EXPECT_GT(xpAfter, xpBefore);  // the 120 points became experience
  EXPECT_TRUE(state->endScreenShownThisMatch);
  EXPECT_EQ(record->highscoreBest, 120);
  EXPECT_TRUE(fs::exists(profile->FullSaveFilePath()));
  screen->SetActive(false);
  screen->SetActive(true);  // opened again: nothing counts twice
  EXPECT_EQ(perks->xp + perks->level * 100000, xpAfter);
  eng::CloudSave::SetInstance(nullptr);
}

// A win is written into the profile before the match save is marked complete: a quit between the
// two resumes the match rather than losing the win.
TEST(EndOfMatchScoreUIHelperTest, TheMatchSaveIsMarkedCompleteOnlyAfterTheProfileHoldsTheWin) {
  eng::ScopedSaveFolder folder;
  eng::CloudSave::SetInstance(std::make_unique<eng::LocalCloudSave>(
      eng::LocalCloudSave::DefaultPathFor(eng::Files::persistentDataPath())));
  eng::EngineHarness h;
  eng::GameObject* managers = h.scene().CreateGameObject("managers");
  managers->AddComponent<PerkManager>();
  managers->AddComponent<LevelProgressManager>();
  auto* profile = managers->AddComponent<SaveLoadManager>();
  managers->AddComponent<SceneTransitionManager>();
  auto* state = managers->AddComponent<LocalGamestate>();
  h.Step();
  MatchSaveLoadHandler::currentMap = "Nordfels";
  MatchSaveLoadHandler::currentSave = MatchSave();
  state->SetState(LocalGamestate::State::InMatch);
  state->SetState(LocalGamestate::State::AfterMatchVictory);
  // The victory alone must neither complete the match save nor write the profile; both wait for
  // the helper.
  EXPECT_FALSE(MatchSaveLoadHandler::currentSave->runComplete);
  EXPECT_FALSE(fs::exists(profile->FullSaveFilePath()));
  eng::GameObject* screen = h.scene().CreateGameObject("end screen");
  // The object is already active, so the helper does its work inside this call and no frame is
  // needed before the checks.
  screen->AddComponent<EndOfMatchScoreUIHelper>();
  EXPECT_TRUE(fs::exists(profile->FullSaveFilePath()));
  EXPECT_TRUE(MatchSaveLoadHandler::currentSave->runComplete);
  MatchSaveLoadHandler::currentSave.reset();
  MatchSaveLoadHandler::currentMap.clear();
  eng::CloudSave::SetInstance(nullptr);
}

}  // namespace
}  // namespace vostamar
