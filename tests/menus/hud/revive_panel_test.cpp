// The revive countdown: whole seconds left and a ring filling towards the revival, shown only
// while the hero waits in a running match.
#include "menus/hud/revive_panel.h"

#include <gtest/gtest.h>

#include "core/local_gamestate.h"
#include "economy/auto_revive.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"

namespace vostamar {
namespace {

TEST(RevivePanel, CountsDownWholeSecondsWhileTheRingFills) {
  eng::EngineHarness h;
  auto* match = h.scene().CreateGameObject("Match")->AddComponent<LocalGamestate>();
  match->currentState = LocalGamestate::State::InMatch;
  auto* revive = h.scene().CreateGameObject("Hero")->AddComponent<AutoRevive>();
  revive->SetEnabled(false);  // the test sets how long the hero has been down
  eng::GameObject* hud = h.scene().CreateGameObject("Revive");
  eng::GameObject* panel = eng::CreateGameObject("Panel", &hud->transform());
  auto* text = eng::CreateGameObject("Counter", &panel->transform())->AddComponent<eng::Text>();
  auto* ring = eng::CreateGameObject("Ring", &panel->transform())->AddComponent<eng::Image>();
  auto* ui = hud->AddComponent<RevivePanel>();
  ui->revivePanel = panel;
  ui->counterText = text;
  ui->fill = ring;
  ui->playerReviveComponent = revive;
  struct Case {
    float downFor;
    bool inMatch, shown;
    const char* counter;
    float fill;
  };
  for (Case c : {Case{0.5f, true, true, "19", 0.025f}, Case{10, true, true, "10", 0.5f},
                 Case{19.9f, true, true, "0", 0.995f}, Case{20, true, false, "", 0},
                 Case{0, true, false, "", 0}, Case{5, false, false, "", 0}}) {
    SCOPED_TRACE(c.downFor);
    revive->hasBeenKnockedOutFor = c.downFor;
    match->currentState = c.inMatch ? LocalGamestate::State::InMatch : LocalGamestate::State::PreMatch;
    h.Step();
    EXPECT_EQ(panel->activeSelf(), c.shown);
    if (c.shown) {
      EXPECT_EQ(text->text, c.counter);
      EXPECT_NEAR(ring->fillAmount, c.fill, 1e-4f);
    }
  }
}

}  // namespace
}  // namespace vostamar
