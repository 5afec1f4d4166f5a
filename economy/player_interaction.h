#pragma once
// The hero's interaction focus and purse. This first version holds the purse the match flow
// reads (balance, the match's net worth and the true balance); focus and interaction join it
// with the hero's subsystem.
#include "core/save_load/i_save_load.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace vostamar {

class PlayerInteraction : public eng::Behaviour, public ISaveLoad {
 public:
  /// Set when the component is created (no duplicate check); none without a hero.
  static eng::Ref<PlayerInteraction> instance;

  int balance = 0;                ///< Gold coins carried. Default 0.
  int networth = 0;               ///< Gold gained during the match; spending does not lower it.
  eng::Event<int> onBalanceGain;  ///< Raised with the amount after every gain.

  static void Describe(eng::Fields<PlayerInteraction>& f);

  int Balance() const { return balance; }
  int Networth() const { return networth; }
  /// The balance plus every coin still in the world (free or flying to a hero).
  int TrueBalance() const;
  void AddCoin(int amount);

  void Awake() override;
  const char* typeName() const override { return "PlayerInteraction"; }
};

}  // namespace vostamar
