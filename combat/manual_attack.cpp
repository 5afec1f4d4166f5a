/*
 * Turns requests into weapon attacks by running a cooldown and a request buffer against each other
 * once per Tick. TryToAttack only records a request; the next Tick lowers the cooldown, lets
 * HandleAttackUpdate fire, keep or refuse it, and then refreshes the markers and the lock. Firing
 * goes through the virtual Attack, which finds a victim and passes it to the weapon. Update drives
 * this cycle for basic attacks alone; an ability needs its owner to call Tick. Start must run
 * first to cache the hero and audio references.
 */
#include "combat/manual_attack.h"

#include <algorithm>

#include "combat/hp.h"
#include "combat/weapon.h"
#include "core/day_night_cycle.h"
#include "core/tag_manager.h"
#include "core/tagged_object.h"
#include "economy/player_upgrade_manager.h"
#include "economy/upgrade_assassins_training.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input_system.h"
#include "engine/input/player.h"
#include "engine/render/particle_system.h"
#include "platform/mobile_services/vibration_manager.h"

namespace vostamar {

void ManualAttack::Describe(eng::Fields<ManualAttack>& f) {
  f.Field("spawnAttackHeight", &ManualAttack::spawnAttackHeight);
  f.Field("targetPriorities", &ManualAttack::targetPriorities);
  f.Field("weapon", &ManualAttack::weapon);
  f.Field("cooldownTime", &ManualAttack::cooldownTime);
  f.Field("transformForAttackDirection", &ManualAttack::transformForAttackDirection);
  f.Field("attackMarkerPosition", &ManualAttack::attackMarkerPosition);
  f.Field("preferredTargetMarkerPosition", &ManualAttack::preferredTargetMarkerPosition);
  f.Field("autoAttack", &ManualAttack::autoAttack);
  f.Field("particlesOnAttack", &ManualAttack::particlesOnAttack);
  f.Field("playOneShotOnAttack", &ManualAttack::playOneShotOnAttack);
  f.Field("oneshotOnAttack", &ManualAttack::oneshotOnAttack);
  f.Field("allowAttackWithoutTarget", &ManualAttack::allowAttackWithoutTarget);
  f.Field("onAttack", &ManualAttack::onAttack);
  f.Method("TryToAttack", &ManualAttack::TryToAttack);
}

float ManualAttack::CooldownPercentage() const {
  // Guards the division: with no cooldown length the share is simply full or empty. Otherwise 0.5
  // s left of 2 s gives 0.25, and the clamp hides the negative values a ready attack reaches.
  if (!(cooldownTime > 0)) return cooldown > 0 ? 1.0f : 0.0f;
  return std::clamp(cooldown / cooldownTime, 0.0f, 1.0f);
}

float ManualAttack::AttackDamageMultiplyer() const {
  if (PlayerUpgradeManager* hub = upgradeManager.get()) return hub->PlayerDamageMultiplyer();
  return PlayerUpgradeManager::CurrentDamageMultiplyer();
}

bool ManualAttack::IsNight() const {
  const DayNightCycle* cycle = dayNightCycle ? dayNightCycle.get() : DayNightCycle::instance.get();
  return !cycle || cycle->currentTimestate == DayNightCycle::Timestate::Night;
}

bool ManualAttack::HeroStanding() const {
  const Hp* hero = hpPlayer.get();
  return !hero || hero->hp > 0;
}

float ManualAttack::PerfectTimingFactor() {
  const UpgradeAssassinsTraining* training = UpgradeAssassinsTraining::instance.get();
  return training ? training->cooldownMultiForPerfectlyTimedAttacks : 0.5f;
}

float ManualAttack::RandomPitch(float lo, float hi) { return eng::Random::Range(lo, hi); }

void ManualAttack::Start() {
  upgradeManager = PlayerUpgradeManager::instance;
  hpPlayer = GetComponentInParent<Hp>();
  myTaggedObj = GetComponentInParent<TaggedObject>();
  dayNightCycle = DayNightCycle::instance;
  audioManager = VostamarAudioManager::instance;
  if (VostamarAudioManager* audio = audioManager.get()) audioSet = audio->audioContent;
  if (const AudioSet* set = audioSet.get()) {
    // These pointers are addresses of what the set returns by reference, so audioSet is kept as a
    // member alongside them. Without a set they stay null and PlayClips does nothing.
    caStillOnCooldown = &set->PlayerCantUseActiveAbility();
    caAttackTimedPerfectly = &set->AssasinsTrainingWeaponTimedPerfectly();
    caCooldownOver = &set->ActiveAbilityCooldownReadyToUse();
  }
}

void ManualAttack::Update() {
  if (!autoAttack) return;  // the ability is driven by the hero's PlayerAttack
  // While the hero is down the cooldown and buffer stand still, and the markers are cleared
  // instead.
  if (HeroStanding()) Tick();
  DisableMarkersIfDead();
}

void ManualAttack::PlayClips(const AudioSet::ClipArray* clips, float pitch, int priority) {
  VostamarAudioManager* audio = audioManager.get();
  const AudioSet* set = audioSet.get();
  if (!audio || !set || !clips) return;
  audio->PlaySoundAsOneShot(clips, 1, pitch, set->mixGroupFX, priority, false, glm::vec3(0));
}

void ManualAttack::PlaceMarker(eng::Transform* marker, TaggedObject* on) {
  if (!marker) return;
  if (on) {
    marker->gameObject().SetActive(true);
    marker->SetPosition(on->transform().position());
  } else {
    marker->gameObject().SetActive(false);
  }
}

void ManualAttack::TryToAttack() {
  if (!autoAttack && !IsNight()) return;
  const PlayerUpgradeManager* hub = upgradeManager ? upgradeManager.get()
                                                   : PlayerUpgradeManager::instance.get();
  if (hub && hub->assassinsTraining) {
    const UpgradeAssassinsTraining* training = UpgradeAssassinsTraining::instance.get();
    const float window = training ? training->activationWindow : 0.5f;
    // The cooldown keeps falling below zero once ready, so the absolute value covers early and
    // late presses alike. With a window of 0.5, a press 0.3 s after the ready moment (-0.3) counts
    // and one at -0.7 does not.
    timedActivationPerfectly = std::abs(cooldown) < window;
  }
  inputBuffer = kInputBufferSeconds;
  isAttacking = true;
  // Only a press that finds the attack ready vibrates; one that has to wait in the buffer does
  // not.
  if (cooldown <= 0) VibrationManager::HapticVibrate();
}

void ManualAttack::Tick() {
  const float dt = eng::Time::deltaTime();
  const float before = cooldown;
  cooldown -= dt;
  // Comparing the values before and after the step plays the clip once, on the frame that crosses
  // zero. A cooldown set straight to 0 elsewhere makes no sound.
  if (before > 0 && cooldown <= 0 && !autoAttack && IsNight()) PlayClips(caCooldownOver, 1, 5);

  // Cleared before the request is handled, so the flag lasts one step unless HandleAttackUpdate or
  // the basic attack below raises it again.
  isAttacking = false;
  HandleAttackUpdate();
  inputBuffer -= dt;

  if (eng::Transform* marker = attackMarkerPosition.get()) {
    // The basic attack renews its own request here, so it depends on having an attack marker and a
    // target. The request is handled in the next Tick. A cooling ability skips the search and
    // keeps its old target.
    if (autoAttack || cooldown <= 0) {
      target = FindAttackTarget(true);
      if (TaggedObject* t = target.get()) {
        if (autoAttack) {
          inputBuffer = kInputBufferSeconds;
          isAttacking = true;
        }
        PlaceMarker(marker, t);
      } else {
        PlaceMarker(marker, nullptr);
      }
    } else {
      PlaceMarker(marker, nullptr);
    }
  }

  if (eng::Input::player().GetButtonDown("Lock Target")) {
    if (!preferredTarget)
      preferredTarget = FindAttackTargetWithInfiniteRange(false);
    else
      preferredTarget = nullptr;
  } else if (preferredTargetPreviouslySet && !preferredTarget) {
    // The lock vanished without the button being pressed, for example because its object was
    // destroyed, so a replacement is sought once. A release by the player ends with the
    // previous-frame flag false and does not get here.
    if (TaggedObject* next = FindAttackTargetWithInfiniteRange(false)) preferredTarget = next;
  }
  PlaceMarker(preferredTargetMarkerPosition.get(), preferredTarget.get());
  preferredTargetPreviouslySet = static_cast<bool>(preferredTarget);
}

void ManualAttack::HandleAttackUpdate() {
  if (inputBuffer < 0) return;
  if (cooldown <= 0) {
    inputBuffer = -1;
    isAttacking = true;
    // The cooldown is charged before Attack runs because Attack may reset it to 0 when nothing was
    // struck. Charging afterwards would undo that refund.
    cooldown = cooldownTime;
    if (timedActivationPerfectly) {
      cooldown *= PerfectTimingFactor();
      PlayClips(caAttackTimedPerfectly, RandomPitch(0.9f, 1.1f), 4);
    }
    Attack();
    return;
  }
  // Buffer and cooldown shrink at the same rate, so the comparison tells at once whether the
  // request can last. With 0.2 s buffered, 0.15 s of cooldown is waited out, while 0.5 s is
  // refused with a sound.
  if (inputBuffer < cooldown && !autoAttack) {
    PlayClips(caStillOnCooldown, RandomPitch(1.8f, 2.2f), 5);
    inputBuffer = -1;
  }
}

glm::vec3 ManualAttack::AttackOrigin() const {
  return transform().position() + eng::kUp * spawnAttackHeight;
}

glm::vec3 ManualAttack::AttackDirection() const {
  const eng::Transform* t = transformForAttackDirection.get();
  return (t ? t : &transform())->forward();
}

void ManualAttack::AttackWithWeapon(Hp* victim) {
  if (Weapon* w = weapon.get())
    w->Attack(AttackOrigin(), victim, AttackDirection(), myTaggedObj.get(),
              AttackDamageMultiplyer(), 1);
}

void ManualAttack::PlayAttackEffects() {
  if (eng::ParticleSystem* particles = particlesOnAttack.get()) particles->Play();
  if (playOneShotOnAttack) VostamarAudioManager::Oneshot(oneshotOnAttack);
}

// Can run without a victim, either when allowAttackWithoutTarget is set or when the target has no
// Hp; the weapon is then handed null. Listeners of onAttack are not told about a refunded attempt.
void ManualAttack::Attack() {
  TaggedObject* t = FindAttackTarget(true);
  Hp* victim = nullptr;
  if (t) {
    PlayAttackEffects();
    lastTargetPos = t->transform().position();
    victim = t->Hp();
  } else if (!allowAttackWithoutTarget) {
    cooldown = 0;  // nothing was spent
    if (!autoAttack) PlayClips(caStillOnCooldown, RandomPitch(1.8f, 2.2f), 5);
    return;
  } else {
    PlayAttackEffects();
  }
  AttackWithWeapon(victim);
  onAttack.Invoke();
}

// A lock out of range is kept but not returned, so attacks fall back to the rules until it is near
// again.
TaggedObject* ManualAttack::PreferredTargetInRange() {
  TaggedObject* locked = preferredTarget.get();
  if (!locked || targetPriorities.empty()) return nullptr;
  const DistSqr d = TagManager::MeasureSQRDistanceToTaggedObject(*locked, transform().position());
  return d <= targetPriorities.front().RangeSqr() ? locked : nullptr;
}

TaggedObject* ManualAttack::FindAttackTarget(bool choosePreferredTargetIfPossible) {
  if (choosePreferredTargetIfPossible)
    if (TaggedObject* locked = PreferredTargetInRange()) return locked;
  const glm::vec3 p = transform().position();
  // Rule order outranks distance: a far match of the first rule wins over a nearer match of the
  // second.
  for (TargetPriority& rule : targetPriorities)
    if (TaggedObject* t = rule.FindClosestTaggedObject(p)) return t;
  return nullptr;
}

TaggedObject* ManualAttack::FindAttackTargetWithInfiniteRange(bool choosePreferredTargetIfPossible) {
  // Targets in range come first; only when there are none are the lock and then the rules tried
  // without their range limit.
  if (TaggedObject* t = FindAttackTarget(choosePreferredTargetIfPossible)) return t;
  const glm::vec3 p = transform().position();
  if (choosePreferredTargetIfPossible)
    if (TaggedObject* locked = preferredTarget.get();
        locked && TagManager::MeasureSQRDistanceToTaggedObject(*locked, p) <=
                      DistSqr(kInfiniteRangeSqr))
      return locked;
  for (TargetPriority& rule : targetPriorities)
    if (TaggedObject* t = rule.FindClosestTaggedObjectWithoutMaxDistanceCheck(p)) return t;
  return nullptr;
}

void ManualAttack::DisableMarkersIfDead() {
  if (HeroStanding()) return;
  PlaceMarker(attackMarkerPosition.get(), nullptr);
  PlaceMarker(preferredTargetMarkerPosition.get(), nullptr);
  preferredTarget = nullptr;
  preferredTargetPreviouslySet = false;
  // Leaves the attack ready for the moment the hero stands again.
  cooldown = 0;
}

}  // namespace vostamar
