#pragma once
// The hero's regeneration: after it has gone a while without losing hit points it heals a steady
// amount per second, scaled by the stat hub's regeneration factor. Any drop of hit points, from
// any source, restarts the wait; healing and revivals do not.
#include <memory>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vostamar {

class Equippable;
class Hp;
class PlayerUpgradeManager;

class PlayerHpRegen : public eng::Behaviour {
 public:
  eng::Ref<PlayerUpgradeManager> playerUpgradeManager;  ///< The stat hub (authored; else the level's).
  eng::Ref<Hp> hp;                       ///< The hero's hit points (the object's own, at start).
  float delayTillRegenerationStarts = 0;  ///< Seconds without damage before healing (authored).
  float standardHealingPerSecond = 0;     ///< Hit points per second before the factor (authored).
  float timeSinceLastTakenDamage = 0;     ///< Seconds since the last drop (internal).
  float hpRemember = 0;                   ///< The hit points seen last frame (internal).
  bool heavyArmorEquipped = false;        ///< The heavy-armour perk is equipped (at start).
  bool godsLotionEquipped = false;        ///< The gods'-lotion perk is equipped (at start).
  std::shared_ptr<Equippable> heavyArmorPerk;  ///< (authored)
  std::shared_ptr<Equippable> godsLotionPerk;  ///< (authored)

  static void Describe(eng::Fields<PlayerHpRegen>& f);

  /// The healing per second: the standard amount times the hub's regeneration factor.
  float HealingPerSecond() const;

  void Start() override;
  void Update() override;
  const char* typeName() const override { return "PlayerHpRegen"; }

 private:
  PlayerUpgradeManager* Hub() const;
};

}  // namespace vostamar
