#pragma once
// Drives the hero's active ability each frame: its cooldown, buffered press, markers and lock,
// and the share of its cooldown still to run, which the HUD's cooldown display listens to.
#include "core/utils/event_variable.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vostamar {

class Hp;
class ManualAttack;

class PlayerAttack : public eng::Behaviour {
 public:
  /// The driven ability's cooldown share, written each frame (0 when ready or without one). The
  /// HUD's cooldown display listens to it.
  static inline EventVariable<float> cooldownPercentage{0};

  eng::Ref<Hp> hpPlayer;        ///< The hero's hit points (found at start when unset).
  eng::Ref<ManualAttack> attack;  ///< The active ability (set by the weapon equipper).

  static void Describe(eng::Fields<PlayerAttack>& f);
  void AssignManualAttack(ManualAttack* manualAttack);

  void Start() override;
  void Update() override;
  const char* typeName() const override { return "PlayerAttack"; }
};

}  // namespace vostamar
