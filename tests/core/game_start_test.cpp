// The whole road through the real scene files: the loader, the persistent managers, the title,
// a level through the curtain, its days and nights to the end, and back to the level select.
#include "core/game_start.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <fstream>
#include <string>
#include <vector>

#include "combat/hp.h"
#include "core/day_night_cycle.h"
#include "core/levels/level_data.h"
#include "core/levels/level_progress_manager.h"
#include "core/local_gamestate.h"
#include "core/perk_system/perk_manager.h"
#include "core/save_load/match_save_load_handler.h"
#include "core/save_load/safe_file_writer.h"
#include "core/scene_transition_manager.h"
#include "economy/build_slot.h"
#include "engine/content/content.h"
#include "engine/content/type_registry.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input_system.h"
#include "engine/services/files.h"
#include "engine/services/http.h"
#include "platform/cross_promo/cross_promo_button_activator.h"
#include "platform/cross_promo/cross_promo_screen.h"
#include "platform/cross_promo/cross_promo_manager.h"
#include "platform/debug/auto_player.h"
#include "engine/ui/graphic.h"
#include "tests/economy/demo_level_build.h"
#include "ui/ui_frame.h"
#include "ui/ui_frame_manager.h"
#include "waves/register_types.h"

namespace vostamar {
namespace {

class GameStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dataDir = std::filesystem::temp_directory_path() /
              ("vostamar_flow_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    eng::Files::SetPersistentDataPath((dataDir / "save").string());
    LocalGamestate::selectedGameMode = LocalGamestate::GameMode::Classic;
    LocalGamestate::gameModeSet = false;
    // A copy of the game's content, plus one asset that nothing refers to.
    const std::filesystem::path root = dataDir / "content";
    std::filesystem::copy(std::filesystem::path(VOSTAMAR_SOURCE_DIR) / "content", root,
                          std::filesystem::copy_options::recursive);
    std::ofstream(root / "assets" / "loose_level.json")
        << R"({ "type": "LevelInfo", "fields": { "sceneName": "Nowhere" } })";
    content = &eng::Content::Install(engine, root.string());
    RegisterAllGameTypes(content->types());
  }
  void TearDown() override {
    engine.scenes().DestroyEverything();
    std::filesystem::remove_all(dataDir);
  }

  std::vector<std::string> LoadedScenes() {
    std::vector<std::string> names;
    for (int i = 0; i < engine.scenes().sceneCount(); ++i)
      names.push_back(engine.scenes().GetSceneAt(i)->name());
    return names;
  }
  std::string ActiveScene() {
    eng::Scene* s = engine.scenes().GetActiveScene();
    return s ? s->name() : "";
  }
  template <class F>
  int RunUntil(F done, int limit) {
    int frames = 0;
    while (!done() && frames < limit) {
      engine.RunFrame(kDelta);
      ++frames;
    }
    return frames;
  }

  static constexpr float kDelta = 1.0f / 30.0f;
  std::filesystem::path dataDir;
  eng::Engine engine;
  eng::Content* content = nullptr;
};

TEST_F(GameStartTest, StartUpToTheTitle) {
  eng::ScopedLogCapture log;
  StartGame(engine);
  RunUntil([&] { return UIFrameManager::instance && UIFrameManager::instance->ActiveFrame(); },
           300);
  EXPECT_EQ(content->TakeErrorCount(), 0);
  ASSERT_NE(SceneTransitionManager::instance, nullptr);
  EXPECT_EQ(SceneTransitionManager::instance->gameObject().scene(),
            &engine.scenes().persistentScene());
  EXPECT_NE(LevelProgressManager::instance(), nullptr);
  EXPECT_EQ(UIFrameManager::instance->ActiveFrame()->gameObject().name(), "Title Frame");
  // The loader's scene is gone; the managers' scene, the UI and the title remain.
  EXPECT_EQ(LoadedScenes(), (std::vector<std::string>{"_Managers", "_UI", "_StartMenu"}));
  EXPECT_FALSE(
      SceneTransitionManager::instance->placeholderCloudsTransition->gameObject().activeSelf());
  // This build names no promotion server: nothing is asked for, no button, no screen.
  CrossPromo::CrossPromoManager* promo = CrossPromo::CrossPromoManager::Instance.get();
  ASSERT_NE(promo, nullptr);
  EXPECT_EQ(promo->gameObject().scene(), &engine.scenes().persistentScene());
  EXPECT_FALSE(promo->IsReady);
  EXPECT_FALSE(CrossPromo::CrossPromoManager::IsShowed());
  EXPECT_TRUE(promo->crossPromoScreen);
  EXPECT_EQ(eng::HttpClient::Of(engine).pendingCount(), 0);
  const auto activators = eng::FindObjectsOfType<CrossPromo::CrossPromoButtonActivator>(true);
  ASSERT_EQ(activators.size(), 1u);
  EXPECT_FALSE(activators[0]->promoButton->gameObject().activeSelf());
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
}

TEST_F(GameStartTest, LevelThroughItsNightsToVictoryAndBackToTheLevelSelect) {
  eng::ScopedLogCapture log;
  // An asset nothing holds any more: released on the way to the level select only.
  const std::string looseAsset = "assets/loose_level.json";
  ASSERT_NE(content->LoadAsset(looseAsset), nullptr);
  StartGame(engine, "DemoLevel");
  // Entered directly, the level's curtain has no title frame behind it.
  RunUntil(
      [&] {
        auto* stm = SceneTransitionManager::instance.get();
        return stm && stm->sceneTransitionIsRunning;
      },
      600);
  ASSERT_NE(UIFrameManager::instance, nullptr);
  ASSERT_NE(UIFrameManager::instance->titleFrame, nullptr);
  EXPECT_FALSE(UIFrameManager::instance->titleFrame->gameObject().activeSelf());
  // The level's towers are built through their slots (for free) once the castle stands.
  int frames = RunUntil(
      [&] {
        for (BuildSlot* s : eng::FindObjectsOfType<BuildSlot>())
          if (s->buildingName == "Castle" && s->Level() > 0) return true;
        return false;
      },
      60 * 60);
  EXPECT_EQ(ActiveScene(), "DemoLevel");
  EXPECT_EQ(testing::BuildEverySlotOf("Tower"), 9);
  frames += RunUntil(
      [&] {
        auto* stm = SceneTransitionManager::instance.get();
        return stm && stm->levelDataFromLastMatch && !stm->sceneTransitionIsRunning;
      },
      60 * 240);
  EXPECT_LT(frames, 60 * 240);
  EXPECT_EQ(content->TakeErrorCount(), 0);
  SceneTransitionManager* stm = SceneTransitionManager::instance.get();
  ASSERT_NE(stm, nullptr);
  ASSERT_NE(LocalGamestate::instance, nullptr);
  EXPECT_EQ(ActiveScene(), "DemoLevel");
  EXPECT_EQ(LoadedScenes(), (std::vector<std::string>{"_UI", "DemoLevel"}));
  EXPECT_TRUE(content->IsAssetLoaded(looseAsset));
  EXPECT_EQ(LocalGamestate::instance->currentState, LocalGamestate::State::AfterMatchVictory);
  EXPECT_EQ(stm->currentSceneState, SceneTransitionManager::SceneState::InGame);

  // Five nights of enemies walking in from the coast, fought off by the towers; the hero keeps
  // the start gold and collects the dropped coins at every dawn; no mutator. How long each fight
  // lasts depends on the random spawn points and attack timers, so the night scores are checked
  // for their sum, not their value.
  const int ingame = stm->ingameScoreFromLastMatch;
  EXPECT_GT(ingame, 5 * 300);
  EXPECT_GT(stm->goldBonusScoreFromLastMatch, 0);
  EXPECT_EQ(stm->mutatorBonusScoreFromLastMatch, 0);
  EXPECT_GT(stm->noRetryBonusScoreFromLastMatch, 0);
  EXPECT_EQ(stm->totalScoreFromLastMatch,
            ingame + stm->goldBonusScoreFromLastMatch + stm->noRetryBonusScoreFromLastMatch);
  EXPECT_EQ(stm->comingFromGameplayScene, "DemoLevel");
  EXPECT_TRUE(stm->totalScoreFromLastMatchIsNewPersonalRecord);
  // The end-of-match screen counts the scores and fills the experience bar on unscaled time;
  // at its close it folded the match into the record's best values and wrote the profile.
  LevelData& record = *stm->levelDataFromLastMatch;
  // Each level gained shows its reward in a pop-up, accepted here as soon as it opens.
  auto acceptRewards = [&] {
    UIFrameManager* frames = UIFrameManager::instance.get();
    UIFrame* open = frames ? frames->ActiveFrame() : nullptr;
    if (open && open == frames->levelUpRewardFrame.get()) frames->CloseActiveFrame();
    return record.beatenBest;
  };
  EXPECT_LT(RunUntil(acceptRewards, 60 * 60), 60 * 60);
  EXPECT_TRUE(record.beatenBest);
  EXPECT_EQ(record.highscoreBest, stm->totalScoreFromLastMatch);
  EXPECT_EQ(record.dayToDayNetworthBest.size(), 5u);  // the last day is recorded too
  ASSERT_FALSE(record.dayToDayScoreBest.empty());
  EXPECT_EQ(record.dayToDayScoreBest.back(), ingame);
  EXPECT_EQ(record.levelHasBeenBeatenWith.size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(dataDir / "save" / "VostaSave.sav"));
  ASSERT_NE(UIFrameManager::instance->ActiveFrame(), nullptr);
  EXPECT_EQ(UIFrameManager::instance->ActiveFrame()->gameObject().name(), "End Of Match Frame");
  // Saved four frames after each sunrise up to the day before the last night; not after it.
  int savedWave = -99, savedScore = -1;
  EXPECT_TRUE(MatchSaveLoadHandler::TryLoadValue("demo-level-managers", "wavenumber", savedWave));
  EXPECT_TRUE(
      MatchSaveLoadHandler::TryLoadValue("demo-level-managers", "currentScore", savedScore));
  EXPECT_EQ(savedWave, 3);
  ASSERT_GE(record.dayToDayScoreBest.size(), 4u);
  EXPECT_EQ(savedScore, record.dayToDayScoreBest[3]);
  ASSERT_NE(MatchSaveLoadHandler::CurrentSave(), nullptr);
  EXPECT_TRUE(MatchSaveLoadHandler::CurrentSave()->runComplete);
  EXPECT_TRUE(std::filesystem::exists(dataDir / "save" / "DemoLevel.json"));

  int dusks = 0, dawns = 0;
  for (auto& e : log.entries) {
    dusks += e.message == "Dusk: the night begins." ? 1 : 0;
    dawns += e.message == "Dawn: the night is over." ? 1 : 0;
  }
  EXPECT_EQ(dusks, 5);
  EXPECT_EQ(dawns, 5);
  EXPECT_TRUE(log.Contains("Scene transition to 'DemoLevel'."));
  EXPECT_TRUE(log.Contains("The match is won."));

  stm->TransitionFromEndScreenToLevelSelect();
  RunUntil([&] { return !stm->sceneTransitionIsRunning; }, 300);
  EXPECT_EQ(ActiveScene(), "_LevelSelect");
  EXPECT_EQ(LoadedScenes(), (std::vector<std::string>{"_UI", "_LevelSelect"}));
  EXPECT_FALSE(content->IsAssetLoaded(looseAsset));
  EXPECT_EQ(stm->currentSceneState, SceneTransitionManager::SceneState::LevelSelect);
  EXPECT_EQ(stm->lastSceneState, SceneTransitionManager::SceneState::InGame);
  EXPECT_EQ(UIFrameManager::instance->ActiveFrame(), nullptr);  // frames closed on the way
  EXPECT_EQ(LocalGamestate::instance, nullptr);                 // the level's managers went with it
  EXPECT_EQ(DayNightCycle::instance, nullptr);
  // The demo level has no leaderboard: the end screen's upload is refused with the one error.
  EXPECT_TRUE(log.Contains("Leaderboard DemoLevel not found.", eng::LogLevel::Error));
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
}

// A new player, through the keys: past the title's first-run pop-ups, Play into the tutorial
// island (its lessons played by the automatic player), its end screen with the level-up pop-ups, and Continue to the level select; the
// profile holds the experience.
TEST_F(GameStartTest, ANewPlayerGoesFromTheTitleThroughTheFirstRunIslandToTheLevelSelect) {
  eng::ScopedLogCapture log;
  eng::InputSystem& input = eng::InputSystem::Install(engine, content->root() + "/input");
  auto tap = [&](eng::KeyCode key) {
    input.scripted().TapKey(key);
    engine.RunFrame(kDelta);
  };
  StartGame(engine);
  auto openFrame = [] {
    UIFrameManager* frames = UIFrameManager::instance.get();
    return frames ? frames->ActiveFrame() : nullptr;
  };
  ASSERT_LT(RunUntil([&] { return openFrame() != nullptr; }, 300), 300);
  RunUntil([] { return false; }, 10);  // past the title's start-up guard
  // Escape closes each first-run pop-up that shows over the title.
  for (int i = 0; i < 4 && openFrame() != UIFrameManager::instance->titleFrame.get(); ++i) {
    tap(eng::KeyCode::Escape);
    RunUntil([] { return false; }, 3);
  }
  ASSERT_EQ(openFrame(), UIFrameManager::instance->titleFrame.get());
  EXPECT_FALSE(engine.application().quitRequested());
  tap(eng::KeyCode::Return);  // Play, selected when the title opens
  ASSERT_LT(RunUntil([&] { return ActiveScene() == "Derorad(Adiruriv)"; }, 600), 600);

  PerkManager* perks = PerkManager::instance();
  ASSERT_NE(perks, nullptr);
  const int levelBefore = perks->level, xpBefore = perks->xp;
  auto* stm = SceneTransitionManager::instance.get();
  // The tutorial's nights are called by the player once its lessons allow: the automatic player
  // plays them through the same inputs.
  ASSERT_LT(RunUntil([&] { return LocalGamestate::InMatch() && !stm->sceneTransitionIsRunning; }, 600),
            600);
  AutoPlayer tutorial(engine, AutoPlayer::Mode::Tutorial, 1500);
  ASSERT_TRUE(tutorial.PlayTheTutorial()) << "after " << tutorial.SecondsPlayed() << " s";
  ASSERT_LT(RunUntil([&] { return stm->levelDataFromLastMatch != nullptr; }, 30 * 240), 30 * 240);
  ASSERT_EQ(LocalGamestate::instance->currentState, LocalGamestate::State::AfterMatchVictory);
  // The screen counts and fills; each reward pop-up is accepted with the apply key once its
  // button shows; the result's Continue is selected at the end.
  UIFrame* endFrame = UIFrameManager::instance->endOfMatchFrame.get();
  const int limit = 30 * 90;
  int frames = 0;
  for (; frames < limit; ++frames) {
    UIFrame* open = openFrame();
    if (open && open != endFrame && open->CurrentSelection() &&
        open->CurrentSelection()->gameObject().activeInHierarchy())
      tap(eng::KeyCode::Return);
    else if (open == endFrame && open->CurrentSelection())
      break;
    else
      engine.RunFrame(kDelta);
  }
  ASSERT_LT(frames, limit);
  EXPECT_TRUE(perks->level > levelBefore || perks->xp > xpBefore);
  const std::string profile = SafeFileWriter::ReadAllText(dataDir / "save" / "VostaSave.sav");
  EXPECT_NE(profile.find("Perk Level\n" + std::to_string(perks->level) + "\n\nPerk XP\n" +
                         std::to_string(perks->xp) + "\n"),
            std::string::npos);
  tap(eng::KeyCode::Return);  // Continue
  EXPECT_LT(RunUntil([&] { return ActiveScene() == "_LevelSelect" && !stm->sceneTransitionIsRunning; },
                     600),
            600);
  EXPECT_EQ(stm->currentSceneState, SceneTransitionManager::SceneState::LevelSelect);
}

TEST_F(GameStartTest, CastleFallingAtTheFirstNightIsDefeat) {
  eng::ScopedLogCapture log;
  StartGame(engine, "DemoLevelDefeat");
  RunUntil(
      [&] {
        auto* stm = SceneTransitionManager::instance.get();
        return stm && stm->levelDataFromLastMatch;
      },
      60 * 30);
  ASSERT_NE(LocalGamestate::instance, nullptr);
  EXPECT_EQ(LocalGamestate::instance->currentState, LocalGamestate::State::AfterMatchDefeat);
  EXPECT_TRUE(log.Contains("The match is lost."));
  SceneTransitionManager* stm = SceneTransitionManager::instance.get();
  EXPECT_EQ(stm->ingameScoreFromLastMatch, 0);
  EXPECT_EQ(stm->goldBonusScoreFromLastMatch, 0);
  EXPECT_EQ(stm->totalScoreFromLastMatch, 0);
  EXPECT_FALSE(stm->levelDataFromLastMatch->beaten);
}

// The names scene files use and the names components give in messages come from one table: a
// rename on one side alone fails here.
TEST(GameTypes, EveryRegisteredComponentCallsItselfByItsRegisteredName) {
  eng::EngineHarness h;
  eng::TypeRegistry types;
  RegisterAllGameTypes(types);
  int checked = 0;
  for (const auto& t : types.types()) {
    if (!t->makeComponent) continue;  // abstract bases and non-components
    std::unique_ptr<eng::Component> c = t->makeComponent();
    EXPECT_STREQ(c->typeName(), t->name.c_str());
    ++checked;
  }
  EXPECT_GT(checked, 100);
}

TEST(GameTypes, RegisteringAFolderTwiceStopsTheStart) {
  eng::TypeRegistry types;
  RegisterAllGameTypes(types);
  EXPECT_THROW(RegisterWavesTypes(types), std::logic_error);
}

}  // namespace
}  // namespace vostamar
