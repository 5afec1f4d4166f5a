// The automatic player's tutorial run, end to end on the real content: from the start-up on a
// fresh save folder, Play on the title, the tutorial led by its lessons to the win at the eighth
// dawn, and the end screens to the level select; the profile then holds the win and the next
// Play opens the level select; and with the tutorial gone, the demo level's horn calls a night.
//
// Frames run 0.1 s of game time: the tutorial's eight nights take a few hundred simulated
// seconds, a few seconds of wall-clock time in Release.
//
// Then the maps: the plans' format, and each built map played by the builder (it wins by the
// map's plan, every step of it taken) and by the passive player (it loses before the last night).
#include "platform/debug/auto_player.h"

#include <glm/gtc/constants.hpp>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "combat/bosses/final_boss_dragon.h"
#include "combat/hp.h"
#include "core/day_night_cycle.h"
#include "core/game_start.h"
#include "core/levels/level_data.h"
#include "core/levels/level_info.h"
#include "core/levels/level_progress_manager.h"
#include "core/local_gamestate.h"
#include "core/save_load/match_save_load_handler.h"
#include "core/scene_transition_manager.h"
#include "economy/build_slot.h"
#include "economy/nighthorn.h"
#include "economy/player_interaction.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input_system.h"
#include "engine/services/files.h"
#include "engine/services/scoped_save_folder.h"
#include "platform/game_services/game_services_locator.h"
#include "progression/quest.h"
#include "progression/tutorial/tutorial_manager.h"
#include "ui/balancing/text_translator.h"
#include "tests/engine/services/temp_folder.h"
#include "tests/fixtures/start_up_run.h"
#include "ui/ui_frame_manager.h"
#include "waves/enemy_spawner.h"
#include "tests/fixtures/recording_game_services.h"

namespace vostamar {
namespace {

constexpr float kFrame = AutoPlayer::kFrameSeconds;

/// One start of the game on the save folder (a new engine, as a new process would be).
struct GameRun {
  eng::Engine engine;
  GameRun() {
    MatchSaveLoadHandler::currentSave.reset();
    MatchSaveLoadHandler::currentMap.clear();
    LocalGamestate::selectedGameMode = LocalGamestate::GameMode::Classic;
    LocalGamestate::gameModeSet = false;
    auto& content = eng::Content::Install(engine, VOSTAMAR_SOURCE_DIR "/content");
    RegisterAllGameTypes(content.types());
    eng::InputSystem::Install(engine, VOSTAMAR_SOURCE_DIR "/content/input");
    StartGame(engine);
  }
  ~GameRun() {
    engine.scenes().DestroyEverything();
    MatchSaveLoadHandler::currentSave.reset();
    MatchSaveLoadHandler::currentMap.clear();
  }
  template <class F>
  bool RunUntil(F done, float seconds) {
    for (float t = 0; t < seconds && !done(); t += kFrame) engine.RunFrame(kFrame);
    return done();
  }
  static bool InLevelSelect() {
    const SceneTransitionManager* stm = SceneTransitionManager::instance.get();
    return stm && !stm->sceneTransitionIsRunning &&
           stm->CurrentSceneState() == SceneTransitionManager::SceneState::LevelSelect;
  }
};

/// Where the first tip body holding the text of `key` came, or -1.
int FirstShown(const std::vector<std::string>& bodies, const char* key) {
  const std::string text = TextTranslator::Translate(key);
  for (size_t i = 0; i < bodies.size(); ++i)
    if (bodies[i].find(text) != std::string::npos) return static_cast<int>(i);
  return -1;
}

TEST(AutoPlayerTutorial, WinsTheTutorialFromTheStartUpThroughEveryLessonInOrder) {
  eng::ScopedSaveFolder save;
  auto services = std::make_unique<test::RecordingGameServices>();
  test::RecordingGameServices* recorded = services.get();
  GameServices::GameServicesLocator::SetInstanceForTesting(std::move(services));
  {
    GameRun run;
    AutoPlayer player(run.engine, AutoPlayer::Mode::Tutorial, 1500);
    ASSERT_EQ(player.Run(), 0) << "after " << player.SecondsPlayed() << " s";
    EXPECT_EQ(player.Nights(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    // The lessons' bodies in the order the machine teaches them.
    const char* lessons[] = {"NewTutorial/sprintB",          "NewTutorial/enemiesAttack",
                             "NewTutorial/attackCount",      "NewTutorial/wellDone",
                             "NewTutorial/buildHousesA",     "NewTutorial/startNightAfterHouses",
                             "NewTutorial/buildDefenses",    "NewTutorial/defensesDone",
                             "NewTutorial/letsUpgradeCastleCenter", "NewTutorial/unitCommandB",
                             "NewTutorial/previewBuildOptionsB",    "NewTutorial/healthRegen"};
    int last = -1;
    for (const char* key : lessons) {
      const int at = FirstShown(player.TipBodies(), key);
      EXPECT_GT(at, last) << key;
      last = std::max(last, at);
    }
    EXPECT_TRUE(run.InLevelSelect());
    // The profile holds the win; the platform heard both tutorial achievements.
    LevelProgressManager* levels = LevelProgressManager::instance();
    ASSERT_NE(levels, nullptr);
    ASSERT_NE(levels->GetLevelDataForScene("Derorad(Adiruriv)"), nullptr);
    EXPECT_TRUE(levels->GetLevelDataForScene("Derorad(Adiruriv)")->beatenBest);
    for (const char* a : {"START_TUTORIAL", "COMPLETE_TUTORIAL"})
      EXPECT_NE(std::find(recorded->achievements.begin(), recorded->achievements.end(), a),
                recorded->achievements.end())
          << a;
    // The tutorial is gone with its level: nothing holds the night back any more.
    EXPECT_EQ(TutorialManager::instance, nullptr);
    EXPECT_TRUE(TutorialManager::AllowStartingTheNight());
    SceneTransitionManager::instance->TransitionFromLevelSelectToLevel("DemoLevel");
    ASSERT_TRUE(run.RunUntil(
        [] { return LocalGamestate::InMatch() && !SceneTransitionManager::instance->sceneTransitionIsRunning; },
        60));
    std::vector<Nighthorn*> horns = eng::FindObjectsOfType<Nighthorn>();
    ASSERT_FALSE(horns.empty());
    run.RunUntil([] { return Nighthorn::AllCoinsHarvested(); }, 10);
    horns[0]->InteractionBegin(PlayerInteraction::instance.get());
    run.engine.RunFrame(kFrame);
    ASSERT_NE(DayNightCycle::instance, nullptr);
    EXPECT_EQ(DayNightCycle::instance->currentTimestate, DayNightCycle::Timestate::Night);
  }
  {
    // The next start: Play opens the level select.
    GameRun again;
    ASSERT_TRUE(again.RunUntil([] { return UIFrameManager::instance && UIFrameManager::instance->ActiveFrame(); }, 60));
    again.RunUntil([] { return false; }, 1);
    eng::InputSystem* input = eng::Input::system();
    for (int i = 0; i < 6 && UIFrameManager::instance->ActiveFrame() !=
                                 UIFrameManager::instance->titleFrame.get();
         ++i) {
      input->scripted().TapKey(eng::KeyCode::Escape);
      again.RunUntil([] { return false; }, 0.3f);
    }
    input->scripted().TapKey(eng::KeyCode::Return);
    EXPECT_TRUE(again.RunUntil([] { return GameRun::InLevelSelect(); }, 60));
    EXPECT_EQ(TutorialManager::instance, nullptr);
  }
  GameServices::GameServicesLocator::SetInstanceForTesting(nullptr);
  GameServices::GameServicesLocator::Reset();
}

TEST(AutoPlayerPlan, ReadsDaysOfStepsAndRefusesMalformedPlans) {
  EXPECT_EQ(AutoPlayer::PlanPath("Nordfels"), "debug/plans/nordfels.json");
  eng::test::TempFolder dir;
  const std::string path = dir / "plan.json";
  ASSERT_TRUE(eng::Files::WriteText(
      path, R"({"days": [["Tower A", {"slot": "Castle Slot", "branch": 2}], []]})"));
  AutoPlayer::Plan plan;
  std::string error;
  ASSERT_TRUE(AutoPlayer::LoadPlan(path, plan, error)) << error;
  ASSERT_EQ(plan.size(), 2u);
  ASSERT_EQ(plan[0].size(), 2u);
  EXPECT_EQ(plan[0][0].slot, "Tower A");
  EXPECT_EQ(plan[0][0].branch, 0);
  EXPECT_EQ(plan[0][1].slot, "Castle Slot");
  EXPECT_EQ(plan[0][1].branch, 2);
  EXPECT_TRUE(plan[1].empty());

  struct Case {
    const char* text;
    const char* reason;
  } cases[] = {
      {"", "is not"},
      {"{\"days\": 3}", "is not"},
      {"[1, 2]", "is not"},
      {"{\"days\": [\"Tower A\"]}", "is not a list"},
      {"{\"days\": [[{\"branch\": 1}]]}", "names no slot"},
      {"{\"days\": [[7]]}", "names no slot"},
      {"{\"days\": [[{\"slot\": \"A\", \"branch\": -1}]]}", "from 0 to 8"},
      {"{\"days\": [[{\"slot\": \"A\", \"branch\": 1e30}]]}", "from 0 to 8"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(eng::Files::WriteText(path, c.text));
    EXPECT_FALSE(AutoPlayer::LoadPlan(path, plan, error)) << c.text;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
    EXPECT_EQ(plan.size(), 2u) << "a refused plan leaves the last one: " << c.text;
  }
  EXPECT_FALSE(AutoPlayer::LoadPlan(dir / "none.json", plan, error));
  EXPECT_NE(error.find("cannot be read"), std::string::npos);
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// The built maps, one line each: the scene (its plan is `AutoPlayer::PlanPath` of it), whether
// its first score quest was set from its plan's score (above it, at most half again), the boss
// waiting in the level for its last night (none: ""), the least of the castle's eight sides it
// passes before it falls (a boss that goes round the castle), the most enemies the builder's
// match may have alive at once (0: not asked) and whether its last night is the dragon's, whose
// second stage then opens in that night.
struct MapCase {
  const char* scene;
  bool scoreQuestFromPlan = true;
  const char* boss = "";
  int bossSides = 0;
  int maxEnemiesAlive = 0;
  bool dragonInLastNight = false;
};
void PrintTo(const MapCase& c, std::ostream* out) { *out << c.scene; }
const MapCase kMaps[] = {
    {"Nordfels"},
    {"Durststein"},
    {"Frostsee"},
    {"Uferwind", true, "Tide Colossus"},
    {"Sturmklamm"},
    {"Wildbach", true, "Moss Giant"},
    {"Moorweg", true, "Ghost Queen", 6},
    {"Freifort"},
    {"Totend", true, "Final Dragon", 0, 200, true},
};

class AutoPlayerMaps : public ::testing::TestWithParam<MapCase> {};

/// The map entered from the start-up and played in `mode` to its end; a boss waiting in the level
/// (by its object's name) is watched: in which night it came, for how long, round which sides of
/// the castle (eighths of the circle about the origin) it went and how much of its night was
/// left when it fell.
struct MapPlay {
  test::StartUpRun run;
  AutoPlayer::Plan plan;
  std::unique_ptr<AutoPlayer> player;
  int result = -1;
  int waves = 0;
  eng::Ref<Hp> boss;
  int bossNight = -1;
  float bossSeconds = 0;
  std::set<int> bossSides;
  float bossNightLeft = -1;
  int peakEnemies = 0;
  int secondStageNight = -1;  ///< The night (0-based) the dragon's second stage opened in.
  MapPlay(const char* scene, AutoPlayer::Mode mode, const std::string& bossName = "") {
    MatchSaveLoadHandler::currentSave.reset();  // no match of an earlier case resumed
    MatchSaveLoadHandler::currentMap.clear();
    eng::InputSystem::Install(run.engine, VOSTAMAR_SOURCE_DIR "/content/input");
    std::string error;
    if (mode == AutoPlayer::Mode::Builder) {
      EXPECT_TRUE(AutoPlayer::LoadPlan(run.content().ResolvePath(AutoPlayer::PlanPath(scene)),
                                       plan, error))
          << error;
    }
    run.Start(scene);
    player = std::make_unique<AutoPlayer>(run.engine, mode, 2000, plan);
    player->beforeFrame = [this, bossName](float) {
      if (EnemySpawner* spawner = EnemySpawner::instance.get()) {
        waves = static_cast<int>(spawner->waves.size());
        peakEnemies = std::max(peakEnemies, spawner->numberOfEnemiesOnTheMap);
        if (secondStageNight < 0)
          for (const auto* stage : eng::FindObjectsOfType<Spawn2ndStageFinalBossFx>())
            if (stage->gameObject().activeInHierarchy()) secondStageNight = spawner->wavenumber;
      }
      if (bossName.empty() || !LocalGamestate::InMatch()) return;
      if (!boss && bossNight < 0) {
        for (Hp* hp : eng::FindObjectsOfType<Hp>(true))
          if (hp->gameObject().name() == bossName) boss = eng::Ref<Hp>(hp);
        if (!boss) return;
        bossNight = 0;
      }
      const Hp* hp = boss.get();
      const bool fighting = hp && hp->gameObject().activeInHierarchy() && hp->Alive();
      if (!fighting) {
        if (bossSeconds > 0 && bossNightLeft < 0 && DayNightCycle::instance)
          bossNightLeft = DayNightCycle::instance->RemainingAutoNightTime();
        return;
      }
      if (bossNight == 0) bossNight = static_cast<int>(player->Nights().size());
      bossSeconds += kFrame;
      const glm::vec3 at = hp->transform().position();
      const float turn = std::atan2(at.z, at.x) / (2 * glm::pi<float>()) + 1;
      bossSides.insert(static_cast<int>(turn * 8) % 8);
    };
    result = player->Run();
  }
};

TEST_P(AutoPlayerMaps, TheBuilderWinsByTheMapsPlan) {
  MapPlay play(GetParam().scene, AutoPlayer::Mode::Builder, GetParam().boss);
  ASSERT_FALSE(play.plan.empty());
  EXPECT_EQ(play.result, 0) << "after " << play.player->SecondsPlayed() << " s, "
                            << play.player->Nights().size() << " nights";
  // A step the day's time or gold denied is the luck of the night (logged); a step that names
  // no slot, or one past the slot's tree, is the plan's own fault.
  EXPECT_EQ(Joined(play.player->PlanFaults()), "");
  EXPECT_LE(play.player->Missed() * 5, play.player->Bought()) << "most of the plan is taken";
  EXPECT_GT(play.player->Bought(), 0);
  EXPECT_EQ(static_cast<int>(play.player->Nights().size()), play.waves) << "every night played";
  if (GetParam().maxEnemiesAlive > 0) {
    EXPECT_LE(play.peakEnemies, GetParam().maxEnemiesAlive);
  }
  if (GetParam().dragonInLastNight) {
    EXPECT_EQ(play.secondStageNight, play.waves - 1) << "the dragon brought down in its night";
  }
  if (*GetParam().boss) {
    // The boss comes in the last night, fights for a while and is beaten by the defence, not
    // swept away with the leftovers at the night's end.
    EXPECT_EQ(play.bossNight, play.waves) << GetParam().boss;
    EXPECT_GT(play.bossSeconds, 10) << GetParam().boss;
    EXPECT_TRUE(!play.boss || !play.boss->Alive()) << GetParam().boss;
    EXPECT_GT(play.bossNightLeft, 1)
        << GetParam().boss << " fell after " << play.bossSeconds << " s";
    EXPECT_GE(static_cast<int>(play.bossSides.size()), GetParam().bossSides) << GetParam().boss;
  }
  // The map's first score quest asks for more than the plan scores, but not half as much again.
  if (!GetParam().scoreQuestFromPlan) return;
  LevelProgressManager* levels = LevelProgressManager::instance();
  ASSERT_NE(levels, nullptr);
  const auto record = levels->GetLevelDataForScene(GetParam().scene);
  ASSERT_NE(record, nullptr);
  const int score = record->highscoreBest;
  std::shared_ptr<LevelInfo> info;
  for (auto& candidate : play.run.content().LoadAll<LevelInfo>("assets/levels"))
    if (candidate->sceneName == GetParam().scene) info = candidate;
  ASSERT_NE(info, nullptr);
  const auto quest = std::find_if(info->quests.begin(), info->quests.end(),
                                  [](const Quest& q) { return q.IsAchieveScoreOf(); });
  ASSERT_NE(quest, info->quests.end()) << "a score quest";
  EXPECT_GT(quest->achieveScoreOf, score);
  EXPECT_LE(quest->achieveScoreOf, score * 3 / 2);
}

TEST_P(AutoPlayerMaps, ThePassivePlayerLosesBeforeTheLastNight) {
  MapPlay play(GetParam().scene, AutoPlayer::Mode::Passive);
  EXPECT_EQ(play.result, AutoPlayer::kDefeat) << "after " << play.player->SecondsPlayed() << " s";
  EXPECT_LT(static_cast<int>(play.player->Nights().size()), play.waves);
}

// A match saved at its third dawn and resumed after a restart of the game: the same buildings
// stand, and the rest of the plan wins it.
TEST(AutoPlayerResume, FrostseeResumedAtItsThirdDawnKeepsItsBuildingsAndWins) {
  namespace fs = std::filesystem;
  auto levels = [] {
    std::map<std::string, int> out;
    for (BuildSlot* s : eng::FindObjectsOfType<BuildSlot>(true))
      if (s->gameObject().activeInHierarchy()) out[s->gameObject().name()] = s->Level();
    return out;
  };
  auto fresh = [] {
    MatchSaveLoadHandler::currentSave.reset();
    MatchSaveLoadHandler::currentMap.clear();
    MatchSaveLoadHandler::OverwriteCurrentSave = false;
  };
  // The profile folder and the local cloud store beside it, kept between the two runs.
  const fs::path kept = fs::temp_directory_path() /
                        ("vostamar_" + std::to_string(::getpid()) + "_resume_kept");
  fs::remove_all(kept);
  auto copy = [](const fs::path& from, const fs::path& to) {
    for (const char* side : {"", "-cloud"}) {
      fs::remove_all(to.string() + side);
      if (fs::exists(from.string() + side))
        fs::copy(from.string() + side, to.string() + side, fs::copy_options::recursive);
    }
  };
  AutoPlayer::Plan plan;
  std::map<std::string, int> atDawn;
  {
    fresh();
    test::StartUpRun run;
    eng::InputSystem::Install(run.engine, VOSTAMAR_SOURCE_DIR "/content/input");
    std::string error;
    ASSERT_TRUE(AutoPlayer::LoadPlan(run.content().ResolvePath(AutoPlayer::PlanPath("Frostsee")),
                                     plan, error))
        << error;
    ASSERT_GT(plan.size(), 2u);
    run.Start("Frostsee");
    AutoPlayer first(run.engine, AutoPlayer::Mode::Builder, 2000,
                     AutoPlayer::Plan(plan.begin(), plan.begin() + 2));
    float dawn = -1;
    first.beforeFrame = [&](float seconds) {
      const DayNightCycle* cycle = DayNightCycle::instance.get();
      const bool day = cycle && cycle->currentTimestate != DayNightCycle::Timestate::Night;
      if (first.Nights().size() < 2 || !day || !atDawn.empty()) return;
      if (dawn < 0) dawn = seconds;
      if (seconds - dawn < 5) return;  // the match is saved a few frames after the sun is up
      atDawn = levels();
      run.engine.application().Quit();
    };
    ASSERT_EQ(first.Run(), AutoPlayer::kQuit);
    copy(eng::Files::persistentDataPath(), kept);
  }
  ASSERT_FALSE(atDawn.empty());
  EXPECT_GE(atDawn["Tower West"], 1);
  EXPECT_GE(atDawn["Castle Slot"], 2);

  fresh();
  test::StartUpRun run;
  eng::InputSystem::Install(run.engine, VOSTAMAR_SOURCE_DIR "/content/input");
  copy(kept, eng::Files::persistentDataPath());
  run.Start("Frostsee");
  AutoPlayer second(run.engine, AutoPlayer::Mode::Builder, 2000,
                    AutoPlayer::Plan(plan.begin() + 2, plan.end()));
  std::map<std::string, int> resumed;
  second.beforeFrame = [&](float) {
    if (resumed.empty() && LocalGamestate::InMatch()) resumed = levels();
  };
  EXPECT_EQ(second.Run(), 0) << "after " << second.SecondsPlayed() << " s";
  EXPECT_EQ(resumed, atDawn);
  EXPECT_EQ(Joined(second.PlanFaults()), "");
  ASSERT_FALSE(second.Nights().empty());
  EXPECT_EQ(second.Nights().front(), 2) << "the third night is the first played after the resume";
  for (const char* side : {"", "-cloud"}) fs::remove_all(kept.string() + side);
}

INSTANTIATE_TEST_SUITE_P(BuiltMaps, AutoPlayerMaps, ::testing::ValuesIn(kMaps),
                         [](const ::testing::TestParamInfo<MapCase>& info) {
                           return std::string(info.param.scene);
                         });

}  // namespace
}  // namespace vostamar
