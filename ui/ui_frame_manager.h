#pragma once
// The one component that decides which UI frame is open. Every opening and closing goes through
// one transition, ProcessFrameChange, which also freezes or frees the hero and sets the game's
// time scale, and which keeps a stack of the frames that were left, so that going back returns to
// them with their selection. It reads the menu keys ("Pause Menu", "Cancel", "Change
// Colorscheme"), hides an idle mouse cursor, shows the title frame when the game starts in the
// main menu and opens the pause menu when the application loses focus during play.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"
#include "ui/ui_frame.h"

namespace eng {
class GameObject;
class Scene;
class Sprite;
enum class LoadSceneMode;
}  // namespace eng

namespace vostamar {

class UIFrameManager : public eng::Behaviour {
 public:
  struct FrameStackElement {
    eng::Ref<UIFrame> frame;
    eng::Ref<VostamarUIElement> selectedElement;  ///< The frame's selection when it was left.
  };

  static eng::Ref<UIFrameManager> instance;

  float timeBeforeHideIdleCursor = 3;  ///< Seconds before an idle cursor hides (3).
  /// The mouse cursor's picture, set at start with its hot spot at the top-left corner; none
  /// keeps the system's arrow.
  std::shared_ptr<eng::Sprite> defaultCursor;
  /// The main-menu scene, whose presence makes the title frame open at start. "_StartMenu".
  std::string titleFrameSceneName = "_StartMenu";
  eng::Ref<UIFrame> titleFrame;
  eng::Ref<UIFrame> overworldPauseMenuFrame;
  eng::Ref<UIFrame> perkSelectFrame;
  eng::Ref<UIFrame> inMatchPauseMenuFrame;
  eng::Ref<UIFrame> levelSelectFrame;
  eng::Ref<UIFrame> bonusLevelSelectFrame;
  eng::Ref<UIFrame> eternalTrialsSelectFrame;
  eng::Ref<UIFrame> eternalTrialsLoadoutPickFrame;
  eng::Ref<UIFrame> endOfMatchFrame;
  eng::Ref<UIFrame> levelUpRewardFrame;
  eng::Ref<UIFrame> choiceFrame;
  eng::Ref<UIFrame> resetControlsFrame;
  eng::Ref<UIFrame> inmatchPerkSelectFrame;
  eng::Ref<UIFrame> wardrobeFrame;  ///< May be none.
  eng::Ref<eng::RectTransform> inGameUIContainer;        ///< Parent of in-match UI made at run time.
  eng::Ref<eng::RectTransform> onScreenMarkerContainer;  ///< Parent of on-screen markers.
  eng::Ref<eng::GameObject> treasureChest;               ///< Shown only in a level.
  eng::Ref<eng::GameObject> eternalTrialsStageDisplay;   ///< Shown only in a level.
  eng::Event<> onFrameOpen;  ///< Raised whenever a frame is opened.

  static void Describe(eng::Fields<UIFrameManager>& f);

  /// The open frame; none while the game has no menu open (gameplay input is read only then).
  UIFrame* ActiveFrame() const { return activeFrame_.get(); }
  UIFrame* WardrobeFrame() const { return wardrobeFrame.get(); }
  eng::RectTransform* InGameUIContainer() const { return inGameUIContainer.get(); }
  eng::RectTransform* OnScreenMarkerContainer() const { return onScreenMarkerContainer.get(); }
  const std::vector<FrameStackElement>& frameStack() const { return frameStack_; }
  const std::vector<eng::Ref<UIFrame>>& frames() const { return frames_; }
  float idleCursorClock() const { return idleCursorClock_; }

  /// Frames call it when they are created.
  void RegisterFrame(UIFrame* frame);

  /// The one transition: opens `nextFrame` (none closes every menu), pushing the open frame
  /// with its selection when `writeOldFrameToStack`, keeping it shown when
  /// `keepOldFrameGameObjectActive`, selecting `firstSelected` (none: the frame's own).
  void ProcessFrameChange(UIFrame* nextFrame, bool writeOldFrameToStack,
                          bool keepOldFrameGameObjectActive, VostamarUIElement* firstSelected);

  void ChangeActiveFrame(UIFrame* nextFrame);
  void ChangeActiveFrameKeepOldVisible(UIFrame* nextFrame);
  void SwitchToTitleFrame();
  void ResetToTileScreen();
  void InMatchPause();
  /// "Pause Menu" and a loss of focus: closes an escapable open frame, or opens the pause menu
  /// of the map or the level (never in the main menu).
  void OpenMenu();
  /// "Cancel": closes the open frame unless it is the title frame or cannot be escaped.
  void Cancel();
  /// Back to the frame below on the stack (never the frame being left), or to none.
  void CloseActiveFrame();
  void CloseAllFrames();
  void PresentChoiceFrame();
  /// Closes the choice frame when it is the open one.
  void CloseChoiceFrame();
  void QuitToDesktop();
  /// Shows or hides the level-only displays after a change of scene.
  void UpdateUIBasedOnCurrentScene();

  // Openers for other screens and gameplay; they act on `instance`. Those answering a bool
  // answer false when no manager exists yet.
  static void ForceOpenLevelSelect();
  static bool TryOpenLevelSelect();
  static bool TryOpenWardrobe();
  static bool TryOpenBonusLevelSelect();
  static bool TryOpenEternalTrialsSelect();
  static bool OpenEternalTrialsLoadoutPick();
  static bool OpenInMapPerkSelect();
  static void TriggerEndOfMatch();
  static void ShowLevelUpReward();
  static void ShowResetControlsFrame();
  /// Tells the player a level is locked: its name and why (`text`), in the locked-level pop-up
  /// (logged when there is none).
  static void ShowLevelLockedPopup(const std::string& levelName, const std::string& text);
  /// Set by the locked-level pop-up while it lives; answers false once it is gone.
  static inline std::function<bool(const std::string&, const std::string&)> levelLockedPopup;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  const char* typeName() const override { return "UIFrameManager"; }

  /// The game shows its main menu (the scene state, else the main-menu scene is loaded).
  bool InMainMenu() const;

 private:
  static bool TryOpenWhileClosed(const eng::Ref<UIFrame>& frame, const char* what);
  bool LevelSelectLoaded() const;
  void OnSceneLoaded(eng::Scene* scene);
  void OnFocusChanged(bool focused);
  void UpdateIdleCursor();
  void SetCursorPicture();

  eng::Ref<UIFrame> activeFrame_;
  std::vector<eng::Ref<UIFrame>> frames_;
  std::vector<FrameStackElement> frameStack_;
  float idleCursorClock_ = 0;
  eng::Connection sceneMid_, sceneLoaded_, focusChanged_;
};

}  // namespace vostamar
