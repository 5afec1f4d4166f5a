/*
 * Turns a weapon hit into a radial throw: Effect picks the origin, lets KnockbackUtils::Radial
 * work out the throw and hands the result straight to ApplyKnockback.
 */
#include "combat/weapon_effects/knockback_effect.h"

#include "combat/knockback/knockback_utils.h"
#include "core/tagged_object.h"
#include "engine/content/fields.h"
#include "engine/core/log.h"

namespace vostamar {

void KnockbackEffect::Describe(eng::Fields<KnockbackEffect>& f) {
  f.Field("maxForce", &KnockbackEffect::maxForce);
  f.Field("maxRange", &KnockbackEffect::maxRange);
  f.Field("areaAngle", &KnockbackEffect::areaAngle);
  f.Field("mustHaveTags", &KnockbackEffect::mustHaveTags);
  f.Field("mayNotHaveTags", &KnockbackEffect::mayNotHaveTags);
}

void KnockbackEffect::OnLoaded() {
  // Written as a negated comparison so that a NaN range is refused too.
  if (!(maxRange > 0))
    eng::Log::Error("KnockbackEffect '" + path() + "': maxRange " + std::to_string(maxRange) +
                    " must be above 0; the effect throws nobody.");
}

void KnockbackEffect::Effect(Hp*, TaggedObject* attacked, TaggedObject* attacker, Weapon*, float,
                             bool, float) {
  if (!(maxRange > 0)) return;
  // An attacker that is null or no longer alive is replaced by the hit object as the centre of the
  // throw; if that is gone as well, nobody is thrown.
  TaggedObject* from = attacker && attacker->alive() ? attacker : attacked;
  if (!from || !from->alive()) return;
  const KnockbackUtils::KnockbackData data =
      KnockbackUtils::Radial(tagManager.get(), mustHaveTags, mayNotHaveTags, &from->transform(),
                             maxRange, maxRange, maxForce, areaAngle);
  KnockbackUtils::ApplyKnockback(data);
}

}  // namespace vostamar
