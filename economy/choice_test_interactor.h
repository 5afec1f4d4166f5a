#pragma once
// A developer interactor for the choice test scene: "Interact" presents its own choices for its
// slot's text keys and writes the answer into a label.
#include <string>
#include <vector>

#include "economy/choice.h"
#include "economy/interactor_base.h"
#include "engine/core/object.h"

namespace eng {
template <class T>
class Fields;
class Text;
}  // namespace eng

namespace vostamar {

class BuildSlot;

class ChoiceTestInteractor : public InteractorBase {
 public:
  std::vector<Choice> choices;   ///< Offered in this order.
  eng::Ref<BuildSlot> slot;      ///< Whose keys name the choices; none: the choices' names.
  eng::Ref<eng::Text> resultLabel;  ///< Shows the last answer; none.
  bool presentOnStart = false;   ///< Opens the choice at start (screenshots).
  std::string lastAnswer;        ///< The picked choice's name, or "Cancelled".

  static void Describe(eng::Fields<ChoiceTestInteractor>& f);
  void InteractionBegin(PlayerInteraction* player) override;
  void Start() override;
  void Focus(PlayerInteraction*) override {}
  void Unfocus(PlayerInteraction*) override {}
  const char* typeName() const override { return "ChoiceTestInteractor"; }
};

}  // namespace vostamar
