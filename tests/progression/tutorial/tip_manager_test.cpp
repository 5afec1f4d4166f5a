// The tip panel: the tutorial's tips always show, other tips only while extra tips are allowed
// (and allowed without a settings object); labels and background follow the texts.
#include "progression/tutorial/tip_manager.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "ui/settings/settings_manager.h"
#include "ui/ui_parent_resizer.h"

namespace vostamar {
namespace {

// Builds a tip panel of a plate with a header and a body line, and checks which texts the tip
// manager lets through and what it then shows or hides. The settings object is optional and, when
// wanted, is made before the panel. Updates are read back directly from the labels and active
// flags without stepping a frame, so the manager has to apply them within the call.
struct TipPanel {
  eng::EngineHarness h;
  eng::GameObject* plate = nullptr;
  eng::Text* header = nullptr;
  eng::Text* body = nullptr;
  UIParentResizer* sizer = nullptr;
  TipManager* tips = nullptr;
  explicit TipPanel(bool withSettings, bool extraTipsOff = false) {
    if (withSettings) {
      auto* settings = h.scene().CreateGameObject("Settings")->AddComponent<SettingsManager>();
      settings->disableExtraTips = extraTipsOff;
    }
    eng::GameObject* root = h.scene().CreateGameObject("Tips");
    // The root stays inactive until the manager has its plate, sizer and labels, so it does not
    // wake with empty links. Activating it at the end of the constructor is what starts it.
    root->SetActive(false);
    plate = eng::CreateGameObject("Plate", &root->transform());
    plate->AddComponent<eng::RectTransform>();
    sizer = plate->AddComponent<UIParentResizer>();
    header = eng::CreateGameObject("Header", &plate->transform())->AddComponent<eng::Text>();
    body = eng::CreateGameObject("Body", &plate->transform())->AddComponent<eng::Text>();
    // Text set in advance makes the empty labels in the first test meaningful: they must have been
    // cleared on activation.
    header->text = "authored header";
    body->text = "authored body";
    tips = root->AddComponent<TipManager>();
    tips->background = plate;
    tips->sizer = sizer;
    tips->headerText = header;
    tips->bodyText = body;
    root->SetActive(true);
  }
};

TEST(TipPanel, StartsEmptyAndHidden) {
  TipPanel p(true);
  EXPECT_EQ(TipManager::instance, p.tips);
  EXPECT_EQ(p.header->text, "");
  EXPECT_EQ(p.body->text, "");
  EXPECT_FALSE(p.plate->activeSelf());
}

TEST(TipPanel, ShowsATipWhileExtraTipsAreAllowedOrItIsTheTutorials) {
  struct Case {
    const char* name;
    bool withSettings, extraTipsOff, isTutorial, shown;
  };
  for (const Case& c : {Case{"extra tips on", true, false, false, true},
                        Case{"extra tips off", true, true, false, false},
                        Case{"extra tips off, tutorial", true, true, true, true},
                        Case{"no settings object", false, false, false, true}}) {
    SCOPED_TRACE(c.name);
    TipPanel p(c.withSettings, c.extraTipsOff);
    // Cleared by hand so that a true value afterwards can only come from the update. It is
    // expected even for a refused tip, which empties the labels.
    p.sizer->dirty = false;
    p.tips->UpdateTipRaw("Zoom", "Scroll to zoom", c.isTutorial);
    EXPECT_EQ(p.header->text, c.shown ? "Zoom" : "");
    EXPECT_EQ(p.body->text, c.shown ? "Scroll to zoom" : "");
    EXPECT_EQ(p.plate->activeSelf(), c.shown);
    EXPECT_TRUE(p.sizer->dirty) << "the panel is fitted to its texts after every update";
  }
}

TEST(TipPanel, TheBackgroundShowsWhileEitherTextIsSetAndGoesWithBoth) {
  TipPanel p(true);
  // A tip of one part: the other line leaves the layout, so the plate has no empty gap.
  p.tips->UpdateTipRaw("", "only a body", false);
  EXPECT_TRUE(p.plate->activeSelf());
  EXPECT_FALSE(p.header->gameObject().activeSelf());
  EXPECT_TRUE(p.body->gameObject().activeSelf());
  // The header's object was switched off by the update before, so this also checks that a line
  // comes back into the layout when it has text again.
  p.tips->UpdateTipRaw("only a header", "", false);
  EXPECT_TRUE(p.plate->activeSelf());
  EXPECT_EQ(p.body->text, "");
  EXPECT_TRUE(p.header->gameObject().activeSelf());
  EXPECT_FALSE(p.body->gameObject().activeSelf());
  p.tips->Clear();
  EXPECT_FALSE(p.plate->activeSelf());
  // Passed as a tutorial tip, so the empty result comes from the empty keys and not from the
  // extra-tips setting.
  p.tips->UpdateTipLocalized("", "", true);
  EXPECT_EQ(p.header->text, "") << "an empty key is an empty text, not a missing-key marker";
  EXPECT_FALSE(p.plate->activeSelf());
}

TEST(TipPanel, TheInstanceGoesWithThePanel) {
  {
    TipPanel p(false);
    p.h.Step();
    eng::Destroy(&p.tips->gameObject());
    // Checked without another step: the static instance must read as null right after the destroy
    // call. The check after the block repeats it once the harness is gone too.
    EXPECT_EQ(TipManager::instance, nullptr);
  }
  EXPECT_EQ(TipManager::instance, nullptr);
}

}  // namespace
}  // namespace vostamar
