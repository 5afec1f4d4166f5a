#pragma once
// Releases a building's harvest as a stream of coins aimed at a hero, one every `interval`.
// The coins still to come count in the hero's true balance. A spawner switched off during a
// release pays the rest straight into the hero's purse, so no gold is lost.
#include <vector>

#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/object.h"

namespace eng {
template <class T>
class Fields;
}  // namespace eng

namespace vostamar {

class PlayerInteraction;

class CoinSpawner : public eng::Behaviour {
 public:
  /// The enabled spawners.
  static std::vector<eng::Ref<CoinSpawner>> allCoinSpawners;

  eng::Template coinTemplate;  ///< The coin created for each gold.
  float interval = 0.5f;       ///< Seconds between two coins. Default 0.5.
  int coinsLeft = 0;           ///< Coins of the current harvest still to come.

  static void Describe(eng::Fields<CoinSpawner>& f);

  /// Starts releasing `amount` coins aimed at `player` when the spawner's object is active;
  /// otherwise nothing happens.
  void TriggerCoinSpawn(int amount, PlayerInteraction* player);
  int CoinsLeft() const { return coinsLeft; }
  /// The coins every enabled spawner still has to release (drops spawners that are gone).
  static int AllCoinsLeftToBeSpawned();

  void OnEnable() override;
  void OnDisable() override;
  const char* typeName() const override { return "CoinSpawner"; }

 private:
  eng::Coroutine SpawnCoins(int amount);
  eng::Ref<PlayerInteraction> player_;
};

}  // namespace vostamar
