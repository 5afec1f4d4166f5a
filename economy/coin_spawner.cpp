/*
 * Turns an amount of gold into coins released over time by a coroutine. `coinsLeft` ties the parts
 * together: a trigger raises it, each release lowers it by one, and disabling pays out what
 * remains.
 */
#include "economy/coin_spawner.h"

#include <algorithm>

#include "economy/coin.h"
#include "economy/player_interaction.h"
#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace vostamar {

std::vector<eng::Ref<CoinSpawner>> CoinSpawner::allCoinSpawners;

void CoinSpawner::Describe(eng::Fields<CoinSpawner>& f) {
  f.Field("coinTemplate", &CoinSpawner::coinTemplate);
  f.Field("interval", &CoinSpawner::interval);
  f.Field("coinsLeft", &CoinSpawner::coinsLeft);
}

void CoinSpawner::OnEnable() { allCoinSpawners.emplace_back(this); }

void CoinSpawner::OnDisable() {
  std::erase_if(allCoinSpawners,
                [this](const eng::Ref<CoinSpawner>& r) { return !r || r.get() == this; });
  if (coinsLeft > 0) {
    // Switched off mid-release: the coins not yet released go straight to the purse.
    eng::Log::Warning("SpawnCoins gameObject.activeInHierarchy not inactive", this);
    const int rest = coinsLeft;
    // Zeroed before the payment, so the same gold is not pending and in the purse at once, and a
    // release loop that resumed would stop at its own test.
    coinsLeft = 0;
    if (PlayerInteraction* hero = player_.get())
      hero->AddCoin(rest);
    else
      eng::Log::Warning("CoinSpawner: the hero is gone; " + std::to_string(rest) +
                            " coins of the harvest are lost.",
                        this);
  }
}

int CoinSpawner::AllCoinsLeftToBeSpawned() {
  int sum = 0;
  // Walking backwards lets an entry be erased without skipping the one that moves into its place.
  for (size_t i = allCoinSpawners.size(); i-- > 0;) {
    if (CoinSpawner* s = allCoinSpawners[i].get())
      sum += s->coinsLeft;
    else
      allCoinSpawners.erase(allCoinSpawners.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return sum;
}

void CoinSpawner::TriggerCoinSpawn(int amount, PlayerInteraction* player) {
  if (!isActiveAndEnabled() || amount <= 0) return;
  player_ = player;
  // A trigger during a release adds to it: 3 left plus 5 makes 8. Both coroutines then aim at the
  // newer player.
  coinsLeft += amount;
  StartCoroutine(SpawnCoins(amount));
}

eng::Coroutine CoinSpawner::SpawnCoins(int amount) {
  for (int i = 0; i < amount && coinsLeft > 0; ++i) {
    // Lowered before the coin exists, because the coin registers itself as it wakes and would
    // otherwise be counted twice.
    --coinsLeft;
    eng::GameObject* coin =
        coinTemplate ? eng::Instantiate(coinTemplate, transform().position(), glm::quat(1, 0, 0, 0))
                     : nullptr;
    if (Coin* c = coin ? coin->GetComponent<Coin>() : nullptr)
      c->SetTarget(player_.get());
    else if (PlayerInteraction* hero = player_.get())
      hero->AddCoin(1);  // no coin to carry it: the gold still arrives
    if (i + 1 < amount) co_await eng::WaitForSeconds(interval);
  }
}

}  // namespace vostamar
