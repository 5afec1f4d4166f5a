#pragma once
// The power tower perk, on the hero: at night the tower nearest the hero recharges faster; by
// day nothing happens.
#include <memory>
#include <vector>

#include "core/tag_manager.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vostamar {

class Equippable;
class TaggedObject;

class PowerTowerPerk : public eng::Behaviour {
 public:
  using ETag = TagManager::ETag;
  std::shared_ptr<Equippable> powerTowerPerk;  ///< The perk tested.
  std::vector<ETag> mustHaveTags;              ///< Tags the tower carries (none).
  std::vector<ETag> mayNotHaveTags;            ///< Tags the tower lacks (none).
  eng::Ref<TagManager> tagManager;             ///< The level's registry (run-time).
  float attackSpeedBonus = 0;  ///< Extra cooldown seconds per second at night (run-time).
  float nextRefreshIn = 0.2f;  ///< Seconds to the next search for the nearest tower (run-time).
  eng::Ref<TaggedObject> closestTower;  ///< The tower found last; kept by day (run-time).

  static void Describe(eng::Fields<PowerTowerPerk>& f);
  const char* typeName() const override { return "PowerTowerPerk"; }
  void Start() override;
  void Update() override;
};

}  // namespace vostamar
