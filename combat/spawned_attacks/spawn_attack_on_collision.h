#pragma once
// An attack spawned where a collider is touched.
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
}  // namespace eng

namespace vostamar {

class TaggedObject;
class Weapon;

/// A trap: charges over time and fires its attack at the enemies that enter its box.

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
