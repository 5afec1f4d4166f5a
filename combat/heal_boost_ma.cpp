/*
 * Speeds up another attack for a limited time and heals the hero meanwhile. Attack cuts the other
 * attack's cooldown and starts the timer, Update heals and runs the timer down, and EndBoost puts
 * the saved cooldown back. The flag attackSpeedReduced ties the cut to its undoing.
 */
#include "combat/heal_boost_ma.h"

#include "combat/hp.h"
#include "economy/player_upgrade_manager.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/particle_system.h"

namespace vostamar {

namespace {
constexpr float kDefaultBoost = 20;
}  // namespace

void HealBoostMA::Describe(eng::Fields<HealBoostMA>& f) {
  f.template Base<ManualAttack>();
  f.Field("attackSpeedBoost", &HealBoostMA::attackSpeedBoost);
  f.Field("manualAttackToBoost", &HealBoostMA::manualAttackToBoost);
  f.Field("boostParticles", &HealBoostMA::boostParticles);
  f.Field("attackSpeedDuration", &HealBoostMA::attackSpeedDuration);
  f.Field("healthRegenerationPerSecond", &HealBoostMA::healthRegenerationPerSecond);
  f.Field("attackSpeedDurationWhenLowHealth", &HealBoostMA::attackSpeedDurationWhenLowHealth);
}

void HealBoostMA::Start() {
  ManualAttack::Start();
  // Written as a negated comparison so that NaN is refused too; Attack divides by this value.
  if (!(attackSpeedBoost > 0)) {
    eng::Log::Error("HealBoostMA on '" + gameObject().name() + "': attackSpeedBoost " +
                        std::to_string(attackSpeedBoost) + " is not above 0; " +
                        std::to_string(static_cast<int>(kDefaultBoost)) + " is used.",
                    this);
    attackSpeedBoost = kDefaultBoost;
  }
}

void HealBoostMA::Attack() {
  ManualAttack* boosted = manualAttackToBoost.get();
  // A second cast during a boost must not save the already cut cooldown as the original, nor
  // divide it again.
  if (!attackSpeedReduced && boosted) {
    attackSpeedOriginal = boosted->cooldownTime;
    boosted->cooldownTime /= attackSpeedBoost;
    attackSpeedReduced = true;
  }
  if (eng::ParticleSystem* particles = boostParticles.get()) {
    particles->emissionEnabled = true;
    if (!particles->isPlaying()) particles->Play();
  }
  const Hp* hero = hpPlayer.get();
  const bool low = hero && hero->maxHp > 0 && hero->hp / hero->maxHp <= kLowHealthShare;
  disableBoostIn = low ? attackSpeedDurationWhenLowHealth : attackSpeedDuration;
  cooldownOnAttack = cooldown;
}

void HealBoostMA::EndBoost() {
  if (attackSpeedReduced)
    if (ManualAttack* boosted = manualAttackToBoost.get()) boosted->cooldownTime = attackSpeedOriginal;
  attackSpeedReduced = false;
  if (eng::ParticleSystem* particles = boostParticles.get()) particles->emissionEnabled = false;
}

void HealBoostMA::Update() {
  ManualAttack::Update();
  const float dt = eng::Time::deltaTime();
  disableBoostIn -= dt;
  const bool standing = HeroStanding();
  if (disableBoostIn > 0 && standing) {
    const PlayerUpgradeManager* hub = upgradeManager.get();
    const float regen = hub ? hub->PlayerHealthRegenerationMultiplyer() : 1;
    if (Hp* hero = hpPlayer.get()) hero->Heal(healthRegenerationPerSecond * regen * dt);
    // Writing the saved value back each boosted frame keeps this ability's cooldown from running
    // down.
    cooldown = cooldownOnAttack;
  }
  // The timer keeps falling below 0, so the end is caught in a window around 0. A timer above 0
  // before the subtraction is above -dt after it, so the crossing cannot be missed. At dt 0.02
  // both 0.01 and -0.01 match; the repeated EndBoost finds the flag cleared and leaves the
  // cooldown alone.
  if (!standing || (disableBoostIn > -dt && disableBoostIn <= dt)) EndBoost();
}

}  // namespace vostamar
