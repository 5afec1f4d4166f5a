/*
 * Counts down a cooldown and, when it runs out, tries one radial throw around its own transform.
 * Step chooses the next wait from the result of TryKnockback, which builds a fresh record from the
 * current fields and passes PlayEffect along as the callback for a triggered throw.
 */
#include "combat/knockback/knockback_triggered_auto.h"

#include <cmath>

#include "combat/knockback/knockback_utils.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/particle_system.h"

namespace vostamar {

void KnockbackTriggeredAuto::Describe(eng::Fields<KnockbackTriggeredAuto>& f) {
  f.Field("maxForce", &KnockbackTriggeredAuto::maxForce);
  f.Field("minRange", &KnockbackTriggeredAuto::minRange);
  f.Field("maxRange", &KnockbackTriggeredAuto::maxRange);
  f.Field("knockbackEffect", &KnockbackTriggeredAuto::knockbackEffect);
  f.Field("defaultCooldown", &KnockbackTriggeredAuto::defaultCooldown);
  f.Field("checkRate", &KnockbackTriggeredAuto::checkRate);
  f.Field("areaAngle", &KnockbackTriggeredAuto::areaAngle);
  f.Field("facer", &KnockbackTriggeredAuto::facer);
  f.Field("mustHaveTags", &KnockbackTriggeredAuto::mustHaveTags);
  f.Field("mayNotHaveTags", &KnockbackTriggeredAuto::mayNotHaveTags);
}

void KnockbackTriggeredAuto::Start() {
  if (!(maxRange > 0)) {
    eng::Log::Error("KnockbackTriggeredAuto on '" + gameObject().name() + "': maxRange " +
                        std::to_string(maxRange) + " must be above 0; it never throws.",
                    this);
    SetEnabled(false);
    return;
  }
  // A random first wait keeps components that start together from all searching in the same frame.
  cooldown = eng::Random::value();
  tagManager = TagManager::instance;
  if (eng::ParticleSystem* fx = knockbackEffect.get()) {
    fx->shapeArc = static_cast<float>(areaAngle);
  }
}

void KnockbackTriggeredAuto::Update() { Step(eng::Time::deltaTime()); }

void KnockbackTriggeredAuto::Step(float dt) {
  if (std::isfinite(dt) && dt > 0) cooldown -= dt;
  if (cooldown > 0) return;
  // The wait is set anew, not added to the remainder, so one long frame causes a single try. With
  // 0.2 left, a frame of 0.5 and checkRate 1, the next wait is 1, not 0.7.
  cooldown = TryKnockback() ? defaultCooldown : checkRate;
}

bool KnockbackTriggeredAuto::TryKnockback() {
  if (!tagManager) tagManager = TagManager::instance;
  // Moving the old lists out, refilling them and moving them back in reuses their storage; the
  // fields themselves stay intact.
  std::vector<ETag> must = std::move(data_.mustHaveTags);
  std::vector<ETag> mayNot = std::move(data_.mayNotHaveTags);
  must.assign(mustHaveTags.begin(), mustHaveTags.end());
  mayNot.assign(mayNotHaveTags.begin(), mayNotHaveTags.end());
  data_ = KnockbackUtils::Radial(tagManager.get(), std::move(must), std::move(mayNot),
                                 &transform(), minRange, maxRange, maxForce, areaAngle);
  // The effect plays once per triggered throw, before the first unit is pushed.
  return KnockbackUtils::ApplyKnockback(data_, {}, [this] { PlayEffect(); });
}

void KnockbackTriggeredAuto::PlayEffect() {
  // The facer turns only the effect; the cone that selects targets follows this object's own
  // transform.
  KnockbackUtils::PlayKnockbackEffect(knockbackEffect.get(), areaAngle,
                                      facer ? facer.get() : &transform());
}

}  // namespace vostamar
