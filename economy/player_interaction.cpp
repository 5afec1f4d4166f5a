#include "economy/player_interaction.h"

#include "core/tag_manager.h"
#include "engine/content/fields.h"

namespace vostamar {

eng::Ref<PlayerInteraction> PlayerInteraction::instance;

void PlayerInteraction::Describe(eng::Fields<PlayerInteraction>& f) {
  f.Field("balance", &PlayerInteraction::balance);
  f.Field("onBalanceGain", &PlayerInteraction::onBalanceGain);
}

void PlayerInteraction::Awake() { instance = this; }

int PlayerInteraction::TrueBalance() const {
  const TagManager* tags = TagManager::instance.get();
  return balance + (tags ? static_cast<int>(tags->coins.size()) : 0);
}

void PlayerInteraction::AddCoin(int amount) {
  balance += amount;
  networth += amount;
  onBalanceGain.Invoke(amount);
}

}  // namespace vostamar
