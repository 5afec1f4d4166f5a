#pragma once
// One offer of an Eternal Trials stage: a map, its new perks and weapon, and a preview of the
// nights the map will play.
#include <memory>
#include <string>
#include <vector>

#include "waves/wave.h"
#include "waves/wave_info.h"

namespace eng {
class SeededRandom;
}  // namespace eng

namespace vostamar {

class EquippablePerk;
class EquippableWeapon;

struct MapChoice {
  std::string mapName;                                ///< Scene name of the offered map.
  std::shared_ptr<EquippableWeapon> containedWeapon;  ///< None only when no weapon exists.
  std::vector<std::shared_ptr<EquippablePerk>> containedPerks;  ///< Fewer when few are unowned.
  std::vector<Wave> waves;          ///< The previewed nights; none when the map has no preview.
  std::vector<WaveInfo> waveInfos;  ///< The bare summary of each night, numbered from 1.
  int goldAtStart = 0;              ///< Starting gold the map's generator gives.
  int id = 0;                       ///< Place of the offer: 0, 1 or 2.

  /// Draws the offer's perks (from those the current run has not acquired) and weapon from
  /// `generator`, then previews the map's nights with the current run's stage and the stage
  /// seed plus `id`. A map without a level info, spawner template or generator gets no preview
  /// (warned); an empty weapon pool gives no weapon.
  static MapChoice GenerateNewMapChoice(int numberOfPerks, const std::string& mapName,
                                        eng::SeededRandom& generator, int id);
  /// The stage seed plus the offer's id, wrapping in 32 bits.
  static int SeedForOffer(int stageSeed, int id);
};

}  // namespace vostamar
