#pragma once
// Holds a hero attack's cooldown while the hero walks: each frame in which the hero moves, the
// cooldown gets back the frame's time times `percentage` (1 stops it; 0.5 halves its speed).
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vostamar {

class ManualAttack;
class PlayerMovement;

class DelayManualAttackWhileMoving : public eng::Behaviour {
 public:
  eng::Ref<ManualAttack> manualAttack;      ///< The attack held (authored).
  eng::Ref<PlayerMovement> playerMovement;  ///< The hero's mover (found above when unset).
  float percentage = 1;                     ///< Share of the frame time given back (1).

  static void Describe(eng::Fields<DelayManualAttackWhileMoving>& f);
  void Start() override;
  void Update() override;
  const char* typeName() const override { return "DelayManualAttackWhileMoving"; }
};

}  // namespace vostamar
