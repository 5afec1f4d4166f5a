#pragma once
// A tower that burns everything below it: each attack deals its damage in ticks to whatever
// stands in range at each tick, then waits; with nothing in range it looks again soon.
#include <vector>

#include "combat/damage_modifyer.h"
#include "core/tag_manager.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
}  // namespace eng

namespace vostamar {

class HotOilTower : public eng::Behaviour {
 public:
  eng::Ref<eng::GameObject> hotOilGround;     ///< The burning ground, shown while burning (none).
  float hotOilGroundBurnTickDuration = 0.2f;  ///< Seconds between ticks (0.2).
  int hotOilGroundBurnTicks = 5;              ///< Ticks per attack; each deals a share (5).
  float attackCooldown = 5;  ///< Seconds from an attack's first tick to the next attack (5).
  float checkRate = 1;       ///< Seconds to the next look when nothing was in range (1).
  float range = 3.5f;        ///< Reach, units (3.5).
  std::vector<DamageModifyer> damageModifyers;  ///< Damage of a whole attack (empty).
  std::vector<ETag> mustHaveTags;               ///< Tags a burnt object carries (none).
  std::vector<ETag> mayNotHaveTags;             ///< Tags a burnt object lacks (none).
  float DamageMultiplyer = 1;                   ///< Factor on the damage (1).
  float cooldown = 0;                           ///< Seconds to the next attack (internal).
  float timeTillTickEnds = 0;                   ///< Seconds to the next tick (internal).
  int ticksRemaining = 0;                       ///< Ticks still to come (internal).

  static void Describe(eng::Fields<HotOilTower>& f);
  void ReduceCooldownBy(float reduceBy) { cooldown -= reduceBy; }
  void Start() override;
  void Update() override;
  const char* typeName() const override { return "HotOilTower"; }

 private:
  bool Tick();
  void SetBurning(bool on);
};

}  // namespace vostamar
