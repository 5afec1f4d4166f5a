#pragma once
// A gold coin in the world: free on the ground, or flying to the hero it targets.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace vostamar {

class PlayerInteraction;

class Coin : public eng::Behaviour {
 public:
  eng::Ref<PlayerInteraction> target;  ///< The hero the coin flies to; none while it is free.

  static void Describe(eng::Fields<Coin>& f);
  bool IsFree() const { return !target; }
  /// Sends the coin flying to `player`.
  void SetTarget(PlayerInteraction* player);
  const char* typeName() const override { return "Coin"; }
};

}  // namespace vostamar
