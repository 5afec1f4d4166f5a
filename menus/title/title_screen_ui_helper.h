#pragma once
// The title screen's buttons and keys. Play starts the first-run map while it has never been
// played (the tutorial weapon as the whole loadout, Classic mode), else the level select.
// The first run's loadout is buffered with the in-match loadout frame, so that frame can put it
// back. Settings opens the settings frame over the title; Quit and Escape leave the game. Play and
// Escape do nothing in the component's first frames (a press that opened the game must not
// start it), and Escape quits only while the title itself is the open frame: over a pop-up or
// the settings the frame manager closes those instead.
#include <memory>
#include <string>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vostamar {

class Equippable;
class LoadoutUIHelper;
class UIFrame;

class TitleScreenUIHelper : public eng::Behaviour {
 public:
  /// The map Play enters while it has never been played.
  static constexpr const char* kTutorialScene = "Derorad(Adiruriv)";
  std::shared_ptr<Equippable> tutorialWeapon;  ///< The loadout of the first run; asset by path.
  eng::Ref<UIFrame> _frame;                    ///< The title frame.
  /// The in-match loadout frame, which buffers the first run's loadout; optional.
  eng::Ref<LoadoutUIHelper> loadoutUI;
  eng::Ref<UIFrame> settingsFrame;             ///< Opened by Settings (the title stays stacked).
  /// Start-up guard, counted down by 1 each frame; Play and Escape wait until it is 0. Default 4.
  float framesTillYouCanPlay = 4;

  void ClickPlay();
  /// The Eternal Trials page's Play: the run-select frame over the title; guarded as Play is.
  void ClickPlayEternalTrials();
  void OnShow() {}
  void OpenSettings();
  void Quit();

  void Update() override;
  void LateUpdate() override;

  static void Describe(eng::Fields<TitleScreenUIHelper>& f);
  const char* typeName() const override { return "TitleScreenUIHelper"; }

 private:
  /// The title frame was the open frame when the last frame ended.
  bool TitleIsOpen() const;
  bool titleWasOpen_ = false;
};

}  // namespace vostamar
