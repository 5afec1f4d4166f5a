#pragma once
// The level's presenter of upgrade choices. This first version holds the state other parts test
// and the cancel they may ask for; presenting the branches joins it with the build slots.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vostamar {

class ChoiceManager : public eng::Behaviour {
 public:
  /// Set when the component is created; none outside a level.
  static eng::Ref<ChoiceManager> instance;

  bool choiceRunning = false;   ///< A choice is open.
  bool choiceCanceled = false;  ///< The open choice was cancelled.
  bool choicePicked = false;    ///< The player picked a branch of the open choice.

  static void Describe(eng::Fields<ChoiceManager>& f);
  bool ChoiceRunning() const { return choiceRunning; }
  /// Neither cancelled nor answered (also true before the level's first choice).
  bool ChoiceWaiting() const { return !choiceCanceled && !choicePicked; }
  void CancelChoice() { choiceCanceled = true; }

  void Awake() override { instance = this; }
  const char* typeName() const override { return "ChoiceManager"; }
};

}  // namespace vostamar
