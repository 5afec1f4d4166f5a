// Match state: start, final end states, defeat by a vital object, the end sequence's hand-over.
#include "core/local_gamestate.h"
#include "core/on_death_hooks.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "combat/hp.h"
#include "core/day_night_cycle.h"
#include "core/levels/level_data.h"
#include "core/levels/level_progress_manager.h"
#include "core/scene_transition_manager.h"
#include "core/score_manager.h"
#include "core/tag_manager.h"
#include "core/tagged_object.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/files.h"
#include "waves/enemy_spawner.h"
#include "waves/eternal_trials/eternal_trials_run_manager.h"

namespace vostamar {
namespace {

// Builds a running match with one vital object, the castle. Tests change the state or knock the
// castle out, then step the clock and read what the end sequence handed to the transition manager.
class LocalGamestateTest : public ::testing::Test {
 public:
  // Declared before the harness, so it is destroyed after it and also captures what is logged
  // while the engine shuts down.
  eng::ScopedLogCapture quiet;  // dusk and dawn notes, and no audio in these levels
  void SetUp() override {
    LocalGamestate::selectedGameMode = LocalGamestate::GameMode::Classic;
    // The transition manager records the end; it believes a level is shown.
    stm = h.scene().CreateGameObject("Transitions")->AddComponent<SceneTransitionManager>();
    stm->currentSceneState = SceneTransitionManager::SceneState::InGame;
    scores = h.scene().CreateGameObject("Scores")->AddComponent<ScoreManager>();
    castle = h.scene().CreateGameObject("Castle")->AddComponent<Hp>();
    // The castle stays in the scene when it falls, so these tests cover defeat by knock-out and
    // not by removal.
    castle->getsKnockedOutInsteadOfDying = true;
    eng::GameObject* go = h.scene().CreateGameObject("Gamestate");
    // Kept inactive until the castle is in the list, so the component never becomes active without
    // its vital object.
    go->SetActive(false);
    state = go->AddComponent<LocalGamestate>();
    state->objectsThatTriggerLoseWhenDestroyed.push_back(castle);
    go->SetActive(true);
    changes = state->OnGameStateChange.Connect([this] { ++stateChanges; });
    // This first step takes the state to InMatch; the tests rely on the match already running.
    h.Step();
  }

  // The largest float exceeds any hit points the castle could have, so one hit is enough.
  void KnockOutCastle() {
    castle->TakeDamage(std::numeric_limits<float>::max(), nullptr, false, true);
  }

  // Each step advances 0.1 s, so timing checks must stay clear of the exact moment they test.
  eng::EngineHarness h{0.1f};
  SceneTransitionManager* stm = nullptr;
  ScoreManager* scores = nullptr;
  Hp* castle = nullptr;
  LocalGamestate* state = nullptr;
  // Holds the subscription for the life of the fixture, so stateChanges keeps counting during the
  // test.
  eng::Connection changes;
  int stateChanges = 0;
};

TEST_F(LocalGamestateTest, AutoStartEntersTheMatch) {
  EXPECT_EQ(LocalGamestate::instance, state);
  EXPECT_EQ(state->currentState, LocalGamestate::State::InMatch);
  EXPECT_TRUE(LocalGamestate::InMatch());
  // Only a forced change repeats the same state.
  const int before = stateChanges;
  state->SetState(LocalGamestate::State::InMatch);
  EXPECT_EQ(stateChanges, before);
  state->SetState(LocalGamestate::State::InMatch, true);
  EXPECT_EQ(stateChanges, before + 1);
}

TEST_F(LocalGamestateTest, VitalObjectKnockedOutIsDefeatAfterOneSecondOfGameTime) {
  scores->currentScore = 1000;
  KnockOutCastle();
  // The state changes at once; only the hand-over of the score is delayed.
  EXPECT_EQ(state->currentState, LocalGamestate::State::AfterMatchDefeat);
  // The end waits on scaled time: nothing while the game is frozen.
  eng::Time::SetTimeScale(0);
  h.StepSeconds(5);
  EXPECT_EQ(stm->ingameScoreFromLastMatch, 0);
  eng::Time::SetTimeScale(1);
  // 0.85 s is still short of the one second delay, and the next 0.3 s brings the total to 1.15 s,
  // past it. The 5 s spent at time scale 0 do not count.
  h.StepSeconds(0.85f);
  EXPECT_EQ(stm->ingameScoreFromLastMatch, 0);
  h.StepSeconds(0.3f);
  EXPECT_EQ(stm->ingameScoreFromLastMatch, 1000);
  EXPECT_EQ(stm->goldBonusScoreFromLastMatch, 0);
  EXPECT_EQ(stm->mutatorBonusScoreFromLastMatch, 0);
  EXPECT_EQ(stm->noRetryBonusScoreFromLastMatch, 101);  // the defeat no-retry bonus
  // 1000 from the match plus 0 gold, 0 mutator and 101 no-retry bonus gives 1101.
  EXPECT_EQ(stm->totalScoreFromLastMatch, 1101);
}

TEST_F(LocalGamestateTest, EndStatesAreFinalAndTheEndRunsOnce) {
  state->SetState(LocalGamestate::State::AfterMatchVictory);
  // A vital object falling in the same frame does not turn the victory into a defeat.
  KnockOutCastle();
  // Even a forced change cannot leave an end state; force only allows the same state to be
  // repeated.
  state->SetState(LocalGamestate::State::AfterMatchDefeat, true, true);
  EXPECT_EQ(state->currentState, LocalGamestate::State::AfterMatchVictory);
  scores->currentScore = 500;
  h.StepSeconds(1.5f);
  EXPECT_EQ(stm->ingameScoreFromLastMatch, 500);
  // The bonus is worked out from the 500 points set after the victory, so in Classic mode the
  // score is read when the delay runs out.
  EXPECT_EQ(stm->noRetryBonusScoreFromLastMatch, ScoreManager::MultiplierBonus(1.1f, 500));
  // A defeat stays a defeat.
  state->currentState = LocalGamestate::State::AfterMatchDefeat;
  state->SetState(LocalGamestate::State::AfterMatchVictory);
  EXPECT_EQ(state->currentState, LocalGamestate::State::AfterMatchDefeat);
}

TEST_F(LocalGamestateTest, VitalObjectOutsideTheMatchHasNoEffect) {
  // Bypasses SetState to put the running match back before its start.
  state->currentState = LocalGamestate::State::PreMatch;
  KnockOutCastle();
  EXPECT_EQ(state->currentState, LocalGamestate::State::PreMatch);
}

TEST_F(LocalGamestateTest, ImmediateEndWaitsOneFrameAndWorksWithoutScoreKeeper) {
  eng::Destroy(&scores->gameObject());
  // Lets the destruction take effect before the match ends.
  h.Step();
  // The third argument skips the one second wait, but the hand-over still comes a frame later.
  state->SetState(LocalGamestate::State::AfterMatchDefeat, false, true);
  EXPECT_EQ(stm->totalScoreFromLastMatch, 0);
  // The expected result equals the initial 0, so a marker value is needed to show that the end
  // really wrote it.
  stm->totalScoreFromLastMatch = -1;
  h.Step();
  EXPECT_EQ(stm->totalScoreFromLastMatch, 0);  // recorded with a score of 0
}

TEST_F(LocalGamestateTest, NewerManagerReplacesTheOlderWithAWarning) {
  // A second capture for this test alone, so the warning is looked for only among messages logged
  // from here on.
  eng::ScopedLogCapture log;
  auto* second = h.scene().CreateGameObject("Second")->AddComponent<LocalGamestate>();
  EXPECT_EQ(LocalGamestate::instance, second);
  EXPECT_FALSE(state->gameObject().alive());
  EXPECT_TRUE(log.Contains("Multiple LocalGamestate Objects detected.", eng::LogLevel::Warning));
}

// Outcomes that reach the level record, the match save and the Eternal Trials run (which write
// files: a fresh save folder per test).
class LocalGamestateRecordsTest : public LocalGamestateTest {
 protected:
  // The save path and the level manager must be in place before the base SetUp, because its step
  // enters the match and that clears beaten on the level's record.
  void SetUp() override {
    // Process id and test name keep the folders apart when several test processes run at once.
    dataDir = std::filesystem::temp_directory_path() /
              ("vostamar_gamestate_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Removes leftovers from an aborted run that had the same process id.
    std::filesystem::remove_all(dataDir);
    eng::Files::SetPersistentDataPath(dataDir.string());
    levels = h.scene().CreateGameObject("Levels")->AddComponent<LevelProgressManager>();
    LocalGamestateTest::SetUp();
  }
  void TearDown() override {
    // The mode is static, so a test that chose Eternal Trials would otherwise affect the next one.
    LocalGamestate::selectedGameMode = LocalGamestate::GameMode::Classic;
    std::filesystem::remove_all(dataDir);
  }
  std::filesystem::path dataDir;
  LevelProgressManager* levels = nullptr;
};

TEST_F(LocalGamestateRecordsTest, VictorySetsBeatenAndEnteringTheMatchClearsIt) {
  std::shared_ptr<LevelData> record = levels->GetLevelDataForActiveScene();
  ASSERT_NE(record, nullptr);
  EXPECT_FALSE(record->beaten);  // cleared when the match began
  state->SetState(LocalGamestate::State::AfterMatchVictory);
  EXPECT_TRUE(record->beaten);
  // Already true after the victory; set again so the last check starts from a known value.
  record->beaten = true;
  // A victory is final for SetState, so the state is written directly to allow a second start.
  state->currentState = LocalGamestate::State::PreMatch;
  state->SetState(LocalGamestate::State::InMatch);
  EXPECT_FALSE(record->beaten);
}

TEST_F(LocalGamestateRecordsTest, EternalTrialsRunHearsTheOutcomeBeforeTheDelay) {
  // Switched after SetUp, so the match began in Classic and only its end is handled as an Eternal
  // Trials stage.
  LocalGamestate::selectedGameMode = LocalGamestate::GameMode::EternalTrial;
  EternalTrialsRunManager::CreateFreshRun();
  // Stage and score are copied first, because the victory changes the run itself.
  const int stage = EternalTrialsRunManager::CurrentRun().stage;
  const int runScore = EternalTrialsRunManager::CurrentRun().score;
  scores->currentScore = 800;
  state->SetState(LocalGamestate::State::AfterMatchVictory);
  EXPECT_EQ(EternalTrialsRunManager::CurrentRun().stage, stage + 1);
  // The stage score is booked with the result, in the same write: quitting now loses nothing.
  EXPECT_EQ(EternalTrialsRunManager::CurrentRun().score, runScore + 800);
  // Drops the run held in memory, so the score checked next has to come from the saved file.
  EternalTrialsRunManager::ResetForTesting();
  EXPECT_EQ(EternalTrialsRunManager::CurrentRun().score, runScore + 800);
  EXPECT_EQ(stm->totalScoreFromLastMatch, 0);  // the end screen comes 1 s later
  scores->currentScore = 5000;                 // changes after the end are not booked
  h.StepSeconds(1.2f);
  // 800 and not 5000: in this mode the end screen uses the score taken when the match ended. No
  // no-retry bonus is added either, unlike in Classic.
  EXPECT_EQ(stm->totalScoreFromLastMatch, 800);  // score plus the gold bonus (none)
  EXPECT_EQ(EternalTrialsRunManager::CurrentRun().score, runScore + 800);  // shown, not added
}

TEST(LocalGamestateSelection, SettingTheModeMarksItChosen) {
  // Cleared first, because an earlier test in the process may have set this static flag.
  LocalGamestate::gameModeSet = false;
  LocalGamestate::SetSelectedGameMode(LocalGamestate::GameMode::EternalTrial);
  EXPECT_TRUE(LocalGamestate::GameModeSet());
  EXPECT_EQ(LocalGamestate::SelectedGameMode(), LocalGamestate::GameMode::EternalTrial);
  LocalGamestate::SetSelectedGameMode(LocalGamestate::GameMode::Classic);
  // Has to come after the call above, since choosing Classic also marks the mode as chosen.
  LocalGamestate::gameModeSet = false;
}

// Victory through the day/night cycle at the last wave.
TEST_F(LocalGamestateTest, SunriseAfterTheLastWaveIsVictory) {
  auto* cycle = h.scene().CreateGameObject("Cycle")->AddComponent<DayNightCycle>();
  auto* spawner = h.scene().CreateGameObject("Spawner")->AddComponent<EnemySpawner>();
  // Two waves, numbered 0 and 1, give one sunrise that must not end the match and one that must.
  spawner->waves.resize(2);
  h.Step();
  cycle->SwitchToNight();  // the spawner starts wave 0
  cycle->SwithToDay();
  // Longer than the 2.6 s that suffice after the last wave, so the match goes on because a wave is
  // left and not because the sunrise is unfinished.
  h.StepSeconds(3);
  EXPECT_EQ(state->currentState, LocalGamestate::State::InMatch);  // one wave left
  cycle->SwitchToNight();                                          // wave 1, the last
  EXPECT_EQ(spawner->wavenumber, 1);
  cycle->SwithToDay();
  // Brackets the end of the sunrise: no victory after 2.4 s, victory by 2.6 s.
  h.StepSeconds(2.4f);
  EXPECT_EQ(state->currentState, LocalGamestate::State::InMatch);  // sunrise still running
  h.StepSeconds(0.2f);
  EXPECT_EQ(state->currentState, LocalGamestate::State::AfterMatchVictory);
}

}  // namespace
}  // namespace vostamar

// The hooks that turn one object's fall into a level-wide effect.
namespace vostamar {
namespace {

// Sets up tagged units with hit points, so a test can attach a hook to one of them and watch what
// its fall does to the rest of the level.
class FallHooksTest : public ::testing::Test {
 protected:
  // The object stays inactive until its tags and hit points are both set, so it becomes active as
  // a complete unit. The returned pointer is owned by the scene.
  Hp* AddUnit(const std::string& name, std::vector<ETag> tags) {
    eng::GameObject* go = h.scene().CreateGameObject(name);
    go->SetActive(false);
    go->AddComponent<TaggedObject>()->tags = std::move(tags);
    Hp* hp = go->AddComponent<Hp>();
    go->SetActive(true);
    return hp;
  }
  void Kill(Hp* hp) { hp->TakeDamage(1e6f, nullptr, false, true); }

  eng::ScopedLogCapture quiet;
  eng::EngineHarness h{0.1f};
};

TEST_F(FallHooksTest, NextDayHookBringsTheDayTwoSecondsAfterTheFall) {
  h.scene().CreateGameObject("Tags")->AddComponent<TagManager>();
  auto* cycle = h.scene().CreateGameObject("Cycle")->AddComponent<DayNightCycle>();
  Hp* boss = AddUnit("Boss", {ETag::EnemyOwned, ETag::Boss});
  boss->gameObject().AddComponent<OnDeathStartNextDay>();
  // Gives the hook and the cycle a step to start before the night begins and the boss falls.
  h.Step();
  cycle->SwitchToNight();
  Kill(boss);
  // 1.9 s is just short of the two second delay and 2.1 s just past it, which leaves a step of
  // tolerance on either side.
  h.StepSeconds(1.9f);
  EXPECT_EQ(cycle->currentTimestate, DayNightCycle::Timestate::Night);
  h.StepSeconds(0.2f);
  EXPECT_EQ(cycle->currentTimestate, DayNightCycle::Timestate::Day);
}

TEST_F(FallHooksTest, KillHooksClearTheirSide) {
  h.scene().CreateGameObject("Tags")->AddComponent<TagManager>();
  Hp* chief = AddUnit("Chief", {ETag::EnemyOwned});
  chief->gameObject().AddComponent<OnDeathKillAllEnemies>();
  Hp* raider = AddUnit("Raider", {ETag::EnemyOwned});
  Hp* banner = AddUnit("Banner", {ETag::PlayerOwned});
  // The banner is knocked out and not destroyed, so its hook has to react to a knock-out as well
  // as to a death.
  banner->getsKnockedOutInsteadOfDying = true;
  banner->gameObject().AddComponent<OnDeathKillAllPlayerUnits>();
  // The soldier carries PlayerUnit as well as PlayerOwned, while the banner has only PlayerOwned.
  Hp* soldier = AddUnit("Soldier", {ETag::PlayerOwned, ETag::PlayerUnit});
  // Keeps the soldier in the scene after its fall, so KnockedOut can be read from it.
  soldier->getsKnockedOutInsteadOfDying = true;
  h.Step();
  Kill(chief);
  // Checked without stepping: the raider falls within the same call that kills the chief.
  EXPECT_FALSE(raider->alive());
  Kill(banner);
  EXPECT_TRUE(soldier->KnockedOut());
}

}  // namespace
}  // namespace vostamar
