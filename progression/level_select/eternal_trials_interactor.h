#pragma once
// The Eternal Trials site of the level-select map: "Interact" opens the Trials frame, after the
// one-time pop-up that explains the mode (or what changed in it) the first time.
#include <functional>
#include <string>

#include "economy/interactor_base.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
class Transform;
}  // namespace eng

namespace vostamar {

class EternalTrialsInteractor : public InteractorBase {
 public:
  /// Shows an Eternal Trials pop-up and answers true when it opened one; set by the menus while
  /// their pop-up helper lives, none otherwise.
  static inline std::function<bool()> popEternalTrials;

  eng::Ref<eng::GameObject> focusPanel;
  eng::Ref<eng::Transform> banner;  ///< Where the hero stands after a Trials match.

  static void Describe(eng::Fields<EternalTrialsInteractor>& f);

  std::string ReturnTooltip() override;
  void InteractionBegin(PlayerInteraction* player) override;
  void Focus(PlayerInteraction* player) override;
  void Unfocus(PlayerInteraction* player) override;
  void Start() override;
  const char* typeName() const override { return "EternalTrialsInteractor"; }
};

}  // namespace vostamar
