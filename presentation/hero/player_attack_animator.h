#pragma once
// The weapon model's attack animation: it takes the hero's equipped attack and swings the model
// once on every use of it. This holds a swing about the model's local x axis; clips come with the
// hero's animation set.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace vostamar {

class ManualAttack;

class PlayerAttackAnimator : public eng::Behaviour {
 public:
  float swingAngle = 70;        ///< Degrees of the swing at its peak (70).
  float swingDuration = 0.25f;  ///< Seconds of one swing (0.25).
  eng::Ref<ManualAttack> attack;  ///< The attack that was assigned (internal).
  int swingsStarted = 0;        ///< Swings begun since the attack was assigned (internal).

  static void Describe(eng::Fields<PlayerAttackAnimator>& f);

  /// Stores the attack and swings on its every use; a second call replaces the first attack.
  void AssignAttack(ManualAttack* attack);
  /// True while a swing is under way.
  bool Swinging() const { return swingLeft_ > 0; }

  void Awake() override;
  void LateUpdate() override;
  const char* typeName() const override { return "PlayerAttackAnimator"; }

 private:
  void StartSwing();
  eng::Connection onAttack_;
  glm::quat rest_{1, 0, 0, 0};
  float swingLeft_ = 0;
};

}  // namespace vostamar
