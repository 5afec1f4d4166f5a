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

}  // namespace vostamar
