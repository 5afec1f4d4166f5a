#pragma once
// The commander castle upgrade: from its purchase the units holding position get the hold
// bonuses of a commander. A commanding under way ends, and units already holding are released
// and set to hold again, so their hold now carries the bonus. Applied once in the component's
// lifetime.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class Transform;
}  // namespace eng

namespace vostamar {

class TagManager;

class UpgradeCommander : public eng::Behaviour {
 public:
  /// Set when it is enabled; none without the upgrade.
  static eng::Ref<UpgradeCommander> instance;

  eng::Ref<TagManager> tagManager;           ///< The level's tag registry (when enabled).
  eng::Ref<eng::Transform> playerTransform;  ///< The stat hub's transform (when enabled).

  static void Describe(eng::Fields<UpgradeCommander>& f);
  void OnEnable() override;
  const char* typeName() const override { return "UpgradeCommander"; }

 private:
  bool applied_ = false;
};

}  // namespace vostamar
