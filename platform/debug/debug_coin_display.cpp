/*
 * Takes the first PlayerInteraction found at start and writes its balance into the target text on
 * every update; if either reference is empty, the text is left alone.
 */
#include "platform/debug/debug_coin_display.h"

#include <string>

#include "economy/player_interaction.h"
#include "engine/content/fields.h"
#include "engine/core/scene.h"
#include "engine/ui/graphic.h"

namespace vostamar {

void DebugCoinDisplay::Describe(eng::Fields<DebugCoinDisplay>& f) {
  f.Field("target", &DebugCoinDisplay::target);
}

void DebugCoinDisplay::Start() {
  auto found = eng::FindObjectsOfType<PlayerInteraction>();
  if (!found.empty()) player = found.front();
}

void DebugCoinDisplay::Update() {
  if (target && player) target->SetText(std::to_string(player->balance));
}

}  // namespace vostamar
