// The treasury: the balance with its coin sprite, the hero found whenever it is absent, active
// while paying and a second after; the chest by day in a match, the minimap at night.
#include "menus/hud/treasury_ui.h"

#include <gtest/gtest.h>

#include "core/day_night_cycle.h"
#include "core/local_gamestate.h"
#include "core/tag_manager.h"
#include "core/tagged_object.h"
#include "economy/player_interaction.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "presentation/minimap/minimap_renderer.h"

namespace vostamar {
namespace {

using ETag = TagManager::ETag;

TEST(TreasuryUI, ShowsTheBalanceOfAHeroThatAppearsLaterAndStaysActiveASecondAfterPaying) {
  eng::EngineHarness h;
  auto* treasury = h.scene().CreateGameObject("Treasury")->AddComponent<TreasuryUI>();
  auto* text = h.scene().CreateGameObject("Balance")->AddComponent<eng::Text>();
  treasury->displayText = text;
  h.Step(2);  // no registry and no hero yet: nothing to show, nothing read
  EXPECT_EQ(text->text, "");
  h.scene().CreateGameObject("Registry")->AddComponent<TagManager>();
  PlayerInteraction* hero = nullptr;
  {
    eng::ActivationBatch batch(h.engine());
    eng::GameObject* go = h.scene().CreateGameObject("Hero");
    go->AddComponent<TaggedObject>()->tags = {ETag::Player, ETag::PlayerUnit, ETag::PlayerOwned};
    hero = go->AddComponent<PlayerInteraction>();
  }
  h.Step();
  hero->balance = 350;
  h.Step();
  EXPECT_EQ(text->text, "<sprite name=\"coin\">350");
  EXPECT_EQ(treasury->bufferedBalance, 200);
  hero->onFocusPaymentInteraction.Invoke();
  EXPECT_TRUE(treasury->shouldBeActive());
  hero->onUnfocusPaymentInteraction.Invoke();
  h.StepSeconds(0.5f);
  EXPECT_TRUE(treasury->shouldBeActive());
  h.StepSeconds(0.6f);
  EXPECT_FALSE(treasury->shouldBeActive());
}

TEST(TreasureChestUIHelper, TheChestFollowsTheOverrideByDayAndTheMinimapShowsAtNight) {
  eng::EngineHarness h;
  auto* match = h.scene().CreateGameObject("Match")->AddComponent<LocalGamestate>();
  auto* cycle = h.scene().CreateGameObject("Cycle")->AddComponent<DayNightCycle>();
  eng::GameObject* hud = h.scene().CreateGameObject("Hud");
  eng::GameObject* chestPanel = eng::CreateGameObject("Chest", &hud->transform());
  eng::GameObject* mapPanel = eng::CreateGameObject("Map", &hud->transform());
  auto* chest = hud->AddComponent<TreasureChestUIHelper>();
  chest->toggleParent = chestPanel;
  hud->AddComponent<MinimapUIHelper>()->toggleParent = mapPanel;
  eng::GameObject* minimapObject = h.scene().CreateGameObject("Minimap");
  minimapObject->SetActive(false);  // draws nothing: only its being there counts
  MinimapRenderer::instance = minimapObject->AddComponent<MinimapRenderer>();
  struct Case {
    LocalGamestate::State state;
    DayNightCycle::Timestate time;
    bool overrideBefore;
    bool chestShown, mapShown, overrideAfter;
  };
  using S = LocalGamestate::State;
  using T = DayNightCycle::Timestate;
  for (Case c : {Case{S::InMatch, T::Day, true, true, false, true},
                 Case{S::InMatch, T::Day, false, false, false, false},  // the tutorial hides it
                 Case{S::InMatch, T::Night, false, false, true, true},  // reset for the next day
                 Case{S::PreMatch, T::Day, false, false, false, true}}) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.state) << " " << static_cast<int>(c.time));
    match->currentState = c.state;
    cycle->currentTimestate = c.time;
    chest->overrideActiveState = c.overrideBefore;
    h.Step();
    EXPECT_EQ(chestPanel->activeSelf(), c.chestShown);
    EXPECT_EQ(mapPanel->activeSelf(), c.mapShown);
    EXPECT_EQ(chest->overrideActiveState, c.overrideAfter);
  }
  // A level without a minimap shows no panel, even at night.
  eng::Destroy(minimapObject);
  match->currentState = S::InMatch;
  cycle->currentTimestate = T::Night;
  h.Step();
  EXPECT_FALSE(mapPanel->activeSelf());
}

}  // namespace
}  // namespace vostamar
