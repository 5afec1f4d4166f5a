#pragma once
// Wisdom: for one night every building that goes down drops extra coins, and every building but
// the shrines loses a share of its maximum health every 2 s (the first at once). Before sunrise
// each building gets back the coin drop it had at dusk (its coin template and drop height too).
#include <vector>

#include "economy/temple_upgrade.h"
#include "engine/content/template.h"

namespace vostamar {

class Hp;
class TaggedObject;

class TempleWisdom : public TempleUpgrade {
 public:
  static constexpr float kTickSeconds = 2;
  static constexpr float kCoinSpawnOffset = 0.5f;

  eng::Template pickupCoin;            ///< The coin a lost building drops (authored).
  int goldForDestroyedBuilding = 0;    ///< Extra coins per lost building (authored).
  float healthPercentageLossPerSec = 0;  ///< Share of the maximum lost per second (authored).
  std::vector<eng::Ref<TaggedObject>> buildings;  ///< The buildings of tonight.
  float timeTillNextTick = 0;          ///< Seconds to the next drain.
  bool effectRunning = false;          ///< Draining.

  static void Describe(eng::Fields<TempleWisdom>& f);
  void EnableEffectAtDusk() override;
  void DisableEffectAtDawn() override;
  void Update() override;
  const char* typeName() const override { return "TempleWisdom"; }

 private:
  struct Drop {
    eng::Ref<Hp> hp;
    eng::Template coin;
    float coinSpawnOffset = 0;
  };
  std::vector<Drop> drops_;
};

}  // namespace vostamar
