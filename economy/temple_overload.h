#pragma once
// The overload: for one night every standing tower strikes harder, and every 2 s (the first on
// the night's first frame) it loses a share of its maximum health.
#include <vector>

#include "core/tag_manager.h"
#include "economy/temple_upgrade.h"

namespace vostamar {

class AutoAttackTower;
class TaggedObject;

class TempleOverload : public TempleUpgrade {
 public:
  static constexpr float kTickSeconds = 2;

  float healthPercentageLossPerSec = 0.01f;  ///< Share of the maximum lost per second (0.01).
  float towerDamageMulti = 1.5f;             ///< Factor on the towers' damage (1.5).
  std::vector<eng::Ref<TaggedObject>> taggedObjectsTemp;  ///< The towers of tonight.
  std::vector<ETag> mustHaveTags;    ///< Set at dusk to Tower and AUTO_Alive.
  std::vector<ETag> mayNotHaveTags;  ///< Towers left out (authored).
  bool effectRunning = false;        ///< Draining.
  float timeTillNextTick = 0;        ///< Seconds to the next drain.

  static void Describe(eng::Fields<TempleOverload>& f);
  void EnableEffectAtDusk() override;
  void DisableEffectAtDawn() override;
  void Update() override;
  const char* typeName() const override { return "TempleOverload"; }

 private:
  std::vector<eng::Ref<AutoAttackTower>> boosted_;
};

}  // namespace vostamar
