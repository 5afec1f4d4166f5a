#pragma once
// Castle upgrades on the hero's own figures, applied when their branch object is enabled: a
// factor on the hero's damage, and a factor on every hero's maximum health (with a full heal)
// and on the hero's regeneration. Each applies once in the component's lifetime, so a branch
// object switched off and on again never applies it twice.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"

namespace vostamar {

class UpgradePlayerDmg : public eng::Behaviour {
 public:
  float damageMultiplyer = 1;  ///< Factor on the hub's stored damage factor (authored; 1).

  static void Describe(eng::Fields<UpgradePlayerDmg>& f);
  void OnEnable() override;
  const char* typeName() const override { return "UpgradePlayerDmg"; }

 private:
  bool applied_ = false;
};

class UpgradePlayerHp : public eng::Behaviour {
 public:
  float healthMultiplyer = 1;       ///< Factor on every hero's maximum health (authored; 1).
  float heatlhRegenMultiplyer = 1;  ///< Factor on the hub's regeneration factor (authored; 1).

  static void Describe(eng::Fields<UpgradePlayerHp>& f);
  void OnEnable() override;
  const char* typeName() const override { return "UpgradePlayerHp"; }

 private:
  bool applied_ = false;
};

}  // namespace vostamar
