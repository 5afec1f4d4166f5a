#pragma once
// The blessing of the hero: for one night more health (healed to full), faster self-healing and
// harder hits, at three quarters of the night speeds; before sunrise each is divided back, and a
// hero still standing is healed to its restored maximum.
#include <vector>

#include "economy/temple_upgrade.h"

namespace vostamar {

class PlayerMovement;
class PlayerUpgradeManager;

class TempleBlessing : public TempleUpgrade {
 public:
  float healthMulit = 1.25f;    ///< Factor on the heroes' maximum health (1.25).
  float selfHealMulit = 1.25f;  ///< Factor on self-healing (1.25).
  float damageMulit = 1.25f;    ///< Factor on the hero's damage (1.25).
  float speedMulit = 0.75f;     ///< Factor on the night speeds (0.75).

  static void Describe(eng::Fields<TempleBlessing>& f);
  void EnableEffectAtDusk() override;
  void DisableEffectAtDawn() override;
  const char* typeName() const override { return "TempleBlessing"; }

 private:
  std::vector<eng::Ref<PlayerMovement>> blessed_;
  eng::Ref<PlayerUpgradeManager> hub_;
};

}  // namespace vostamar
