/*
 * Burns what stands in range in a series of ticks, then rests. Two timers run side by side in
 * Update: cooldown decides when an attack may start, and timeTillTickEnds paces the ticks that
 * follow it. The first tick also serves as the search for targets, so its result picks between a
 * full attack and a short wait.
 */
#include "combat/area_damage/hot_oil_tower.h"

#include "combat/weapon_effects/fire_archer_burn.h"
#include "economy/blacksmith_upgrades.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"

namespace vostamar {

void HotOilTower::Describe(eng::Fields<HotOilTower>& f) {
  f.Field("hotOilGround", &HotOilTower::hotOilGround);
  f.Field("hotOilGroundBurnTickDuration", &HotOilTower::hotOilGroundBurnTickDuration);
  f.Field("hotOilGroundBurnTicks", &HotOilTower::hotOilGroundBurnTicks);
  f.Field("attackCooldown", &HotOilTower::attackCooldown);
  f.Field("checkRate", &HotOilTower::checkRate);
  f.Field("range", &HotOilTower::range);
  f.Field("damageModifyers", &HotOilTower::damageModifyers);
  f.Field("mustHaveTags", &HotOilTower::mustHaveTags);
  f.Field("mayNotHaveTags", &HotOilTower::mayNotHaveTags);
  f.Field("DamageMultiplyer", &HotOilTower::DamageMultiplyer);
  f.Method("ReduceCooldownBy", &HotOilTower::ReduceCooldownBy);
}

// A random first wait keeps towers that start together from attacking in step.
void HotOilTower::Start() { cooldown = eng::Random::value(); }

void HotOilTower::SetBurning(bool on) {
  if (eng::GameObject* g = hotOilGround.get()) g->SetActive(on);
}

bool HotOilTower::Tick() {
  const BlacksmithUpgrades* b = BlacksmithUpgrades::instance.get();
  const float m = (b ? b->meleeDamage : 1) * DamageMultiplyer;
  return FireArcherBurn::DamageTick(transform().position(), mustHaveTags, mayNotHaveTags, range,
                                    damageModifyers, m, hotOilGroundBurnTicks);
}

void HotOilTower::Update() {
  const float dt = eng::Time::deltaTime();
  cooldown -= dt;
  if (timeTillTickEnds > 0) {
    timeTillTickEnds -= dt;
    if (timeTillTickEnds <= 0) {
      // The old value decides. With 5 ticks the attack itself deals the first and leaves 4; the
      // old values 4, 3, 2 and 1 each deal one more, and 0 puts the fire out one duration after
      // the last tick.
      const int before = ticksRemaining--;
      if (before >= 1) {
        Tick();
        timeTillTickEnds = hotOilGroundBurnTickDuration;
      } else {
        timeTillTickEnds = 0;
        SetBurning(false);
      }
    }
  }
  // Comes after the tick block, so a new attack's tick timer is not shortened by the frame that
  // started it. ReduceCooldownBy may push the cooldown below 0, which simply fires here on the
  // next Update.
  if (cooldown <= 0) {
    if (Tick()) {
      cooldown = attackCooldown;
      timeTillTickEnds = hotOilGroundBurnTickDuration;
      ticksRemaining = hotOilGroundBurnTicks - 1;
      SetBurning(true);
    } else {
      cooldown = checkRate;
    }
  }
}

}  // namespace vostamar
