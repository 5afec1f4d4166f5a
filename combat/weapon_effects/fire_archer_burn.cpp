/*
 * Runs a patch of burning ground as a small countdown machine. Enabling it arms a first tick; the
 * next Update deals that tick and, only if something was hit, lights the flames and starts the
 * tick timer. Later Updates count the timer down and deal the remaining ticks one by one. A
 * separate lifetime countdown runs from enabling and ends in DestroyPoolObject, whatever the burn
 * is doing by then. DamageTick is static and keeps no state, so it also works without a patch.
 */
#include "combat/weapon_effects/fire_archer_burn.h"

#include "combat/auto_attack.h"
#include "combat/hp.h"
#include "core/tagged_object.h"
#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace vostamar {

eng::GameObject* CreateBurningGroundHere(const eng::Template& original, const glm::vec3& position,
                                         const AutoAttack* attack) {
  if (!original.valid()) return nullptr;
  eng::GameObject* made = eng::Instantiate(original, position, glm::quat(1, 0, 0, 0));
  if (!made) return nullptr;
  // A template without the component is still placed, and a null attack leaves the component's
  // multiplier as it was.
  if (auto* burn = made->GetComponent<FireArcherBurn>())
    if (attack) burn->damageMultiplyer = attack->damageMultiplyer;
  return made;
}

void FireArcherBurn::Describe(eng::Fields<FireArcherBurn>& f) {
  f.Base<WeaponDamageDealer>();
  f.Field("hotOilGround", &FireArcherBurn::hotOilGround);
  f.Field("hotOilGroundBurnTickDuration", &FireArcherBurn::hotOilGroundBurnTickDuration);
  f.Field("hotOilGroundBurnTicks", &FireArcherBurn::hotOilGroundBurnTicks);
  f.Field("range", &FireArcherBurn::range);
  f.Field("damageModifyers", &FireArcherBurn::damageModifyers);
  f.Field("mustHaveTags", &FireArcherBurn::mustHaveTags);
  f.Field("mayNotHaveTags", &FireArcherBurn::mayNotHaveTags);
  f.Field("timeTillSelfDestroy", &FireArcherBurn::timeTillSelfDestroy);
}

bool FireArcherBurn::DamageTick(const glm::vec3& position, std::span<const ETag> mustHave,
                                std::span<const ETag> mayNotHave, float range,
                                std::span<const DamageModifyer> modifyers, float multiplyer,
                                int ticks) {
  TagManager* tags = TagManager::instance.get();
  if (!tags || ticks <= 0) return false;
  std::vector<TaggedObject*> found;
  tags->FindAllTaggedObjectsWithTags(found, mustHave, mayNotHave);
  // Everything in range is collected before the first damage, and held by Ref, because hurting one
  // target may destroy another; each Ref is read again just before its hit.
  std::vector<eng::Ref<TaggedObject>> inRange;
  for (TaggedObject* t : found)
    if (t && TagManager::MeasureDistanceToTaggedObject(*t, position).value <= range)
      inRange.emplace_back(t);
  bool hit = false;
  for (auto& ref : inRange) {
    TaggedObject* t = ref.get();
    Hp* hp = t ? t->Hp() : nullptr;
    if (!hp) continue;
    // Each tick deals an equal share of the whole burn: a computed 50 over 5 ticks is 10 per tick.
    hp->TakeDamage(DamageModifyer::CalculateDamageOnTarget(t, modifyers, multiplyer) /
                       static_cast<float>(ticks),
                   nullptr, false, true);
    hit = true;
  }
  return hit;
}

void FireArcherBurn::SetFlames(bool on) {
  if (eng::GameObject* g = hotOilGround.get()) g->SetActive(on);
}

void FireArcherBurn::OnEnable() {
  // Enabling resets the countdowns, since a pooled object still holds the values of its last use.
  _timeTillSelfDestroyTicker = timeTillSelfDestroy;
  ticksRemaining = 0;
  timeTillTickEnds = 0;
  SetFlames(false);
  // The first tick waits for the first frame: the object is switched on before the projectile
  // that leaves it has placed it and handed it the attack's multiplier.
  firstTickPending_ = true;
}

void FireArcherBurn::FirstTick() {
  firstTickPending_ = false;
  // A first tick that hits nothing leaves timeTillTickEnds at 0, so no burn starts and the patch
  // stays dark until its lifetime runs out.
  if (DamageTick(transform().position(), mustHaveTags, mayNotHaveTags, range, damageModifyers,
                 damageMultiplyer, hotOilGroundBurnTicks)) {
    timeTillTickEnds = hotOilGroundBurnTickDuration;
    ticksRemaining = hotOilGroundBurnTicks - 1;
    SetFlames(true);
  }
}

void FireArcherBurn::Update() {
  const float dt = eng::Time::deltaTime();
  if (firstTickPending_) {
    FirstTick();
  } else if (timeTillTickEnds > 0) {
    timeTillTickEnds -= dt;
    if (timeTillTickEnds <= 0) {
      // The value before the decrement decides. With 5 ticks the first leaves 4, so four more
      // expiries deal damage, and the fifth finds 0 and puts the flames out.
      const int before = ticksRemaining--;
      if (before >= 1) {
        DamageTick(transform().position(), mustHaveTags, mayNotHaveTags, range, damageModifyers,
                   damageMultiplyer, hotOilGroundBurnTicks);
        // Restarts at full length without carrying the overshoot, so a long frame deals one tick
        // and not several.
        timeTillTickEnds = hotOilGroundBurnTickDuration;
      } else {
        timeTillTickEnds = 0;
        SetFlames(false);
      }
    }
  }
  _timeTillSelfDestroyTicker -= dt;
  if (_timeTillSelfDestroyTicker <= 0) DestroyPoolObject(false);
}

}  // namespace vostamar
