/*
 * Runs one scene change at a time. Public requests end in TransitionToScene, which checks the
 * name, sets the states and starts a coroutine: the curtain fades in, ReplaceScenes swaps the
 * scenes behind it, and the curtain fades out. The flag sceneTransitionIsRunning spans that whole
 * path and refuses further requests. The end of a match takes another way: it stores the scores
 * and opens a frame without changing the scene, and it has to run while the level is still the
 * active scene, since the level record is found by that scene's name.
 */
#include "core/scene_transition_manager.h"

#include <functional>

#include "core/levels/level_data.h"
#include "core/levels/level_progress_manager.h"
#include "core/local_gamestate.h"
#include "engine/content/content.h"
#include "engine/content/fields.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/ui/graphic.h"
#include "presentation/rendering/shadow_auto_fallback.h"
#include "ui/ui_frame_manager.h"
#include "waves/eternal_trials/eternal_trials_run_manager.h"

namespace vostamar {

eng::Ref<SceneTransitionManager> SceneTransitionManager::instance;

namespace {
// The one target whose arrival releases the assets nothing refers to any more.
constexpr const char* kAssetReleaseScene = "_LevelSelect";

float Pow4(float x) { return x * x * x * x; }

// Mixes linearly per channel, alpha included: w 0 gives `from`, w 1 gives `to`. It does not clamp
// w; the fades pass weights already held to 0 … 1.
eng::Color Blend(const eng::Color& from, const eng::Color& to, float w) {
  return eng::Color(from.r + (to.r - from.r) * w, from.g + (to.g - from.g) * w,
                    from.b + (to.b - from.b) * w, from.a + (to.a - from.a) * w);
}
}  // namespace

// Starts slowly: 0.5 gives 0.0625. The result exceeds 1 once f does, so the fade-out clamps it.
float SceneTransitionManager::FadeFormula(float f) { return Pow4(f); }
// Starts fast: t 0.5 gives 1 - 0.0625 = 0.9375. The clamp matters for t above 2, where the result
// would turn negative.
float SceneTransitionManager::FadeInFormula(float t) { return eng::Clamp01(1.0f - Pow4(1.0f - t)); }
// A hitch of 0.5 s counts as 0.1 s, so a one-second fade is spread over at least ten frames
// instead of being skipped.
float SceneTransitionManager::CurtainStep(float unscaledDeltaTime) {
  return eng::Clamp(unscaledDeltaTime, 0.0f, kMaxCurtainStep);
}

// There is no check that the name is a level: whatever differs from the two configured names
// counts as InGame.
SceneTransitionManager::SceneState SceneTransitionManager::StateForScene(
    const std::string& scenename) const {
  if (scenename == levelSelectScene) return SceneState::LevelSelect;
  if (scenename == mainMenuScene) return SceneState::MainMenu;
  return SceneState::InGame;
}

// Binds members to string names, so renaming a C++ member does not change the name seen from
// outside. Runtime state such as the scene states and match scores is not bound.
void SceneTransitionManager::Describe(eng::Fields<SceneTransitionManager>& f) {
  f.Field("uiScene", &SceneTransitionManager::uiScene);
  f.Field("mainMenuScene", &SceneTransitionManager::mainMenuScene);
  f.Field("levelSelectScene", &SceneTransitionManager::levelSelectScene);
  f.Field("placeholderCloudsTransition", &SceneTransitionManager::placeholderCloudsTransition);
  f.Field("loadingText", &SceneTransitionManager::loadingText);
  f.Field("cloudFadeInTime", &SceneTransitionManager::cloudFadeInTime);
  f.Field("cloudFadeOutTime", &SceneTransitionManager::cloudFadeOutTime);
  f.Field("onSceneChangeStart", &SceneTransitionManager::onSceneChangeStart);
  f.Field("onSceneChangeMid", &SceneTransitionManager::onSceneChangeMid);
  f.Field("onSceneChangeWithAnimation", &SceneTransitionManager::onSceneChangeWithAnimation);
  f.Field("checkShadow", &SceneTransitionManager::checkShadow);
  f.Method("TransitionToScene", &SceneTransitionManager::TransitionToScene);
  f.Method("TransitionFromLevelSelectToLevel",
           &SceneTransitionManager::TransitionFromLevelSelectToLevel);
  f.Method("TransitionFromNullToLevel", &SceneTransitionManager::TransitionFromNullToLevel);
  f.Method("RestartCurrentLevel", &SceneTransitionManager::RestartCurrentLevel);
  f.Method("TransitionToMainMenu", &SceneTransitionManager::TransitionToMainMenu);
  f.Method("TransitionFromNullToLevelSelect",
           &SceneTransitionManager::TransitionFromNullToLevelSelect);
  f.Method("TransitionToLevelSelect", &SceneTransitionManager::TransitionToLevelSelect);
  f.Method("TransitionFromEndScreenToLevelSelect",
           &SceneTransitionManager::TransitionFromEndScreenToLevelSelect);
  f.Method("TransitionFromLevelToLevelSelect",
           &SceneTransitionManager::TransitionFromLevelToLevelSelect);
}

// ---- Creation ----------------------------------------------------------------------------

void SceneTransitionManager::Awake() {
  // A second manager destroys its own object and returns before it connects or claims `instance`,
  // so the first one stays in charge.
  if (instance && instance != this && instance->alive()) {
    eng::Destroy(&gameObject());
    return;
  }
  eng::Engine* e = engine();
  if (!e) return;
  eng::SceneManager& scenes = e->scenes();
  // The handler captures `this`, so the connection is kept for OnDestroy to drop.
  sceneConnections_.push_back(scenes.sceneLoaded.Connect(
      this, [this](eng::Scene* scene, eng::LoadSceneMode) { OnSceneLoaded(scene); }));
  instance = this;
  // ReplaceScenes unloads the scene this object came from while its coroutine still runs on this
  // object, so the object must outlive that scene.
  scenes.DontDestroyOnLoad(gameObject());

  // The authored colour is read before any fade overwrites it. Only the alpha differs between the
  // two ends, so the curtain keeps its tint while it fades.
  if (eng::Image* curtain = placeholderCloudsTransition.get()) {
    cloudsIn = curtain->color;
    cloudsOut = cloudsIn;
    cloudsOut.a = 0;
  }
  // The handler is connected before the load starts, so the arrival cannot be missed; it hides the
  // curtain once the UI scene is there.
  if (!scenes.GetSceneByName(uiScene)) {
    sceneConnections_.push_back(
        scenes.sceneLoaded.Connect(this, [this](eng::Scene* scene, eng::LoadSceneMode) {
          if (scene && scene->name() == uiScene) ShowCurtain(false);
        }));
    // The returned poll is dropped, as the handler above reports the arrival.
    LoadSceneAdditive(uiScene);
  }
}

void SceneTransitionManager::OnDestroy() {
  sceneConnections_.clear();
}

void SceneTransitionManager::OnSceneLoaded(eng::Scene*) { CheckShadows(); }

// ---- Requests ----------------------------------------------------------------------------

void SceneTransitionManager::TransitionToScene(const std::string& scenename) {
  // A request during a transition is dropped, not queued.
  if (sceneTransitionIsRunning) return;
  // A name that names no scene must not take the curtain down with it: nothing has been
  // unloaded yet, so the game either goes to the title or stays where it is.
  if (!SceneExists(scenename)) {
    eng::Log::Error("Scene '" + scenename + "' does not exist; the transition is refused.", this);
    // Recurses once at most: the second call asks for the title scene, which has just been found
    // to exist.
    if (scenename != mainMenuScene && SceneExists(mainMenuScene)) TransitionToScene(mainMenuScene);
    return;
  }
  eng::Log::Info("Scene transition to '" + scenename + "'.", this);
  // Both states are set before the start event, so its listeners already see where the game goes
  // and where it came from.
  lastSceneState = currentSceneState;
  currentSceneState = StateForScene(scenename);
  onSceneChangeStart.Invoke();
  // Set here as well as in the sequence, so that a request made by a start listener above or in
  // this same frame is refused.
  sceneTransitionIsRunning = true;
  StartCoroutine(TransitionSequence(scenename));
}

void SceneTransitionManager::TransitionFromLevelSelectToLevel(const std::string& levelname) {
  if (currentSceneState != SceneState::LevelSelect) {
    eng::Log::Warning(
        "You should only transition to a specific level from the level selection scene.", this);
    return;
  }
  // Noted before the transition, which unloads the level-select scene whose name is wanted here.
  SetCurrentLevelSelect();
  TransitionToScene(levelname);
}

void SceneTransitionManager::TransitionFromNullToLevel(const std::string& levelname) {
  SetCurrentLevelSelect();
  TransitionToScene(levelname);
}

// Passes the active scene's own name as the target, so a restart goes through the same curtain and
// events as other changes. Without an active scene nothing happens.
void SceneTransitionManager::RestartCurrentLevel() {
  eng::Engine* e = engine();
  eng::Scene* active = e ? e->scenes().GetActiveScene() : nullptr;
  if (active) TransitionToScene(active->name());
}

void SceneTransitionManager::TransitionToMainMenu() { TransitionToScene(mainMenuScene); }
void SceneTransitionManager::TransitionFromNullToLevelSelect() {
  TransitionToScene(levelSelectScene);
}
void SceneTransitionManager::TransitionToLevelSelect() {
  TransitionToScene(GetCurrentLevelSelectScene());
}
void SceneTransitionManager::TransitionFromEndScreenToLevelSelect() {
  TransitionToScene(GetCurrentLevelSelectScene());
}
void SceneTransitionManager::TransitionFromLevelToLevelSelect() {
  // Has to come first, while the level is still the active scene.
  SetComingFromSceneToCurrentScene();
  TransitionToScene(GetCurrentLevelSelectScene());
}

// The stored name is empty until SetCurrentLevelSelect has run; until then the configured scene
// serves.
std::string SceneTransitionManager::GetCurrentLevelSelectScene() const {
  return currentlevelSelectScene.empty() ? levelSelectScene : currentlevelSelectScene;
}

// While levelSelectScene is loaded, the active scene's name is stored, which may be a different
// one; otherwise the configured name is stored.
void SceneTransitionManager::SetCurrentLevelSelect() {
  eng::Engine* e = engine();
  eng::Scene* active = e ? e->scenes().GetActiveScene() : nullptr;
  if (IsInLevelSelect() && active) {
    currentlevelSelectScene = active->name();
  } else {
    currentlevelSelectScene = levelSelectScene;
  }
}

// Tests whether the scene is loaded, not whether it is active, and does not look at
// currentSceneState.
bool SceneTransitionManager::IsInLevelSelect() const {
  eng::Engine* e = engine();
  return e && e->scenes().GetSceneByName(levelSelectScene) != nullptr;
}

// An Eternal Trials match gets a fixed label in place of its scene name. In other modes, having no
// active scene leaves the name empty.
void SceneTransitionManager::SetComingFromSceneToCurrentScene() {
  if (LocalGamestate::selectedGameMode == LocalGamestate::GameMode::EternalTrial) {
    comingFromGameplayScene = kEternalTrialsLabel;
    return;
  }
  eng::Engine* e = engine();
  eng::Scene* active = e ? e->scenes().GetActiveScene() : nullptr;
  comingFromGameplayScene = active ? active->name() : std::string();
}

// ---- The transition ----------------------------------------------------------------------

void SceneTransitionManager::ShowCurtain(bool visible) {
  if (eng::Image* curtain = placeholderCloudsTransition.get())
    curtain->gameObject().SetActive(visible);
}

void SceneTransitionManager::SetCurtain(const eng::Color& color, float textAlpha) {
  if (eng::Image* curtain = placeholderCloudsTransition.get()) curtain->color = color;
  if (eng::Text* text = loadingText.get()) text->SetAlpha(textAlpha);
}

// The name is taken by value because the coroutine lives on after the caller's string may be gone.
eng::Coroutine SceneTransitionManager::TransitionSequence(std::string scenename) {
  sceneTransitionIsRunning = true;
  // Only the scenes loaded now are replaced; one added during the fade-in stays.
  eng::Engine* e = engine();
  const int notedSceneCount = e ? e->scenes().sceneCount() : 0;
  ShowCurtain(true);

  float clock = 0;
  while (clock <= cloudFadeInTime) {
    // Unscaled time keeps the curtain moving while the game's time scale is 0. The clock advances
    // before it is used, so the last t can pass 1, for example 0.95 + 0.1 = 1.05.
    clock += CurtainStep(eng::Time::unscaledDeltaTime());
    const float t = clock / cloudFadeInTime;
    SetCurtain(Blend(cloudsOut, cloudsIn, FadeInFormula(t)), 1.0f - Pow4(1.0f - t));
    co_await eng::NextFrame{};
  }
  // The last step seldom lands exactly on the end, so the full cover is set outright before the
  // scenes are swapped behind it.
  SetCurtain(cloudsIn, 1);

  co_await ReplaceScenes(scenename, notedSceneCount);

  clock = 0;
  while (clock <= cloudFadeOutTime) {
    clock += CurtainStep(eng::Time::unscaledDeltaTime());
    // With a fade of 2 s, a clock of 1 s gives u = 0.0625 and a text alpha of 0.9375: the curtain
    // still covers most of the view at half time, then clears quickly.
    const float u = eng::Clamp01(FadeFormula(clock / cloudFadeOutTime));
    SetCurtain(Blend(cloudsIn, cloudsOut, u), 1.0f - u);
    co_await eng::NextFrame{};
  }
  SetCurtain(cloudsOut, 0);
  ShowCurtain(false);
  // Cleared before the event, so that a listener can request the next transition.
  sceneTransitionIsRunning = false;
  onSceneChangeWithAnimation.Invoke();
}

eng::Coroutine SceneTransitionManager::ReplaceScenes(std::string scenename, int sceneCount) {
  eng::Engine* e = engine();
  if (!e) co_return;
  eng::SceneManager& scenes = e->scenes();

  std::vector<std::function<bool()>> operations;
  // Walks down from the end, so a scene leaving the list cannot shift the indices still to be
  // visited.
  for (int i = sceneCount - 1; i >= 0; --i) {
    eng::Scene* s = scenes.GetSceneAt(i);
    if (s && s->name() != uiScene) operations.push_back(UnloadSceneAsync(*s));
  }
  // The load starts without waiting for the unloads; the loop below waits for both kinds together.
  operations.push_back(LoadSceneAdditive(scenename));
  while (!operations.empty()) {
    // Runs backwards because erasing moves only the entries already polled in this pass. A
    // finished operation is removed and not polled again.
    for (size_t i = operations.size(); i-- > 0;) {
      if (operations[i]()) operations.erase(operations.begin() + static_cast<long>(i));
    }
    if (!operations.empty()) co_await eng::NextFrame{};
  }

  eng::Scene* target = scenes.GetSceneByName(scenename);
  if (!target) {
    // The file existed but did not load. Nothing else is left but "_UI", so the title is the
    // one place the player can go on from; with no title either, the curtain still lifts.
    eng::Log::Error("Scene '" + scenename + "' failed to load.", this);
    if (scenename != mainMenuScene && SceneExists(mainMenuScene)) {
      // currentSceneState was set to the failed target's state at the request, so that state
      // becomes the last one here.
      lastSceneState = currentSceneState;
      currentSceneState = SceneState::MainMenu;
      // Goes one level deep at most, since the title as target fails the test above. The count is
      // taken afresh because the scenes counted earlier have been unloaded.
      co_await ReplaceScenes(mainMenuScene, scenes.sceneCount());
    }
    co_return;
  }

  // Runs after the unloads have finished, when the old scenes no longer hold their assets.
  if (scenename == kAssetReleaseScene) ReleaseUnusedAssets();
  onSceneChangeMid.Invoke();
  scenes.SetActiveScene(target);
  CloseAllFramesForTarget(scenename);
}

// ---- End of a match ----------------------------------------------------------------------

void SceneTransitionManager::TransitionFromGameplayToEndScreen(int score, int goldBonusScore,
                                                               int mutatorBonusScore,
                                                               int noRetriesBonusScore) {
  SetComingFromSceneToCurrentScene();
  // Looks up the name stored by the call above, so the two must stay in this order.
  levelDataFromLastMatch = LevelRecordFor(comingFromGameplayScene);
  if (currentSceneState != SceneState::InGame) {
    eng::Log::Warning("You should only transition to the end screen from a gameply level.", this);
    return;
  }
  ingameScoreFromLastMatch = score;
  goldBonusScoreFromLastMatch = goldBonusScore;
  mutatorBonusScoreFromLastMatch = mutatorBonusScore;
  noRetryBonusScoreFromLastMatch = noRetriesBonusScore;

  if (LocalGamestate::selectedGameMode == LocalGamestate::GameMode::EternalTrial) {
    // The run booked this score with the stage's result; the end screen only shows it.
    totalScoreFromLastMatch = score + goldBonusScore;
  } else {
    // Classic adds up all four parts: 100, 20, 30 and 50 give 200, where the Eternal Trials branch
    // would give 120.
    const int total = score + goldBonusScore + mutatorBonusScore + noRetriesBonusScore;
    totalScoreFromLastMatch = total;
    // A level without a record (a scene that is not a level) still gets its end screen.
    RecordClassicTotal(total);
  }
  ShowEndOfMatchFrame();
}

// ---- Scene loading -----------------------------------------------------------------------

bool SceneTransitionManager::SceneExists(const std::string& scenename) const {
  // An empty name or a lack of an engine counts as not existing, so the loader is not asked.
  eng::Engine* e = engine();
  return e && !scenename.empty() && e->scenes().SceneExists(scenename);
}

// Without an engine or an operation the poll reports done at once, so ReplaceScenes cannot wait
// forever; it notices a failed load when it looks the target up afterwards.
std::function<bool()> SceneTransitionManager::LoadSceneAdditive(const std::string& scenename) {
  eng::Engine* e = engine();
  if (!e) return [] { return true; };
  auto op = e->scenes().LoadSceneAsync(scenename, eng::LoadSceneMode::Additive);
  return [op] { return !op || op->isDone(); };
}

std::function<bool()> SceneTransitionManager::UnloadSceneAsync(eng::Scene& scene) {
  eng::Engine* e = engine();
  if (!e) return [] { return true; };
  auto op = e->scenes().UnloadSceneAsync(&scene);
  return [op] { return !op || op->isDone(); };
}

void SceneTransitionManager::ReleaseUnusedAssets() {
  eng::Engine* e = engine();
  if (eng::Content* content = e ? eng::Content::Of(*e) : nullptr) content->UnloadUnusedAssets();
}
void SceneTransitionManager::CheckShadows() {
  if (ShadowAutoFallback* shadows = checkShadow.get()) shadows->CheckShadow();
}
// Closing comes first, so the title frame, chosen only for the main menu, is opened after it.
// Without a frame manager nothing is done.
void SceneTransitionManager::CloseAllFramesForTarget(const std::string& scenename) {
  UIFrameManager* frames = UIFrameManager::instance.get();
  if (!frames) return;
  frames->CloseAllFrames();
  if (scenename == mainMenuScene) frames->SwitchToTitleFrame();
}
std::shared_ptr<LevelData> SceneTransitionManager::LevelRecordFor(const std::string& scenename) {
  LevelProgressManager* levels = LevelProgressManager::instance();
  return levels ? levels->GetLevelDataForScene(scenename) : nullptr;
}

// The last score is overwritten even by a lower one, while highscoreBest is only compared. A tie
// is no record: with a best of 500, a total of 500 gives false and 501 gives true.
void SceneTransitionManager::RecordClassicTotal(int total) {
  LevelData* record = levelDataFromLastMatch.get();
  if (!record) {
    totalScoreFromLastMatchIsNewPersonalRecord = false;
    return;
  }
  record->highscore = total;
  totalScoreFromLastMatchIsNewPersonalRecord = record->highscoreBest < total;
}

void SceneTransitionManager::ShowEndOfMatchFrame() { UIFrameManager::TriggerEndOfMatch(); }

// ---- Start-up helpers --------------------------------------------------------------------

}  // namespace vostamar
