#pragma once
// Every scene change after start-up, behind a cloud curtain: the scene state (main menu, level
// select or a level), the shared "_UI" scene that is never unloaded, and the scores of the last
// match for the end-of-match screen.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/color.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace eng {
class Image;
class Text;
class Scene;
}  // namespace eng

namespace vostamar {

struct LevelData;
class ShadowAutoFallback;

class SceneTransitionManager : public eng::Behaviour {
 public:
  enum class SceneState { MainMenu = 0, LevelSelect = 1, InGame = 2 };

  /// Longest curtain step per frame, seconds: a hitch advances the curtain by no more.
  static constexpr float kMaxCurtainStep = 0.1f;

  static eng::Ref<SceneTransitionManager> instance;
  /// What `comingFromGameplayScene` names after an Eternal Trials match.
  static constexpr const char* kEternalTrialsLabel = "Eternal Trials";

  std::string uiScene = "_UI";                       ///< The shared UI scene, never unloaded.
  std::string mainMenuScene = "_StartMenu";          ///< The title scene.
  std::string levelSelectScene = "_LevelSelect";     ///< The overworld level-select scene.
  eng::Ref<eng::Image> placeholderCloudsTransition;  ///< The cloud curtain over the screen.
  eng::Ref<eng::Text> loadingText;                   ///< The loading caption on the curtain.
  float cloudFadeInTime = 1;        ///< Curtain fade-in, unscaled seconds. Default 1.
  float cloudFadeOutTime = 2;       ///< Curtain fade-out, unscaled seconds. Default 2.
  eng::Event<> onSceneChangeStart;  ///< Raised when a transition begins.
  eng::Event<> onSceneChangeMid;    ///< Raised when the target is loaded, before it is active.
  eng::Event<> onSceneChangeWithAnimation;              ///< Raised when the curtain has faded out.
  SceneState currentSceneState = SceneState::MainMenu;  ///< Scene shown or being loaded.
  SceneState lastSceneState = SceneState::MainMenu;     ///< State before the last transition.
  int ingameScoreFromLastMatch = 0;                     ///< Night score of the last match.
  int goldBonusScoreFromLastMatch = 0;                  ///< Gold bonus of the last match.
  int mutatorBonusScoreFromLastMatch = 0;               ///< Mutator bonus of the last match.
  int noRetryBonusScoreFromLastMatch = 0;               ///< No-retry bonus of the last match.
  /// Name of the level left last ("Eternal Trials" in that mode).
  std::string comingFromGameplayScene;
  int totalScoreFromLastMatch = 0;                          ///< Total of the last match.
  bool totalScoreFromLastMatchIsNewPersonalRecord = false;  ///< The Classic total beat the best.
  /// The record of the level left last; none before the first match. Owned by the level
  /// catalogue.
  std::shared_ptr<LevelData> levelDataFromLastMatch;
  std::string currentlevelSelectScene;    ///< The level-select scene to return to.
  bool sceneTransitionIsRunning = false;  ///< A transition is in progress.
  eng::Color cloudsIn;                    ///< The curtain's authored colour (fully shown).
  eng::Color cloudsOut;                   ///< The same colour with alpha 0 (hidden).
  /// Asked to check the shadow settings after every scene load; may be none.
  eng::Ref<ShadowAutoFallback> checkShadow;

  static void Describe(eng::Fields<SceneTransitionManager>& f);

  SceneState CurrentSceneState() const { return currentSceneState; }
  SceneState LastSceneState() const { return lastSceneState; }
  int IngameScoreFromLastMatch() const { return ingameScoreFromLastMatch; }
  int GoldBonusScoreFromLastMatch() const { return goldBonusScoreFromLastMatch; }
  int MutatorBonusScoreFromLastMatch() const { return mutatorBonusScoreFromLastMatch; }
  int NoRetryBonusScoreFromLastMatch() const { return noRetryBonusScoreFromLastMatch; }
  int TotalScoreFromLastMatch() const { return totalScoreFromLastMatch; }
  bool TotalScoreFromLastMatchIsNewPersonalRecord() const {
    return totalScoreFromLastMatchIsNewPersonalRecord;
  }
  const std::string& ComingFromGameplayScene() const { return comingFromGameplayScene; }
  const std::shared_ptr<LevelData>& LevelDataFromLastMatch() const {
    return levelDataFromLastMatch;
  }
  bool SceneTransitionIsRunning() const { return sceneTransitionIsRunning; }

  void TransitionToScene(const std::string& scenename);
  void TransitionFromLevelSelectToLevel(const std::string& levelname);
  void TransitionFromNullToLevel(const std::string& levelname);
  void RestartCurrentLevel();
  void TransitionToMainMenu();
  void TransitionFromNullToLevelSelect();
  void TransitionToLevelSelect();
  void TransitionFromEndScreenToLevelSelect();
  void TransitionFromLevelToLevelSelect();
  void TransitionFromGameplayToEndScreen(int score, int goldBonusScore, int mutatorBonusScore,
                                         int noRetriesBonusScore);
  std::string GetCurrentLevelSelectScene() const;
  void SetCurrentLevelSelect();
  bool IsInLevelSelect() const;
  void SetComingFromSceneToCurrentScene();

  /// The fade-out ease, f to the fourth.
  static float FadeFormula(float f);
  /// The fade-in ease, 1 - (1 - t) to the fourth, clamped to 0 … 1.
  static float FadeInFormula(float t);
  /// An unscaled frame step as the curtain takes it: clamped to 0 … kMaxCurtainStep.
  static float CurtainStep(float unscaledDeltaTime);
  /// The state a transition to `scenename` sets.
  SceneState StateForScene(const std::string& scenename) const;

  void Awake() override;
  void OnDestroy() override;
  const char* typeName() const override { return "SceneTransitionManager"; }

 private:
  eng::Coroutine TransitionSequence(std::string scenename);
  /// Unloads the first `sceneCount` loaded scenes but the UI scene, loads the target and makes
  /// it active.
  eng::Coroutine ReplaceScenes(std::string scenename, int sceneCount);
  void ShowCurtain(bool visible);
  void SetCurtain(const eng::Color& color, float textAlpha);
  void OnSceneLoaded(eng::Scene* scene);
  // Reaches into the scene loader, the frame manager, the level records and presentation.
  bool SceneExists(const std::string& scenename) const;
  /// Starts an additive load; the result reports whether it is done.
  std::function<bool()> LoadSceneAdditive(const std::string& scenename);
  std::function<bool()> UnloadSceneAsync(eng::Scene& scene);
  void ReleaseUnusedAssets();
  void CheckShadows();
  void CloseAllFramesForTarget(const std::string& scenename);
  std::shared_ptr<LevelData> LevelRecordFor(const std::string& scenename);
  void RecordClassicTotal(int total);
  void ShowEndOfMatchFrame();

  std::vector<eng::Connection> sceneConnections_;
};

}  // namespace vostamar
