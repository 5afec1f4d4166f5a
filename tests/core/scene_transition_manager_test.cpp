// Scene transitions behind the cloud curtain: the curtain per frame, the scene states, "_UI"
// kept, refused and failing transitions.
#include "core/initial_scene_load.h"
#include "core/load_scene_on_top.h"
#include "core/scene_transition_manager.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/local_gamestate.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/files.h"
#include "engine/ui/graphic.h"
#include "ui/ui_frame_manager.h"

namespace vostamar {
namespace {

// Scenes made in code: each known name gets one object named after it.
class FakeSceneSource : public eng::SceneSource {
 public:
  std::vector<std::string> build{"_Loader",      "_Managers", "_UI",   "_StartMenu",
                                 "_LevelSelect", "Level",     "Broken"};
  // Also listed in the build, so Exists accepts the name and only Populate fails. That keeps a
  // scene that fails to load apart from one that is missing.
  std::set<std::string> broken{"Broken"};
  std::vector<std::string> populated;

  bool Exists(const std::string& name) const override { return BuildIndexOf(name) >= 0; }
  // Gives the position in the build list, or -1 for an unknown name. Exists relies on that sign,
  // so removing an entry from the list makes the scene missing.
  int BuildIndexOf(const std::string& name) const override {
    for (size_t i = 0; i < build.size(); ++i)
      if (build[i] == name) return static_cast<int>(i);
    return -1;
  }
  std::string NameAtBuildIndex(int index) const override {
    return index >= 0 && index < static_cast<int>(build.size()) ? build[index] : std::string();
  }
  int BuildCount() const override { return static_cast<int>(build.size()); }
  bool Populate(eng::Scene& scene, const std::string& name) override {
    // Fails before any object is created, so a malformed scene leaves no root behind.
    if (broken.count(name)) {
      eng::Log::Error("Scene file '" + name + "' is malformed.");
      return false;
    }
    populated.push_back(name);
    scene.CreateGameObject(name + " Root");
    return true;
  }
};

// Advances scene loads once a frame, as the content module does in the game.
class SceneTicker : public eng::EngineModule {
 public:
  explicit SceneTicker(eng::Engine& e) : e_(e) {}
  void PreFrame() override { e_.scenes().TickOperations(); }

 private:
  eng::Engine& e_;
};

// Runs a real SceneTransitionManager against the in-code scenes. Time moves only through h.Step(),
// so a test decides how many frames pass and, by changing h.delta, how long each one is.
class SceneTransitionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The source and the ticker go in before the manager exists, because the manager loads "_UI"
    // as it starts and needs both for that.
    h.engine().scenes().SetSource(&source);
    h.engine().AddModule(std::make_unique<SceneTicker>(h.engine()));
    // The managers' scene, as the loader leaves it: the curtain lives under the manager.
    eng::GameObject* go = h.scene().CreateGameObject("SceneTransitionManager");
    // Kept inactive until the curtain and the text are assigned, so the manager does not start
    // with null references.
    go->SetActive(false);
    auto* curtainObject = h.scene().CreateGameObject("Curtain", &go->transform());
    curtain = curtainObject->AddComponent<eng::Image>();
    // Must be set before the manager starts, since it takes both curtain colours from here:
    // cloudsIn is this colour, and cloudsOut is the same with alpha 0.
    curtain->color = eng::Color(0.8f, 0.9f, 1.0f, 1.0f);
    text = h.scene()
               .CreateGameObject("Loading", &curtainObject->transform())
               ->AddComponent<eng::Text>();
    stm = go->AddComponent<SceneTransitionManager>();
    stm->placeholderCloudsTransition = curtain;
    stm->loadingText = text;
    go->SetActive(true);
    // Lets start-up finish, so that tests begin with "_UI" loaded and the curtain hidden.
    h.Step();
  }
  // The engine was given the address of a fixture member, so it is detached before the members are
  // destroyed.
  void TearDown() override { h.engine().scenes().SetSource(nullptr); }

  std::vector<std::string> LoadedScenes() {
    std::vector<std::string> names;
    auto& scenes = h.engine().scenes();
    for (int i = 0; i < scenes.sceneCount(); ++i) names.push_back(scenes.GetSceneAt(i)->name());
    return names;
  }
  std::string ActiveScene() {
    eng::Scene* s = h.engine().scenes().GetActiveScene();
    return s ? s->name() : "";
  }
  // Runs frames until the transition ends (at most `limit`).
  int RunTransition(int limit = 1000) {
    int frames = 0;
    // The limit keeps a transition that never ends from hanging the test run. Callers therefore
    // check the resulting scene or the running flag themselves. When nothing is running, no frame
    // is stepped and the result is 0.
    while (stm->sceneTransitionIsRunning && frames < limit) {
      h.Step();
      ++frames;
    }
    return frames;
  }

  // Declared before the harness because members are destroyed in reverse order, so the source
  // outlives the engine that points to it.
  FakeSceneSource source;
  eng::EngineHarness h{0.05f};
  eng::Image* curtain = nullptr;
  eng::Text* text = nullptr;
  SceneTransitionManager* stm = nullptr;
};

// The fade is t^4, so 0.5 gives 0.0625, and the fade-in is its mirror 1 - (1 - t)^4, which gives
// 0.9375. Unclamped, -0.5 would give 1 - 1.5^4 = -4.0625, but the result is held at 0. The curtain
// step is kept between 0 and 0.1 s, so one long frame cannot skip the fade.
TEST(SceneTransitionCurtain, EasesAndStepClamp) {
  EXPECT_FLOAT_EQ(SceneTransitionManager::FadeFormula(0.5f), 0.0625f);
  EXPECT_FLOAT_EQ(SceneTransitionManager::FadeInFormula(0.5f), 0.9375f);
  EXPECT_FLOAT_EQ(SceneTransitionManager::FadeInFormula(1.0f), 1.0f);
  EXPECT_FLOAT_EQ(SceneTransitionManager::FadeInFormula(-0.5f), 0.0f);
  EXPECT_FLOAT_EQ(SceneTransitionManager::CurtainStep(0.05f), 0.05f);
  EXPECT_FLOAT_EQ(SceneTransitionManager::CurtainStep(0.25f), 0.1f);
  EXPECT_FLOAT_EQ(SceneTransitionManager::CurtainStep(-1.0f), 0.0f);
}

TEST_F(SceneTransitionTest, StartUpLoadsUiAndTakesTheCurtainColour) {
  EXPECT_EQ(SceneTransitionManager::instance, stm);
  EXPECT_EQ(LoadedScenes(), (std::vector<std::string>{h.scene().name(), "_UI"}));
  EXPECT_FALSE(curtain->gameObject().activeSelf());  // hidden once "_UI" is in
  EXPECT_EQ(stm->cloudsIn, eng::Color(0.8f, 0.9f, 1.0f, 1.0f));
  EXPECT_EQ(stm->cloudsOut, eng::Color(0.8f, 0.9f, 1.0f, 0.0f));
  // The manager has moved to the persistent scene, which LoadedScenes() does not list. Unloading
  // the scene it was built in therefore leaves the manager and its curtain alive.
  EXPECT_EQ(stm->gameObject().scene(), &h.engine().scenes().persistentScene());
}

TEST_F(SceneTransitionTest, CurtainColourAndTextAlphaPerFrame) {
  struct Case {
    float frameStep;    // real seconds per frame
    float curtainStep;  // what the curtain takes of it
  };
  // With 0.25 s frames the curtain advances only 0.1 s at a time, so the one-second fade-in takes
  // about ten frames instead of four.
  for (Case c : {Case{0.05f, 0.05f}, Case{0.1f, 0.1f}, Case{0.25f, 0.1f}, Case{0.5f, 0.1f}}) {
    SCOPED_TRACE(c.frameStep);
    h.delta = c.frameStep;
    h.Step();  // the request's frame runs on this step too
    stm->TransitionToScene("Level");
    // The first fade-in step runs in the frame of the request, on that frame's step.
    float clock = 0;
    // Stops before a step would carry the clock past one second, so only frames inside the fade-in
    // are compared.
    for (int frame = 0; clock + c.curtainStep <= 1.0f; ++frame) {
      if (frame > 0) h.Step();
      clock += c.curtainStep;
      const float t = clock / 1.0f;
      // The expected alpha is worked out here without calling the manager's own formula. At clock
      // 0.1 it is 1 - 0.9^4 = 0.3439, so the curtain closes quickly at first and then eases in.
      const float w = 1 - (1 - t) * (1 - t) * (1 - t) * (1 - t);
      ASSERT_NEAR(curtain->color.a, w, 1e-4f) << "frame " << frame;
      ASSERT_NEAR(curtain->color.r, 0.8f, 1e-6f);
      ASSERT_NEAR(text->color.a, w, 1e-4f);
    }
    // The transition must finish before the next case, because a request made while one is running
    // is refused.
    RunTransition();
    EXPECT_EQ(curtain->color, stm->cloudsOut);
    EXPECT_FLOAT_EQ(text->color.a, 0);
    EXPECT_FALSE(curtain->gameObject().activeSelf());
  }
}

TEST_F(SceneTransitionTest, FadeOutFollowsTheFourthPower) {
  h.delta = 0.1f;
  stm->TransitionToScene("Level");
  while (ActiveScene() != "Level") h.Step();
  // The fade-out's first step is taken in the frame the target became active.
  std::vector<float> alphas{curtain->color.a};
  for (int i = 0; i < 5; ++i) {
    h.Step();
    alphas.push_back(curtain->color.a);
  }
  for (size_t i = 0; i < alphas.size(); ++i) {
    // The fade-out lasts two seconds and alpha is 1 - (t / 2)^4. The index is shifted by one
    // because the first sample already includes a step. The sixth sample has t = 0.6, so u = 0.3^4
    // = 0.0081 and alpha is 0.9919.
    const float u = std::pow((0.1f * static_cast<float>(i + 1)) / 2.0f, 4.0f);
    EXPECT_NEAR(alphas[i], 1 - u, 1e-4f) << i;
  }
}

TEST_F(SceneTransitionTest, StatesFollowTheTargetAndEventsComeInOrder) {
  std::vector<std::string> events;
  auto c1 = stm->onSceneChangeStart.Connect([&] { events.push_back("start"); });
  // Records the scene that is active when the event is raised, which lets the test place the event
  // before the switch.
  auto c2 = stm->onSceneChangeMid.Connect([&] { events.push_back("mid:" + ActiveScene()); });
  auto c3 = stm->onSceneChangeWithAnimation.Connect([&] { events.push_back("end"); });
  struct Case {
    const char* target;
    SceneTransitionManager::SceneState state;
  };
  const Case cases[] = {{"_LevelSelect", SceneTransitionManager::SceneState::LevelSelect},
                        {"Level", SceneTransitionManager::SceneState::InGame},
                        {"_StartMenu", SceneTransitionManager::SceneState::MainMenu}};
  auto previous = stm->currentSceneState;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    events.clear();
    stm->TransitionToScene(c.target);
    // The state changes with the request and not with the load, so code that reads it during the
    // fade already sees the target's state. The state before the request is kept in
    // lastSceneState.
    EXPECT_EQ(stm->currentSceneState, c.state);  // from the first frame
    EXPECT_EQ(stm->lastSceneState, previous);
    RunTransition();
    EXPECT_EQ(ActiveScene(), c.target);
    // "_UI" survives each change while the scene left behind is unloaded. On the first pass that
    // is the harness's own scene.
    EXPECT_EQ(LoadedScenes(), (std::vector<std::string>{"_UI", c.target}));
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0], "start");
    // A search limited to position 0 is a starts-with test. Which scene is active at this point is
    // left open, except that it must not be the target.
    EXPECT_EQ(events[1].rfind("mid:", 0), 0u);
    EXPECT_NE(events[1], std::string("mid:") + c.target);  // raised before it is made active
    EXPECT_EQ(events[2], "end");
    previous = c.state;
  }
}

TEST_F(SceneTransitionTest, RestartLoadsTheLevelAfresh) {
  stm->TransitionToScene("Level");
  RunTransition();
  // The reference turns false once its object is destroyed. It is needed because the scene's name
  // is the same before and after a restart and cannot show that the level was reloaded.
  eng::Ref<eng::GameObject> firstRoot =
      h.engine().scenes().GetActiveScene()->GetRootGameObjects()[0];
  stm->RestartCurrentLevel();
  RunTransition();
  EXPECT_EQ(ActiveScene(), "Level");
  EXPECT_EQ(LoadedScenes(), (std::vector<std::string>{"_UI", "Level"}));
  EXPECT_FALSE(firstRoot);  // the old level's objects are gone
  // One root means the level was filled once and the old objects were not carried over.
  EXPECT_EQ(h.engine().scenes().GetActiveScene()->GetRootGameObjects().size(), 1u);
}

TEST_F(SceneTransitionTest, SecondRequestWhileOneRunsIsRefused) {
  stm->TransitionToScene("Level");
  // Only a few 0.05 s frames have passed, so the curtain is still closing when the two further
  // requests arrive. They are dropped rather than queued: neither the state nor the final scene
  // changes.
  h.Step(3);
  stm->TransitionToScene("_LevelSelect");
  stm->TransitionToScene("_StartMenu");
  EXPECT_EQ(stm->currentSceneState, SceneTransitionManager::SceneState::InGame);
  RunTransition();
  EXPECT_EQ(ActiveScene(), "Level");
  EXPECT_EQ(LoadedScenes(), (std::vector<std::string>{"_UI", "Level"}));
  // The next request after the end goes through.
  stm->TransitionToScene("_LevelSelect");
  RunTransition();
  EXPECT_EQ(ActiveScene(), "_LevelSelect");
}

// A name the source does not know is caught at the request, with an error in the log, and the main
// menu becomes the target. The last request shows that the manager still accepts work afterwards.
TEST_F(SceneTransitionTest, MissingSceneIsRefusedBeforeAnythingIsUnloaded) {
  stm->TransitionToScene("Level");
  RunTransition();
  eng::ScopedLogCapture log;
  stm->TransitionToScene("NoSuchLevel");
  EXPECT_TRUE(log.Contains("NoSuchLevel", eng::LogLevel::Error));
  // It goes to the main menu instead, and the curtain comes down again.
  EXPECT_EQ(stm->currentSceneState, SceneTransitionManager::SceneState::MainMenu);
  RunTransition();
  EXPECT_FALSE(stm->sceneTransitionIsRunning);
  EXPECT_EQ(ActiveScene(), "_StartMenu");
  stm->TransitionToScene("_LevelSelect");
  RunTransition();
  EXPECT_EQ(ActiveScene(), "_LevelSelect");
}

// Here the fallback scene itself is missing, so there is nowhere to go. The request must end at
// once with the state, the loaded scenes and the running flag as they were, or the player would be
// stuck behind the curtain.
TEST_F(SceneTransitionTest, MissingMainMenuLeavesTheGameWhereItIs) {
  stm->TransitionToScene("Level");
  RunTransition();
  source.build.erase(source.build.begin() + 3);  // no "_StartMenu"
  eng::ScopedLogCapture log;
  stm->TransitionToMainMenu();
  EXPECT_TRUE(log.Contains("_StartMenu", eng::LogLevel::Error));
  EXPECT_FALSE(stm->sceneTransitionIsRunning);
  EXPECT_EQ(stm->currentSceneState, SceneTransitionManager::SceneState::InGame);
  EXPECT_EQ(LoadedScenes(), (std::vector<std::string>{"_UI", "Level"}));
}

// "Broken" passes the existence check, so the failure comes only when its content is loaded. A
// single RunTransition() reaches the main menu, so the running flag must stay set between frames
// from the failed load to the end of the fallback.
TEST_F(SceneTransitionTest, SceneThatFailsToLoadEndsInTheMainMenu) {
  eng::ScopedLogCapture log;
  stm->TransitionToScene("Broken");
  RunTransition();
  EXPECT_TRUE(log.Contains("Broken", eng::LogLevel::Error));
  EXPECT_FALSE(stm->sceneTransitionIsRunning);
  EXPECT_FALSE(curtain->gameObject().activeSelf());
  EXPECT_EQ(ActiveScene(), "_StartMenu");
  EXPECT_EQ(stm->currentSceneState, SceneTransitionManager::SceneState::MainMenu);
  stm->TransitionToScene("Level");
  RunTransition();
  EXPECT_EQ(ActiveScene(), "Level");
}

TEST_F(SceneTransitionTest, FramesCloseOnEveryTransitionAndTheMainMenuOpensTheTitle) {
  eng::GameObject* ui = h.scene().CreateGameObject("UIFrameManager");
  ui->SetActive(false);
  auto* frames = ui->AddComponent<UIFrameManager>();
  auto* title = h.scene().CreateGameObject("Title", &ui->transform())->AddComponent<UIFrame>();
  auto* end = h.scene().CreateGameObject("End", &ui->transform())->AddComponent<UIFrame>();
  // Both frames are assigned while the object is inactive, so the frame manager starts with its
  // references in place.
  frames->titleFrame = title;
  frames->endOfMatchFrame = end;
  ui->SetActive(true);
  // The frames were built in the harness's scene, which the first transition unloads. Without this
  // they would be destroyed before they could be checked.
  h.engine().scenes().DontDestroyOnLoad(*ui);
  h.Step();
  // Opens a frame first, so that the transition to the level has something to close.
  UIFrameManager::TriggerEndOfMatch();
  EXPECT_EQ(frames->ActiveFrame(), end);

  stm->TransitionToScene("Level");
  RunTransition();
  EXPECT_EQ(frames->ActiveFrame(), nullptr);
  EXPECT_FALSE(end->gameObject().activeSelf());
  stm->TransitionToMainMenu();
  RunTransition();
  EXPECT_EQ(frames->ActiveFrame(), title);
  EXPECT_TRUE(title->gameObject().activeSelf());
  eng::Destroy(ui);
}

TEST(StartUpLoaders, LoaderReplacesTheFirstSceneWithTheSecondAndOnTopLoadsByName) {
  FakeSceneSource source;
  eng::EngineHarness h{0.05f};
  h.engine().scenes().SetSource(&source);
  h.engine().AddModule(std::make_unique<SceneTicker>(h.engine()));
  // The build list puts "_Loader" first and "_Managers" second, which is the order the loader
  // follows. This test uses its own engine because the fixture would already have started a
  // transition manager.
  eng::Scene& first = h.engine().scenes().CreateScene("_Loader");
  first.CreateGameObject("Loader")->AddComponent<InitialSceneLoad>();
  h.Step();  // Start: the first frame is waited out
  EXPECT_EQ(h.engine().scenes().GetSceneByName("_Managers"), nullptr);
  h.Step(4);
  ASSERT_NE(h.engine().scenes().GetSceneByName("_Managers"), nullptr);
  EXPECT_EQ(h.engine().scenes().GetSceneByName("_Loader"), nullptr);
  EXPECT_EQ(h.engine().scenes().GetActiveScene()->name(), "_Managers");

  eng::ScopedLogCapture log;
  eng::GameObject* onTop = h.engine().scenes().GetActiveScene()->CreateGameObject("On Top");
  onTop->AddComponent<LoadSceneOnTop>();  // no name
  auto* named = onTop->AddComponent<LoadSceneOnTop>();
  // Setting the name after AddComponent works because it is read only once frames run. The
  // nameless component beside it logs an error and does not keep this one from loading its scene.
  named->sceneNameToLoad = "_StartMenu";
  h.Step(3);
  EXPECT_TRUE(log.Contains("Scene name is not specified. Please provide a valid scene name.",
                           eng::LogLevel::Error));
  ASSERT_NE(h.engine().scenes().GetSceneByName("_StartMenu"), nullptr);
  EXPECT_EQ(h.engine().scenes().GetActiveScene()->name(), "_Managers");  // added, not switched
  h.engine().scenes().SetSource(nullptr);
}

TEST_F(SceneTransitionTest, LevelSelectBookkeeping) {
  EXPECT_EQ(stm->GetCurrentLevelSelectScene(), "_LevelSelect");
  eng::ScopedLogCapture log;
  // The state is checked before anything starts, so a call from the wrong scene leaves only a
  // warning and no running transition.
  stm->TransitionFromLevelSelectToLevel("Level");  // not in the level select
  EXPECT_TRUE(
      log.Contains("You should only transition to a specific level from the level "
                   "selection scene.",
                   eng::LogLevel::Warning));
  EXPECT_FALSE(stm->sceneTransitionIsRunning);

  stm->TransitionFromNullToLevelSelect();
  RunTransition();
  EXPECT_TRUE(stm->IsInLevelSelect());
  stm->TransitionFromLevelSelectToLevel("Level");
  // The level select scene is remembered at the request, before the level loads, so a later return
  // knows where to go. The way back likewise stores the level's name before leaving it.
  EXPECT_EQ(stm->currentlevelSelectScene, "_LevelSelect");
  RunTransition();
  EXPECT_EQ(ActiveScene(), "Level");

  stm->TransitionFromLevelToLevelSelect();
  EXPECT_EQ(stm->comingFromGameplayScene, "Level");
  RunTransition();
  EXPECT_EQ(ActiveScene(), "_LevelSelect");
}

TEST_F(SceneTransitionTest, EndScreenOutsideALevelOnlyWarns) {
  eng::ScopedLogCapture log;
  stm->TransitionFromGameplayToEndScreen(100, 1, 2, 3);
  EXPECT_TRUE(log.Contains("You should only transition to the end screen from a gameply level.",
                           eng::LogLevel::Warning));
  // The call returns before storing scores, so a rejected call cannot overwrite the last match's
  // result.
  EXPECT_EQ(stm->ingameScoreFromLastMatch, 0);
}

TEST_F(SceneTransitionTest, EndScreenTotalsPerGameMode) {
  // The Eternal Trials total is written to the run file: keep it in a fresh folder.
  const std::filesystem::path dataDir =
      std::filesystem::temp_directory_path() /
      ("vostamar_transition_" + std::to_string(::getpid()) + "_end_screen");
  std::filesystem::remove_all(dataDir);
  eng::Files::SetPersistentDataPath(dataDir.string());
  stm->TransitionToScene("Level");
  RunTransition();
  LocalGamestate::selectedGameMode = LocalGamestate::GameMode::Classic;
  stm->TransitionFromGameplayToEndScreen(1000, 200, 0, 121);
  // Classic adds up the parts: 1000 + 200 + 0 + 121 = 1321.
  EXPECT_EQ(stm->totalScoreFromLastMatch, 1321);
  EXPECT_EQ(stm->comingFromGameplayScene, "Level");
  EXPECT_EQ(stm->noRetryBonusScoreFromLastMatch, 121);

  LocalGamestate::selectedGameMode = LocalGamestate::GameMode::EternalTrial;
  stm->TransitionFromGameplayToEndScreen(1000, 200, 50, 121);
  // Eternal Trials counts only 1000 + 200. The mutator bonus of 50 is stored for display but left
  // out of the total, as is the no-retry bonus of 121.
  EXPECT_EQ(stm->totalScoreFromLastMatch, 1200);
  EXPECT_EQ(stm->comingFromGameplayScene, "Eternal Trials");
  EXPECT_EQ(stm->mutatorBonusScoreFromLastMatch, 50);
  // The game mode is static and outlives the fixture, so it is put back for the tests that follow.
  LocalGamestate::selectedGameMode = LocalGamestate::GameMode::Classic;
  std::filesystem::remove_all(dataDir);
}

}  // namespace
}  // namespace vostamar
