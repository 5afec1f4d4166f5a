// The world tooltip: the focused interactor's text over the hero, re-read on a new focus or when
// asked, the tutorial's overrides, and nothing while tooltips are hidden; the plate shows only
// with a text.
#include "progression/tutorial/tooltip_manager.h"

#include <gtest/gtest.h>

#include "economy/interactor_base.h"
#include "economy/player_interaction.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/graphic.h"

namespace vostamar {
namespace {

class Sign : public InteractorBase {
 public:
  std::string text;
  std::string ReturnTooltip() override { return text; }
  void Focus(PlayerInteraction*) override {}
  void Unfocus(PlayerInteraction*) override {}
  const char* typeName() const override { return "Sign"; }
};

struct TooltipWorld {
  eng::EngineHarness h;
  PlayerInteraction* hero = h.scene().CreateGameObject("Hero")->AddComponent<PlayerInteraction>();
  Sign* sign = h.scene().CreateGameObject("Sign")->AddComponent<Sign>();
  TooltipManager* tooltips = nullptr;
  eng::GameObject* plate = nullptr;
  eng::Text* label = nullptr;
  TooltipWorld() {
    eng::GameObject* root = h.scene().CreateGameObject("World Tooltip");
    plate = eng::CreateGameObject("Plate", &root->transform());
    label = eng::CreateGameObject("Label", &plate->transform())->AddComponent<eng::Text>();
    tooltips = root->AddComponent<TooltipManager>();
    tooltips->targetTooltip = label;
    sign->text = "<b>Build</b> a house";
    hero->transform().SetPosition({2, 0, 5});
    hero->SetEnabled(false);  // the focus is set by hand here
    h.Step();
  }
};

TEST(WorldTooltip, ShowsTheFocusedInteractorsTextOverTheHeroAndReReadsItWhenAsked) {
  TooltipWorld w;
  EXPECT_EQ(w.label->text, "");
  EXPECT_FALSE(w.plate->activeSelf());
  w.hero->focussedInteractor = w.sign;
  w.h.Step();
  EXPECT_EQ(w.label->text, "<b>Build</b> a house");
  EXPECT_TRUE(w.plate->activeSelf());
  EXPECT_EQ(w.tooltips->transform().position(), glm::vec3(2, 0, 5) + w.tooltips->offsetAboveHero);

  w.sign->text = "<b>Upgrade</b> the house";
  w.h.Step();
  EXPECT_EQ(w.label->text, "<b>Build</b> a house") << "the same focus is not re-read";
  w.tooltips->SetInteractorRefreshFlag();
  w.h.Step();
  EXPECT_EQ(w.label->text, "<b>Upgrade</b> the house");

  w.hero->focussedInteractor = nullptr;
  w.h.Step();
  EXPECT_EQ(w.label->text, "");
  EXPECT_FALSE(w.plate->activeSelf());
}

TEST(WorldTooltip, TheTutorialOverridesAndHidingWin) {
  TooltipWorld w;
  w.hero->focussedInteractor = w.sign;
  w.tooltips->SetTutorialOverride("<i>Walk to the tower</i>", true);
  w.h.Step();
  EXPECT_EQ(w.label->text, "<i>Walk to the tower</i>");
  w.tooltips->SetTutorialOverrideToNone();
  w.h.Step();
  EXPECT_EQ(w.label->text, "");
  w.tooltips->ResetAfterSceneLoad();
  w.h.Step();
  EXPECT_EQ(w.label->text, "<b>Build</b> a house");
  w.tooltips->hideAllTooltips = true;
  w.h.Step();
  EXPECT_EQ(w.label->text, "");
  w.tooltips->hideAllTooltips = false;
  w.hero->focussedInteractor = nullptr;
  w.tooltips->SetTutorialOverride("<i>Press the horn</i>", false);
  w.h.Step();
  EXPECT_EQ(w.label->text, "<i>Press the horn</i>") << "shown when nothing is in focus";
}

}  // namespace
}  // namespace vostamar
