/*
 * Hurts the hero at the moment he crosses into a radius while heading inwards. Start looks up the
 * hero's components and scales the damage by the active perks; Update then compares this frame's
 * inside state with the last one and calls ApplyDamage on a change from outside to inside. Without
 * a hero found at start, Update does nothing.
 */
#include "combat/area_damage/damage_player_when_entering_range.h"

#include "combat/hp.h"
#include "core/perk_system/perk_manager.h"
#include "core/tag_manager.h"
#include "core/tagged_object.h"
#include "economy/player_movement.h"
#include "engine/content/fields.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"

namespace vostamar {

void DamagePlayerWhenEnteringRange::Describe(eng::Fields<DamagePlayerWhenEnteringRange>& f) {
  using D = DamagePlayerWhenEnteringRange;
  f.Field("damageWhenEntering", &D::damageWhenEntering);
  f.Field("addedDamageWhenEnteringWhileMoving", &D::addedDamageWhenEnteringWhileMoving);
  f.Field("addedDamageWhenEnteringWhileSprinting", &D::addedDamageWhenEnteringWhileSprinting);
  f.Field("range", &D::range);
  f.Field("slowPlayerFor", &D::slowPlayerFor);
  f.Field("myTaggedObject", &D::myTaggedObject);
  f.Field("playerWasLastOutsideRange", &D::playerWasLastOutsideRange);
}

void DamagePlayerWhenEnteringRange::Start() {
  if (TagManager* tags = TagManager::instance.get(); tags && !tags->Players().empty()) {
    TaggedObject* hero = tags->Players().front();
    playerTaggedObj = hero;
    transformPlayer = &hero->transform();
    playerHp = hero->GetComponent<Hp>();
    playerMovement = hero->GetComponent<PlayerMovement>();
  }
  // Scales the fields in place, so it must run once per object: factors of 1.5 and 2 turn a damage
  // of 10 into 30, and a second run would make it 90.
  if (const PerkManager* perks = PerkManager::instance()) {
    float factor = 1;
    if (PerkManager::IsEquipped(perks->tigerGodPerk)) factor *= perks->tauntTheTiger_damageMultiplyer;
    if (perks->PrayToWarGodsActive()) factor *= perks->prayWarGods_dmgMulti;
    damageWhenEntering *= factor;
    addedDamageWhenEnteringWhileMoving *= factor;
    addedDamageWhenEnteringWhileSprinting *= factor;
  }
}

void DamagePlayerWhenEnteringRange::Update() {
  const eng::Transform* hero = transformPlayer.get();
  if (!hero) return;
  const glm::vec3 fromHere = hero->position() - transform().position();
  const bool inside = eng::Magnitude(fromHere) <= range;
  if (inside && playerWasLastOutsideRange) {
    const PlayerMovement* mover = playerMovement.get();
    const glm::vec3 v = mover ? mover->Velocity() : glm::vec3(0);
    // fromHere points from this object to the hero, so a negative product means he is closing in:
    // offset (3, 0, 0) with velocity (-2, 0, 0) gives -6. A hero at rest gives 0 and takes
    // nothing.
    if (glm::dot(v, fromHere) < 0) ApplyDamage();
  }
  // Recorded even when the direction test failed, so that entry is not tried again until he has
  // been outside.
  playerWasLastOutsideRange = !inside;
}

void DamagePlayerWhenEnteringRange::ApplyDamage() {
  PlayerMovement* mover = playerMovement.get();
  float amount = damageWhenEntering;
  if (mover && mover->Moving()) {
    mover->Slow(slowPlayerFor);
    amount += addedDamageWhenEnteringWhileMoving;
  }
  // A separate test, so the bonuses add up: base 10, moving 5 and sprinting 8 give 23 when both
  // states hold.
  if (mover && mover->Sprinting()) {
    mover->Slow(slowPlayerFor);
    amount += addedDamageWhenEnteringWhileSprinting;
  }
  if (Hp* hp = playerHp.get()) hp->TakeDamage(amount, myTaggedObject.get(), false, true);
}

}  // namespace vostamar
