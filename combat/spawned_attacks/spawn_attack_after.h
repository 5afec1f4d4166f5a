#pragma once
// Attacks placed in the world that strike later: a delayed strike behind a growing warning disc,
// and a trap that charges over time and fires when an enemy touches its box.
#include <array>
#include <memory>

#include "core/day_night_cycle.h"
#include "engine/content/fields_fwd.h"
#include "engine/content/layer_mask.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "presentation/audio/vostamar_audio_manager.h"

namespace eng {
class Collider;
class BoxCollider;
class GameObject;
class Transform;
}  // namespace eng

namespace vostamar {

class TaggedObject;
class Weapon;

class SpawnAttackAfter : public eng::Behaviour {
 public:
  std::shared_ptr<Weapon> spwanAttackOnDeath;  ///< The strike (none).
  float delay = 1;                             ///< Seconds until the strike; counts down (1).
  /// The warning disc: its x and z scale are its radius, grown from 0 to the authored one (none).
  eng::Ref<eng::Transform> disc;
  VostamarAudioManager::AudioOneShot sound = VostamarAudioManager::AudioOneShot::BuildingBuild;
  bool mute = true;                     ///< No start sound (true).
  bool isPlayerAttack = false;          ///< Scale by the hero's damage multiplier (false).
  eng::Ref<TaggedObject> taggedObject;  ///< Attacker of record (none).
  float damageMultiplyer = 1;           ///< Damage factor; creators multiply it further (1).
  float startRadius = 0;                ///< The disc's authored radius (internal).
  float startDelay = 0;                 ///< The authored delay (internal).

  static void Describe(eng::Fields<SpawnAttackAfter>& f);
  const std::shared_ptr<Weapon>& SpwanAttackOnDeath() const { return spwanAttackOnDeath; }
  void Start() override;
  void Update() override;
  const char* typeName() const override { return "SpawnAttackAfter"; }
};

class SpawnAttackOnCollision : public eng::Behaviour, public DayNightCycle::IDaytimeSensitive {
 public:
  static constexpr int kOverlapBufferSize = 50;
  /// The charge of the latest trap that fired (the explosion effect scales with it).
  static float lastTriggerProducitonProgress;

  std::shared_ptr<Weapon> spwanAttackOnCollision;  ///< The trap's attack (none).
  VostamarAudioManager::AudioOneShot placementSound =
      VostamarAudioManager::AudioOneShot::BuildingBuild;  ///< Played when placed.
  VostamarAudioManager::AudioOneShot fireSound =
      VostamarAudioManager::AudioOneShot::BuildingBuild;  ///< Played when it fires.
  bool isPlayerAttack = false;     ///< Scale by the hero's damage multiplier (false).
  float preSelectRadius = 20;      ///< Enemies nearer than this make it test its box, units (20).
  float preSelectRadiusSQR = 400;  ///< Its square, computed at start (internal).
  std::array<eng::Collider*, kOverlapBufferSize> overlapColliders{};  ///< (internal)
  eng::LayerMask lmTakeDamage;            ///< Layers of the box test (none).
  eng::Ref<eng::BoxCollider> myCollider;  ///< The trap's box (the object's own when none).
  float baseDamagePercentage = 0.2f;      ///< Damage share of an uncharged trap (0.2).
  float productionProgress = 0;           ///< Charge, 0 to 1 (internal).
  float productionTime = 10;              ///< Seconds to full charge (10).
  eng::Ref<eng::GameObject> fullyChargedIndicator;  ///< Shown at full charge (none).
  eng::Ref<TaggedObject> taggedObject;              ///< Attacker of record (none).
  float damageMultiplyer = 1;                       ///< Damage factor (1).

  static void Describe(eng::Fields<SpawnAttackOnCollision>& f);
  const std::shared_ptr<Weapon>& SpwanAttackOnDeath() const { return spwanAttackOnCollision; }
  /// The factor a trap fires with at its charge.
  float ChargedDamageFactor() const;
  void Fire();
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnDuskEarly() override {}
  void OnDusk() override {}
  void OnDawn_AfterSunrise() override { Vanish(); }
  void OnDawn_BeforeSunrise() override { Vanish(); }
  const char* typeName() const override { return "SpawnAttackOnCollision"; }

 private:
  void Vanish();
  void LeaveCycle();
  bool fired_ = false;
  bool registered_ = false;
};

}  // namespace vostamar
