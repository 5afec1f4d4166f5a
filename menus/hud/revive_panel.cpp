/*
 * Polls the hero's revive timer every frame and mirrors it onto a panel, a number and a ring.
 * Update keeps a reference to the hero's component, derives the panel's visibility from the time
 * left, and touches the label and the ring only while the panel shows.
 */
#include "menus/hud/revive_panel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/local_gamestate.h"
#include "core/tag_manager.h"
#include "core/tagged_object.h"
#include "economy/auto_revive.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"

namespace vostamar {

void RevivePanel::Describe(eng::Fields<RevivePanel>& f) {
  f.Field("revivePanel", &RevivePanel::revivePanel);
  f.Field("counterText", &RevivePanel::counterText);
  f.Field("fill", &RevivePanel::fill);
  f.Field("playerReviveComponent", &RevivePanel::playerReviveComponent);
}

void RevivePanel::Update() {
  // The hero belongs to the level: held as a reference and found again while absent.
  if (!playerReviveComponent)
    if (const TagManager* tags = TagManager::instance.get(); tags && !tags->Players().empty())
      playerReviveComponent = tags->Players().front()->gameObject().GetComponent<AutoRevive>();
  const AutoRevive* revive = playerReviveComponent.get();
  const float t = revive ? revive->TimeTillRevive() : 0;
  const bool show = t > 0 && LocalGamestate::InMatch();
  if (eng::GameObject* panel = revivePanel.get(); panel && panel->activeSelf() != show) panel->SetActive(show);
  // Past this return revive cannot be null: a missing component gives t = 0 and so show = false.
  // The dereference for the ring relies on that.
  if (!show) return;
  if (eng::Text* text = counterText.get()) {
    // Rounds down, so 3.7 s left reads "3" and the last second reads "0".
    std::string s = std::to_string(static_cast<int>(std::floor(t)));
    if (text->text != s) text->SetText(std::move(s));
  }
  if (eng::Image* ring = fill.get()) {
    const float total = revive->reviveAfterBeingKnockedOutFor;
    // With 2 s left of 8 the fill is 1 - 2/8 = 0.75. A total of 0 is caught before it can divide.
    ring->SetFillAmount(total == 0 ? 0 : std::clamp(1 - t / total, 0.0f, 1.0f));
  }
}

}  // namespace vostamar
