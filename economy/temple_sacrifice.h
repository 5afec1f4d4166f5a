#pragma once
// The sacrifice: at dusk the whole army goes down at once, and until sunrise units come back
// `unitRespawnSpeedMulti` times as fast.
#include "economy/temple_upgrade.h"

namespace vostamar {

class BlacksmithUpgrades;

class TempleSacrifice : public TempleUpgrade {
 public:
  /// Damage that brings any unit down.
  static constexpr float kSacrificeDamage = 1000000000.0f;

  float unitRespawnSpeedMulti = 3;  ///< Factor on the respawn speed tonight (3).

  static void Describe(eng::Fields<TempleSacrifice>& f);
  void EnableEffectAtDusk() override;
  void DisableEffectAtDawn() override;
  const char* typeName() const override { return "TempleSacrifice"; }

 private:
  eng::Ref<BlacksmithUpgrades> smith_;
};

}  // namespace vostamar
