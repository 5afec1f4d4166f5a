#pragma once
// The hero's weapon attacks. A weapon brings two: a basic attack that fires by itself at the
// best target in range (`autoAttack` set) and an active ability the player triggers with
// "Interact", only at night. Both count a cooldown down, keep a short input buffer (a press up to
// 0.2 s before the ready moment fires at that moment), choose targets through their ordered
// target rules or the player's locked target ("Lock Target"), place a marker over each, and hand
// their weapon the hero's damage multiplier. The subclasses specialise the attack itself.
#include <memory>
#include <vector>

#include "core/target_priority.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "presentation/audio/audio_set.h"
#include "presentation/audio/vostamar_audio_manager.h"

namespace eng {
class GameObject;
class ParticleSystem;
class Transform;
}  // namespace eng

namespace vostamar {

class DayNightCycle;
class Hp;
class PlayerUpgradeManager;
class TaggedObject;
class Weapon;

class ManualAttack : public eng::Behaviour {
 public:
  /// Seconds a press (or a basic attack's own request) stays buffered.
  static constexpr float kInputBufferSeconds = 0.2f;
  /// Squared distance within which the locked target counts as found at any distance.
  static constexpr float kInfiniteRangeSqr = 1000000.0f * 1000000.0f;

  float spawnAttackHeight = 0;  ///< Height above the component at which attacks start (0).
  /// Target rules, tried in order; the first also gives the range of the locked target (empty).
  std::vector<TargetPriority> targetPriorities;
  std::shared_ptr<Weapon> weapon;  ///< The attack made (none).
  float cooldownTime = 1;          ///< Full cooldown, seconds (1).
  eng::Ref<eng::Transform> transformForAttackDirection;  ///< Its forward is the attack direction.
  eng::Ref<eng::Transform> attackMarkerPosition;           ///< Marker on the current target.
  eng::Ref<eng::Transform> preferredTargetMarkerPosition;  ///< Marker on the locked target.
  bool autoAttack = true;  ///< The basic attack (fires by itself) rather than the ability (true).
  eng::Ref<eng::ParticleSystem> particlesOnAttack;  ///< Played on each attack (none).
  bool playOneShotOnAttack = false;                 ///< Play `oneshotOnAttack` on each attack.
  VostamarAudioManager::AudioOneShot oneshotOnAttack{};  ///< That sound event.
  bool allowAttackWithoutTarget = false;  ///< Attack even when no target is found (false).
  float cooldown = 0;      ///< Seconds until ready; ready at 0 or less (internal).
  float inputBuffer = -1;  ///< Seconds left of a buffered request; none below 0 (internal).
  bool isAttacking = false;  ///< An attack was requested this frame (internal).
  eng::Ref<Hp> hpPlayer;     ///< The hero's hit points, found above the component.
  eng::Ref<TaggedObject> myTaggedObj;  ///< The hero's tag carrier, the attacker of record.
  eng::Ref<DayNightCycle> dayNightCycle;           ///< Cached at start.
  eng::Ref<PlayerUpgradeManager> upgradeManager;  ///< Cached at start.
  glm::vec3 lastTargetPos{0};  ///< Position of the latest target hit (internal).
  eng::Event<> onAttack;       ///< Raised after each attack.
  std::shared_ptr<AudioSet> audioSet;  ///< The audio manager's clip set (cached).
  const AudioSet::ClipArray* caStillOnCooldown = nullptr;  ///< Refusal clips.
  const AudioSet::ClipArray* caAttackTimedPerfectly = nullptr;  ///< Perfect-timing clips.
  const AudioSet::ClipArray* caCooldownOver = nullptr;  ///< Ready-again clips.
  eng::Ref<VostamarAudioManager> audioManager;          ///< Cached at start.
  bool preferredTargetPreviouslySet = false;  ///< A locked target existed last frame (internal).
  bool timedActivationPerfectly = false;  ///< The latest press fell into the perfect window.
  eng::Ref<TaggedObject> preferredTarget;  ///< Target locked by the player, or none.
  eng::Ref<TaggedObject> target;           ///< Target found this frame, or none.

  static void Describe(eng::Fields<ManualAttack>& f);

  float Cooldown() const { return cooldown; }
  void SetCooldown(float value) { cooldown = value; }
  const glm::vec3& LastTargetPos() const { return lastTargetPos; }
  /// The share of the cooldown still to run, in [0, 1] (the HUD's cooldown display).
  float CooldownPercentage() const;
  /// The hero's damage multiplier.
  float AttackDamageMultiplyer() const;
  /// True at night (a level without a cycle counts as night).
  bool IsNight() const;

  /// One step: cooldown, buffered request, markers and the lock.
  void Tick();
  /// An attack request from the player.
  void TryToAttack();
  /// While the hero is knocked out: markers off, the lock released, the cooldown ready.
  void DisableMarkersIfDead();

  virtual void HandleAttackUpdate();
  virtual void Attack();
  virtual TaggedObject* FindAttackTarget(bool choosePreferredTargetIfPossible);
  virtual TaggedObject* FindAttackTargetWithInfiniteRange(bool choosePreferredTargetIfPossible);

  void Start() override;
  void Update() override;
  const char* typeName() const override { return "ManualAttack"; }

 protected:
  /// Plays one variant of `clips` on the set's FX group (nothing without a manager or clips).
  void PlayClips(const AudioSet::ClipArray* clips, float pitch, int priority);
  /// A pitch drawn in [lo, hi].
  static float RandomPitch(float lo, float hi);
  /// The component's position raised by `spawnAttackHeight`.
  glm::vec3 AttackOrigin() const;
  /// The forward of `transformForAttackDirection` (else the component's own).
  glm::vec3 AttackDirection() const;
  /// `weapon.Attack` from the origin at `victim` (none: a shot without a victim).
  void AttackWithWeapon(Hp* victim);
  /// The particles and the attack's sound event.
  void PlayAttackEffects();
  /// The hero's hit points are above 0 (no hero counts as standing).
  bool HeroStanding() const;
  /// The perfect-timing factor of the assassins' training (0.5 without its component).
  static float PerfectTimingFactor();
  /// The locked target when it is within the first rule's range; none otherwise.
  TaggedObject* PreferredTargetInRange();
  static void PlaceMarker(eng::Transform* marker, TaggedObject* on);
};

}  // namespace vostamar
