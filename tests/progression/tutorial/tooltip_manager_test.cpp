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
#include "core/scene_transition_manager.h"
#include "tests/ui/ui_frame_fixture.h"
#include "ui/settings/settings_manager.h"
#include "ui/ui_frame_manager.h"

namespace vostamar {
namespace {

// An interactor whose tooltip is a plain field, so a test can change the text while the focus
// stays the same. The focus callbacks do nothing because the tests write focussedInteractor
// directly.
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
  // This world has neither settings nor a frame manager, so the tooltip has to work without both.
  // The manager is handed the label alone; the plate around it is not linked in any field set
  // here.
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
  // The tooltip takes the hero's place plus its own offset, and not the sign's place: the hero
  // stands at (2, 0, 5) while the sign was never moved.
  EXPECT_EQ(w.tooltips->transform().position(), glm::vec3(2, 0, 5) + w.tooltips->offsetAboveHero);

  w.sign->text = "<b>Upgrade</b> the house";
  w.h.Step();
  EXPECT_EQ(w.label->text, "<b>Build</b> a house") << "the same focus is not re-read";
  // The flag is needed because the text is read when the focus changes, not on each frame. One
  // step after setting it, the new text is there.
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
  // True selects the priority override, which beats a focused interactor. False, used further
  // down, selects the weaker one, which gives way to a focus while tooltips are on.
  w.tooltips->SetTutorialOverride("<i>Walk to the tower</i>", true);
  w.h.Step();
  EXPECT_EQ(w.label->text, "<i>Walk to the tower</i>");
  // This does not hand the label back to the focus; it forces an empty text. ResetAfterSceneLoad
  // is what drops the override and lets the sign's text return.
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

// The order of the rules, one frame at a time, with a real frame manager and settings.
namespace vostamar {
namespace {

class TooltipRules : public testing_frames::FrameTest {
 public:
  void SetUp() override {
    FrameTest::SetUp();
    settings = eng::CreateGameObject("Settings")->AddComponent<SettingsManager>();
    auto* ui = eng::CreateGameObject("UI", &canvas->transform());
    // The UI object stays inactive until the menu below it exists, so the frame manager starts
    // with its frame already in place.
    ui->SetActive(false);
    frames = ui->AddComponent<UIFrameManager>();
    menu = Frame("Menu", &ui->transform());
    // Opening the menu then leaves the player unfrozen, so an empty tooltip is down to the open
    // frame itself.
    menu->freezePlayer = false;
    ui->SetActive(true);
    transitions = eng::CreateGameObject("Transitions")->AddComponent<SceneTransitionManager>();
    hero = eng::CreateGameObject("Hero")->AddComponent<PlayerInteraction>();
    hero->SetEnabled(false);
    sign = eng::CreateGameObject("Sign")->AddComponent<Sign>();
    sign->text = "<b>Build</b>";
    other = eng::CreateGameObject("Other")->AddComponent<Sign>();
    other->text = "<b>Repair</b>";
    auto* root = eng::CreateGameObject("World Tooltip");
    label = eng::CreateGameObject("Label", &root->transform())->AddComponent<eng::Text>();
    tooltips = root->AddComponent<TooltipManager>();
    tooltips->targetTooltip = label;
    Step();
  }

  SettingsManager* settings = nullptr;
  UIFrameManager* frames = nullptr;
  UIFrame* menu = nullptr;
  SceneTransitionManager* transitions = nullptr;
  PlayerInteraction* hero = nullptr;
  Sign* sign = nullptr;
  Sign* other = nullptr;
  eng::Text* label = nullptr;
  TooltipManager* tooltips = nullptr;
};

TEST_F(TooltipRules, TheFirstRuleThatHoldsGivesTheText) {
  struct Case {
    const char* name;
    bool frameOpen, hideAll;
    const char* priority;
    const char* override_;
    bool focus, disableTooltips;
    const char* shown;
  };
  // Read from the top, an open frame or the hide flag gives nothing, then a priority override
  // wins, with "%NONE" as a priority that shows an empty text. After that the focus beats the
  // plain override, but switching tooltips off removes only the focus text: with both present the
  // label goes from "Build" to "O". An empty string in either override column means that none is
  // set.
  const Case cases[] = {
      {"focus", false, false, "", "", true, false, "<b>Build</b>"},
      {"frame open", true, false, "<i>P</i>", "<i>O</i>", true, false, ""},
      {"all hidden", false, true, "<i>P</i>", "", true, false, ""},
      {"priority over focus", false, false, "<i>P</i>", "<i>O</i>", true, false, "<i>P</i>"},
      {"priority none", false, false, "%NONE", "<i>O</i>", true, false, ""},
      {"override without focus", false, false, "", "<i>O</i>", false, false, "<i>O</i>"},
      {"override beside a focus", false, false, "", "<i>O</i>", true, false, "<b>Build</b>"},
      {"tooltips off: override", false, false, "", "<i>O</i>", true, true, "<i>O</i>"},
      {"tooltips off, no override", false, false, "", "", true, true, ""},
      {"nothing", false, false, "", "", false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All rows share one world, so overrides, focus and open frames are dropped first. The step in
    // between lets the manager see an empty focus, which makes the sign a new focus for the next
    // row and gets its text read again.
    tooltips->ResetAfterSceneLoad();
    hero->focussedInteractor = nullptr;
    frames->CloseAllFrames();
    Step();
    if (c.frameOpen) frames->ChangeActiveFrame(menu);
    tooltips->hideAllTooltips = c.hideAll;
    tooltips->SetTutorialOverride(c.priority, true);
    tooltips->SetTutorialOverride(c.override_, false);
    hero->focussedInteractor = c.focus ? sign : nullptr;
    settings->disableTooltips = c.disableTooltips;
    Step();
    EXPECT_EQ(label->text, c.shown);
    settings->disableTooltips = false;
    tooltips->hideAllTooltips = false;
  }
}

TEST_F(TooltipRules, TheFocusedTextIsReReadOnAFocusChangeAndAfterAFrameCloses) {
  hero->focussedInteractor = sign;
  Step();
  EXPECT_EQ(label->text, "<b>Build</b>");
  hero->focussedInteractor = other;
  Step();
  EXPECT_EQ(label->text, "<b>Repair</b>");
  // The text changes under an unchanged focus, which alone would not be noticed. Opening and
  // closing the frame is what brings the second read, with no refresh flag set.
  other->text = "<b>Repair</b> 3";
  frames->ChangeActiveFrame(menu);
  Step();
  EXPECT_EQ(label->text, "");
  frames->CloseAllFrames();
  Step();
  EXPECT_EQ(label->text, "<b>Repair</b> 3") << "the same focus is read again once the frame closes";
}

TEST_F(TooltipRules, AStartingSceneChangeClearsTheOverrides) {
  tooltips->SetTutorialOverride("<i>P</i>", true);
  tooltips->SetTutorialOverride("<i>O</i>", false);
  Step();
  EXPECT_EQ(label->text, "<i>P</i>");
  transitions->onSceneChangeStart.Invoke();
  // The three fields are checked before the next step, so the event handler itself must clear
  // them; waiting for the next frame would be too late.
  EXPECT_EQ(tooltips->tutorialOverridePriority, "");
  EXPECT_EQ(tooltips->tutorialOverride, "");
  EXPECT_EQ(tooltips->nextTooltipText, "");
  Step();
  EXPECT_EQ(label->text, "");
}

TEST_F(TooltipRules, WithoutSettingsTooltipsAreOn) {
  eng::Destroy(&settings->gameObject());
  // The manager's own link is cleared along with the object, so it has no settings left to ask and
  // must fall back to showing tooltips.
  tooltips->settings = nullptr;
  hero->focussedInteractor = sign;
  Step();
  EXPECT_EQ(label->text, "<b>Build</b>");
}

}  // namespace
}  // namespace vostamar
