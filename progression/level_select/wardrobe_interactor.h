#pragma once
// The wardrobe tent of the level-select map: "Interact" lifts the tent into the wardrobe. A pip
// marks a newly unlocked item; while it shows, it stands in for the focus panel.
#include "economy/interactor_base.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
}  // namespace eng

namespace vostamar {

class WardrobeTentTransition;

class WardrobeInteractor : public InteractorBase {
 public:
  eng::Ref<eng::GameObject> focusPanel;
  eng::Ref<eng::GameObject> pipNew;
  eng::Ref<WardrobeTentTransition> wardrobeTentTransition;
  bool focused = false;  ///< Run time.
  bool showPip = false;  ///< Run time.

  static void Describe(eng::Fields<WardrobeInteractor>& f);

  /// Reads whether an unlocked item is new and shows the pip (and the focus panel) to match.
  void RefreshPip();

  void InteractionBegin(PlayerInteraction* player) override;
  void Focus(PlayerInteraction* player) override;
  void Unfocus(PlayerInteraction* player) override;
  void Start() override;
  const char* typeName() const override { return "WardrobeInteractor"; }

 private:
  void ShowPanels();
};

}  // namespace vostamar
