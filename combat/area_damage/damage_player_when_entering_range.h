#pragma once
// A trap around an enemy or a level object that hurts the hero when he walks into its range:
// more when he comes in moving, more again when sprinting, and then he is slowed. Standing
// inside does nothing; leaving and coming back in hurts again.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class Transform;
}  // namespace eng

namespace vostamar {

class Hp;
class PlayerMovement;
class TaggedObject;

class DamagePlayerWhenEnteringRange : public eng::Behaviour {
 public:
  float damageWhenEntering = 0;                     ///< Damage of any entry (0).
  float addedDamageWhenEnteringWhileMoving = 0;     ///< Added when he comes in moving (0).
  float addedDamageWhenEnteringWhileSprinting = 0;  ///< Added when he comes in sprinting (0).
  float range = 0;          ///< Straight-line distance that counts as inside, units (0).
  float slowPlayerFor = 0;  ///< Seconds of slow per moving or sprinting entry (0).
  eng::Ref<TaggedObject> myTaggedObject;   ///< The source of the damage (authored).
  eng::Ref<TaggedObject> playerTaggedObj;  ///< The hero (found at start).
  eng::Ref<eng::Transform> transformPlayer;  ///< The hero's transform (found at start).
  eng::Ref<Hp> playerHp;                     ///< The hero's hit points (found at start).
  bool playerWasLastOutsideRange = true;     ///< The hero was outside in the last frame (true).
  eng::Ref<PlayerMovement> playerMovement;   ///< The hero's mover (found at start).

  static void Describe(eng::Fields<DamagePlayerWhenEnteringRange>& f);
  void Start() override;
  void Update() override;
  const char* typeName() const override { return "DamagePlayerWhenEnteringRange"; }

 private:
  void ApplyDamage();
};

}  // namespace vostamar
