#pragma once
// The one-time explanation pop-ups of the level-select map: before the first Eternal Trials
// run (or, for a player who knew the mode, once after it changed) and before the first bonus
// mode. Each pop-up's shown flag is the stored preference "PopupShown_" + its identifier, set
// only once its frame has opened.
#include <string>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vostamar {

class UIFrame;

struct InGamePopUp {
  eng::Ref<UIFrame> uiFrame;
  std::string identifier;
  static void Describe(eng::Fields<InGamePopUp>& f);
};

class InGamePopUpHelper : public eng::Behaviour {
 public:
  static constexpr const char* SHOW_ONCE_IDENTIFIER_PREFIX = "PopupShown_";
  /// Set when the component wakes; reads as none once it is gone.
  static eng::Ref<InGamePopUpHelper> instance;

  InGamePopUp eternalTrialsFirstTime;
  InGamePopUp eternalTrialsNewPatch;
  InGamePopUp minimodesFirstTime;

  static void Describe(eng::Fields<InGamePopUpHelper>& f);

  /// Opens the Eternal Trials pop-up due, if any; true only when one opened.
  bool PopEternalTrials();
  /// Opens the bonus modes' pop-up the first time; true only when it opened.
  bool PopMiniModes();

  void Awake() override;
  const char* typeName() const override { return "InGamePopUpHelper"; }

 private:
  static bool Shown(const InGamePopUp& popUp);
  static void MarkShown(const InGamePopUp& popUp);
  /// Opens the pop-up over the open frame; true when it is the open frame afterwards.
  bool Open(const InGamePopUp& popUp);
};

}  // namespace vostamar
