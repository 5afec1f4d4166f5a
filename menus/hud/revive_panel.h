#pragma once
// The hero's revive countdown: while the hero waits to be revived in a running match, the
// whole seconds left and a ring that fills as the revival nears.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
class Image;
class Text;
}  // namespace eng

namespace vostamar {

class AutoRevive;

class RevivePanel : public eng::Behaviour {
 public:
  eng::Ref<eng::GameObject> revivePanel;  ///< Shown while the countdown runs.
  eng::Ref<eng::Text> counterText;        ///< Whole seconds left.
  eng::Ref<eng::Image> fill;              ///< Fills towards the revival.
  eng::Ref<AutoRevive> playerReviveComponent;  ///< The hero's; none: looked up while absent.

  static void Describe(eng::Fields<RevivePanel>& f);
  void Update() override;
  const char* typeName() const override { return "RevivePanel"; }
};

}  // namespace vostamar
