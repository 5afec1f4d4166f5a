#pragma once
// The burning patch fire arrows leave on the ground: a pooled hit object that deals its damage in
// ticks to everything around it, then goes back to its pool.
#include <span>
#include <vector>

#include "combat/damage_modifyer.h"
#include "combat/weapon_damage_dealer.h"
#include "core/tag_manager.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
class Template;
}  // namespace eng

namespace vostamar {

class AutoAttack;

/// Creates `original` at `position` with no rotation; a burning ground on it takes `attack`'s
/// damage multiplier. A missing template does nothing. Jumpers and diggers leave these behind.
eng::GameObject* CreateBurningGroundHere(const eng::Template& original, const glm::vec3& position,
                                         const AutoAttack* attack);

class FireArcherBurn : public WeaponDamageDealer {
 public:
  eng::Ref<eng::GameObject> hotOilGround;       ///< The flames, shown while burning (none).
  float hotOilGroundBurnTickDuration = 0.2f;    ///< Seconds between ticks (0.2).
  int hotOilGroundBurnTicks = 5;                ///< Ticks per burn; each deals a share (5).
  float range = 3.5f;                           ///< Reach of a tick, units (3.5).
  std::vector<DamageModifyer> damageModifyers;  ///< Damage of a whole burn (empty).
  std::vector<ETag> mustHaveTags;               ///< Tags a burnt object carries (none).
  std::vector<ETag> mayNotHaveTags;             ///< Tags a burnt object lacks (none).
  float timeTillSelfDestroy = 5;                ///< Seconds until it returns to its pool (5).
  float _timeTillSelfDestroyTicker = 5;         ///< Seconds left (internal).
  float timeTillTickEnds = 0;                   ///< Seconds to the next tick (internal).
  int ticksRemaining = 0;                       ///< Ticks still to come (internal).

  static void Describe(eng::Fields<FireArcherBurn>& f);
  /// Every registered object with the tags within `range` of `position` takes
  /// fold(modifyers, multiplyer) / ticks; true when anything was hit.
  static bool DamageTick(const glm::vec3& position, std::span<const ETag> mustHave,
                         std::span<const ETag> mayNotHave, float range,
                         std::span<const DamageModifyer> modifyers, float multiplyer, int ticks);

  void OnEnable() override;
  void Update() override;
  const char* typeName() const override { return "FireArcherBurn"; }

 private:
  void SetFlames(bool on);
  void FirstTick();
  bool firstTickPending_ = false;
};

}  // namespace vostamar
