#include "economy/coin.h"

#include "economy/player_interaction.h"
#include "engine/content/fields.h"

namespace vostamar {

void Coin::Describe(eng::Fields<Coin>&) {}

void Coin::SetTarget(PlayerInteraction* player) { target = player; }

}  // namespace vostamar
