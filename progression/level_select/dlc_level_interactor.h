#pragma once
// A portal to another level-select map (a map pack's): "Interact" goes there while no menu is
// open. No map of this game places one.
#include <string>

#include "economy/interactor_base.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
}  // namespace eng

namespace vostamar {

class DLCLevelInteractor : public InteractorBase {
 public:
  eng::Ref<eng::GameObject> focusPanel;
  std::string DLCLevelSelectScene;  ///< The map pack's level-select scene; empty: nothing.

  static void Describe(eng::Fields<DLCLevelInteractor>& f);

  void InteractionBegin(PlayerInteraction* player) override;
  void Focus(PlayerInteraction* player) override;
  void Unfocus(PlayerInteraction* player) override;
  const char* typeName() const override { return "DLCLevelInteractor"; }
};

}  // namespace vostamar
