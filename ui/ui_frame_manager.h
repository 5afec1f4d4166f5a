#pragma once
// The one component that decides which UI frame is open. This first version knows the frames
// the match flow opens and closes (title, end of match); the frame stack, time freezing and menu
// input join it with the UI framework.
#include <string>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
}  // namespace eng

namespace vostamar {

class UIFrameManager : public eng::Behaviour {
 public:
  static eng::Ref<UIFrameManager> instance;

  /// The main-menu scene, whose presence makes the title frame open at start. "_StartMenu".
  std::string titleFrameSceneName = "_StartMenu";
  eng::Ref<eng::GameObject> titleFrame;       ///< The title screen; may be none.
  eng::Ref<eng::GameObject> endOfMatchFrame;  ///< The end-of-match screen; may be none.
  eng::Ref<eng::GameObject> choiceFrame;      ///< The upgrade choice frame; may be none.

  static void Describe(eng::Fields<UIFrameManager>& f);

  /// The open frame; none while no menu is open (gameplay input is read only then).
  eng::GameObject* ActiveFrame() const { return activeFrame_.get(); }

  /// Closes the open frame, if any, to none.
  void CloseAllFrames();
  /// Opens the title frame (after a transition to the main menu).
  void SwitchToTitleFrame();
  /// Opens the upgrade choice frame over gameplay (the choice manager asks).
  void PresentChoiceFrame();
  /// Closes the choice frame when it is the open one.
  void CloseChoiceFrame();
  /// Opens the end-of-match frame (called by the scene transition manager).
  static void TriggerEndOfMatch();

  void Awake() override;
  void Start() override;
  const char* typeName() const override { return "UIFrameManager"; }

 private:
  void ChangeActiveFrame(eng::GameObject* frame);
  eng::Ref<eng::GameObject> activeFrame_;
};

}  // namespace vostamar
