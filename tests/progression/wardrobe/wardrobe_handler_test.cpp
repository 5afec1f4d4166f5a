// The wardrobe screen: tabs, tiles built from the hero's catalogue, applying and describing,
// seen flags, the next unlock, the navigation links, the tiles' looks and the fade.
#include "progression/wardrobe/wardrobe_handler.h"

#include <gtest/gtest.h>

#include "core/game_start.h"
#include "engine/content/content.h"
#include "engine/content/instantiate.h"
#include "engine/services/localization.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "progression/wardrobe/voui_wardrobe_element.h"
#include "progression/wardrobe/wardrobe_info.h"
#include "progression/wardrobe/wardrobe_options_helper.h"
#include "progression/wardrobe/wardrobe_ui_fade.h"
#include "tests/progression/wardrobe/wardrobe_test_world.h"
#include "ui/balancing/text_translator.h"
#include "ui/ui_frame.h"
#include "ui/voui_audio_helper.h"
#include "ui/voui_buttons.h"

namespace vostamar {
namespace {

using testing::CrownWorld;
using testing::Type;
using testing::WardrobeHero;
using eng::Preferences;
using Shot = VostamarAudioManager::AudioOneShot;

// The wardrobe frame as authored, over a hero built in code.
struct Screen {
  // The two lists are crown requirements by catalogue index, and each of the four slots gets the
  // same ones. With open set to false the frame is built but not activated, so a test can store
  // preferences before the screen reacts to them.
  explicit Screen(int crowns, std::vector<int> itemCrowns = {0, 0, 5, 20},
                  std::vector<int> matCrowns = {0, 3, 20}, bool open = true)
      : w(crowns), hero(w.harness, std::move(itemCrowns), std::move(matCrowns)) {
    // The content has to be installed and its game types registered before the frame's template is
    // loaded from it further down.
    content = &eng::Content::Install(w.harness.engine(), VOSTAMAR_SOURCE_DIR "/content");
    RegisterAllGameTypes(content->types());
    w.harness.engine().scenes().SetSource(&w.build);  // the crowns' map, not the game's list
    // Has to come after the scene source is swapped, so that no answer cached under an earlier
    // source is reused for the crowns' map.
    LevelProgressManager::ClearSceneExistsCache();
    // The hero starts before the frame exists, so his stored choices are already worn when the
    // tiles pick their worn entries.
    hero.Start(w.harness);
    eng::GameObject* canvas = w.harness.scene().CreateGameObject("Canvas");
    canvas->AddComponent<eng::Canvas>();
    eng::GameObject* made =
        eng::Instantiate(content->LoadTemplate("templates/ui/wardrobe/wardrobe_frame.json"),
                         &canvas->transform());
    frame = made->GetComponent<UIFrame>();
    handler = made->GetComponent<WardrobeHandler>();
    if (open) Open();
  }
  // The step after activation gives components that work on the frame clock one update, so the
  // tests look at a settled screen.
  void Open() {
    frame->Activate(nullptr);
    w.harness.Step();
  }
  // Localization is static state and would outlive this screen, so it is put back here to keep one
  // test's texts out of the next.
  ~Screen() {
    eng::Localization::SetSource("");
    eng::Localization::Reset();
  }
  WardrobeOptionsHelper& Tab(WardrobeHandler::WardrobeTab& t) { return *t.Options; }
  // Goes through the frame as player input would, rather than calling the tile. Apply acts on the
  // current selection, so Select has to come first, and the step lets the results show.
  void ApplyTile(VOUIWardrobeElement* tile) {
    frame->Select(tile);
    frame->Apply();
    w.harness.Step();
  }
  // Declared first so that it is built before, and destroyed after, the world and the hero. Their
  // preferences then stay inside the scoped folder for their whole life.
  eng::ScopedSaveFolder save;
  CrownWorld w;
  WardrobeHero hero;
  // These pointers only borrow: the objects belong to the engine and the scene inside w, so they
  // must not be used once w is gone.
  eng::Content* content = nullptr;
  UIFrame* frame = nullptr;
  WardrobeHandler* handler = nullptr;
};

// Four steps forward visit armour, cape and mount and wrap to crown; one step back from crown then
// wraps the other way, to mount. Each step must also move the frame's selection to the new tab's
// parentElement, so that navigation goes on from there.
TEST(WardrobeScreen, NextTabCyclesCrownArmourCapeMountAndPrevTabGoesBack) {
  Screen s(30);
  WardrobeHandler& h = *s.handler;
  ASSERT_EQ(h.currentSelectedTab, &h.crownTab) << "the crown tab opens first";
  EXPECT_TRUE(h.crownTab.contentParent->activeSelf());
  EXPECT_FALSE(h.armourTab.contentParent->activeSelf());
  const WardrobeHandler::WardrobeTab* expected[] = {&h.armourTab, &h.capeTab, &h.mountTab, &h.crownTab};
  for (const auto* tab : expected) {
    h.GoToNextTab();
    EXPECT_EQ(h.currentSelectedTab, tab);
    EXPECT_EQ(s.frame->CurrentSelection(), tab->parentElement.get());
  }
  h.GoToPrevTab();
  EXPECT_EQ(h.currentSelectedTab, &h.mountTab);
  EXPECT_TRUE(h.mountTab.contentParent->activeSelf());
  EXPECT_FALSE(h.crownTab.contentParent->activeSelf());
}

// Four crowns against items 0, 0, 5, 20 and materials 0, 3, 20 lock items 2 and 3 and material 2
// in each tab. Material 1, at 3, stays open.
TEST(WardrobeScreen, TilesShowTheCatalogueWithTheWornEntriesPickedAndTheRestLocked) {
  Screen s(4);
  WardrobeOptionsHelper& crown = s.Tab(s.handler->crownTab);
  ASSERT_EQ(crown.meshList.size(), 4u);
  ASSERT_EQ(crown.matList.size(), 3u);
  // Nothing is stored in the fresh folder, so the worn entries are the defaults of a first start:
  // crown item 1 and material 0.
  EXPECT_EQ(crown.SelectedMesh(), crown.meshList[1].get()) << "crown item 1 is worn";
  EXPECT_EQ(crown.SelectedMat(), crown.matList[0].get());
  EXPECT_FALSE(crown.meshList[1]->Locked());
  EXPECT_TRUE(crown.meshList[2]->Locked());
  EXPECT_TRUE(crown.matList[2]->Locked());
  // A locked tile shows its own lockIcon in place of the entry's icon, while an open one shows the
  // icon from the hero's catalogue.
  EXPECT_EQ(crown.meshList[2]->IconImg()->sprite, crown.meshList[2]->lockIcon);
  EXPECT_EQ(crown.meshList[1]->IconImg()->sprite, s.hero.player->CrownWardrobeItems()[1]->icon);
  EXPECT_EQ(s.handler->LockedWardrobeElements.size(), 4u * 3u);  // per tab one material, two items
}

// Picked and worn are separate states. Applying a locked tile moves the tab's pick and the
// description to it, but the hero keeps his old entry, so SelectedMesh may differ from what he
// wears.
TEST(WardrobeScreen, ALockedTileIsDescribedLockedSoundsLockedAndWearsNothing) {
  Screen s(4);
  WardrobeHandler& h = *s.handler;
  h.SelectTab(&h.armourTab);
  WardrobeOptionsHelper& armour = s.Tab(h.armourTab);
  VOUIWardrobeItemElement* locked = armour.meshList[2].get();
  ASSERT_TRUE(locked->Locked());
  // Taken as a copy, so it still names the earlier entry after the tile is applied.
  const auto worn = s.hero.player->CurArmourItem();
  s.ApplyTile(locked);
  EXPECT_EQ(armour.SelectedMesh(), locked) << "picked and described";
  EXPECT_EQ(s.hero.player->CurArmourItem(), worn) << "but not worn";
  WardrobeInfo& info = *h.wardrobeInfo;
  EXPECT_EQ(info.itemName->text, "Locked");
  EXPECT_EQ(info.itemDesc->text, TextTranslator::Translate("Wardrobe/LockedDesc"));
  EXPECT_EQ(info.crownRequirment->text, "5");
  EXPECT_TRUE(info.crownCost->activeSelf());
  // The bar shows crowns owned over crowns needed: armour item 2 needs 5 and the hero has 4, which
  // gives 0.8.
  EXPECT_FLOAT_EQ(info.progressBar->fillAmount, 4.0f / 5.0f);
  // The apply sound depends first on the lock and only then on the tab: the locked armour tile
  // gets the locked sound, its open neighbour the armour one.
  EXPECT_EQ(locked->GetComponent<VOUIAudioHelper>()->onApply, Shot::WardrobeApplyLocked);
  EXPECT_EQ(armour.meshList[1]->GetComponent<VOUIAudioHelper>()->onApply, Shot::WardrobeApplyArmour);
  h.SelectTab(&h.capeTab);  // tiles take their sounds when they first show
  s.w.harness.Step();
  EXPECT_EQ(s.Tab(h.capeTab).meshList[0]->GetComponent<VOUIAudioHelper>()->onApply, Shot::WardrobeApplyCape);
  h.SelectTab(&h.armourTab);

  // Armour item 1 needs no crowns. The cost is hidden and the bar is full, where a plain division
  // would be 4 by 0.
  VOUIWardrobeItemElement* open = armour.meshList[1].get();
  s.ApplyTile(open);
  EXPECT_EQ(s.hero.player->CurArmourItem(), open->wardrobeItem) << "an unlocked tile dresses the hero";
  EXPECT_EQ(info.itemName->text, TextTranslator::Translate(open->wardrobeItem->itemName));
  EXPECT_FALSE(info.crownCost->activeSelf());
  EXPECT_FLOAT_EQ(info.progressBar->fillAmount, 1) << "a free entry fills the bar";
}

// The flag has three states that matter here: absent, 0 for built but not picked, and 1 for
// picked. The pip is shown while the flag is 0 and goes with the first pick.
TEST(WardrobeScreen, TheFirstPickWritesTheSeenFlagAndHidesThePipTheSecondWritesNothing) {
  Screen s(30);
  WardrobeOptionsHelper& crown = s.Tab(s.handler->crownTab);
  VOUIWardrobeMaterialElement* tile = crown.matList[1].get();
  const std::string key = tile->GetSelectedKey();
  // The fallback of -1 tells a missing key from a stored 0.
  EXPECT_EQ(Preferences::GetInt(key, -1), 0) << "created with 0 when built";
  EXPECT_TRUE(tile->PipNew->activeSelf());
  s.ApplyTile(tile);
  EXPECT_EQ(Preferences::GetInt(key, -1), 1);
  EXPECT_FALSE(tile->PipNew->activeSelf());
  EXPECT_EQ(s.hero.player->CurCrownMat(), tile->wardrobeMaterial);
  // With the key gone, any later write would bring it back, which is how the test sees that the
  // second pick is silent.
  Preferences::DeleteKey(key);
  // Another material is picked in between, so returning to the tile is a real change of pick and
  // not a repeat of the current one.
  s.ApplyTile(crown.matList[0].get());
  s.ApplyTile(tile);
  EXPECT_FALSE(Preferences::HasKey(key)) << "the second pick writes nothing";
}

// Armour item 3 needs 20 crowns. At 4 it is locked, so opening resets its flag to 0 and a later
// unlock can count as new again. At -1 the count is unknown, nothing can be called locked, and the
// stored 1 has to survive.
TEST(WardrobeScreen, ASeenFlagOnAnEntryLockedAgainIsClearedAndAnUnknownCountKeepsIt) {
  for (int crowns : {4, -1}) {
    SCOPED_TRACE(crowns);
    // Built closed, because the flag must be in place before opening looks at it.
    Screen s(crowns, {0, 0, 5, 20}, {0, 3, 20}, false);
    Preferences::SetInt("Armour3_selected", 1);
    s.Open();
    if (crowns >= 0)
      EXPECT_EQ(Preferences::GetInt("Armour3_selected"), 0);
    else
      EXPECT_EQ(Preferences::GetInt("Armour3_selected"), 1);
  }
}

// At 0 crowns the items needing 10, 5 and 5 are locked. The lowest need is 5, and of the two tiles
// that share it the earlier, index 2, wins. The other tabs hold the same numbers, so the tie
// between tabs also goes to the first, crown.
TEST(WardrobeScreen, TheNextUnlockIsTheFirstLockedTileNeedingFewestCrowns) {
  Screen s(0, {0, 10, 5, 5}, {0});
  VOUIWardrobeElement* next = s.handler->nextUnlockElement.get();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next, s.Tab(s.handler->crownTab).meshList[2].get()) << "10, 5, 5: the second";
  EXPECT_EQ(s.handler->nextUnlock->crownNumber->text, "5");

  // Leaving the crown tab first makes the jump do all its work: switch the tab, pick the tile and
  // move the frame's selection onto it.
  s.handler->SelectTab(&s.handler->mountTab);
  s.handler->GotToNextUnlock();
  EXPECT_EQ(s.handler->currentSelectedTab, &s.handler->crownTab);
  EXPECT_EQ(s.Tab(s.handler->crownTab).SelectedMesh(), next);
  EXPECT_EQ(s.frame->CurrentSelection(), next);
}

// The highest requirement in the default lists is 20, so 30 crowns leave no candidate and the
// panel's whole object is switched off.
TEST(WardrobeScreen, NothingLockedHidesTheNextUnlockPanel) {
  Screen s(30);
  EXPECT_FALSE(s.handler->nextUnlock->gameObject().activeSelf());
}

// ----- navigation, on tiles made in code

struct Row {
  // The members initialise in the order declared, and each one uses those above it: the scene
  // makes root, and root carries the rest. Reordering them would read pointers that are not set
  // yet.
  eng::EngineHarness h;
  eng::GameObject* root = h.scene().CreateGameObject("Tab");
  WardrobeOptionsHelper* options = root->AddComponent<WardrobeOptionsHelper>();
  VOUITextButton* button = eng::CreateGameObject("Button", &root->transform())->AddComponent<VOUITextButton>();
  VOUIHoldableButton* below = eng::CreateGameObject("Below", &root->transform())->AddComponent<VOUIHoldableButton>();
  // Made in every row, but it becomes part of the tab only when withRight is set.
  VOUIWardrobeItemElement* right = eng::CreateGameObject("Right", &root->transform())->AddComponent<VOUIWardrobeItemElement>();
  WardrobeHandler::WardrobeTab tab;
  // Fills both rows and the tab but computes no links. Each test calls
  // ComputeNavigationForSettingsTab itself, so a link that is still null means the computation did
  // not set it.
  Row(int mats, int items, bool withRight) {
    for (int i = 0; i < mats; ++i)
      options->matList.emplace_back(eng::CreateGameObject("M", &root->transform())->AddComponent<VOUIWardrobeMaterialElement>());
    for (int i = 0; i < items; ++i)
      options->meshList.emplace_back(eng::CreateGameObject("I", &root->transform())->AddComponent<VOUIWardrobeItemElement>());
    tab.parentElement = button;
    tab.Options = options;
    tab.botMostElement = below;
    if (withRight) tab.rightMostElement = right;
  }
  // Returns the base type, so links to tiles of either kind compare directly. The index is not
  // checked against the list.
  VostamarUIElement* M(int i) { return options->matList[static_cast<size_t>(i)].get(); }
  VostamarUIElement* I(int i) { return options->meshList[static_cast<size_t>(i)].get(); }
};

// From top to bottom the layout is the tab button, the items, the materials and the element below.
// Sideways each row is a ring, unless a right-most element takes over the exit from its last tile.
TEST(WardrobeNavigation, RowsLinkAndWrapAndTheLastLeadsToTheRightMostElement) {
  {
    SCOPED_TRACE("3 materials, 2 items, no right-most element");
    Row r(3, 2, false);
    r.tab.ComputeNavigationForSettingsTab();
    EXPECT_EQ(r.button->botNav.get(), r.I(0));
    // Up from the button goes round to the material row, the lowest row of tiles.
    EXPECT_EQ(r.button->topNav.get(), r.M(0));
    EXPECT_EQ(r.M(0)->leftNav.get(), r.M(2));
    EXPECT_EQ(r.M(2)->rightNav.get(), r.M(0));
    EXPECT_EQ(r.M(1)->rightNav.get(), r.M(2));
    // Material 2 has no item above it, since there are only two: min(2, 1) gives item 1. Without
    // the limit the index would run past the item list.
    EXPECT_EQ(r.M(2)->topNav.get(), r.I(1)) << "above: item min(i, m - 1)";
    EXPECT_EQ(r.M(1)->botNav.get(), r.below);
    EXPECT_EQ(r.I(0)->topNav.get(), r.button);
    EXPECT_EQ(r.I(1)->botNav.get(), r.M(1));
    EXPECT_EQ(r.I(1)->rightNav.get(), r.I(0));
    EXPECT_EQ(r.I(0)->leftNav.get(), r.I(1));
  }
  {
    SCOPED_TRACE("with a right-most element");
    Row r(3, 2, true);
    r.tab.ComputeNavigationForSettingsTab();
    // Only the exit to the right changes. Going left from the first tile still wraps to the last
    // one, so the ring stays closed in that direction.
    EXPECT_EQ(r.M(2)->rightNav.get(), r.right);
    EXPECT_EQ(r.I(1)->rightNav.get(), r.right);
    EXPECT_EQ(r.M(0)->leftNav.get(), r.M(2));
  }
  {
    SCOPED_TRACE("1 material, no items");
    Row r(1, 0, false);
    r.tab.ComputeNavigationForSettingsTab();
    // A lone tile is both first and last in its row, so both wraps lead back to itself.
    EXPECT_EQ(r.M(0)->leftNav.get(), r.M(0));
    EXPECT_EQ(r.M(0)->rightNav.get(), r.M(0));
    EXPECT_EQ(r.M(0)->topNav.get(), nullptr);
    EXPECT_EQ(r.button->topNav.get(), nullptr) << "stops before the items";
  }
  {
    SCOPED_TRACE("no materials: no links at all");
    Row r(0, 2, true);
    r.tab.ComputeNavigationForSettingsTab();
    // The material count is checked before anything is linked, so neither the two items nor the
    // right-most element get a link.
    EXPECT_EQ(r.button->botNav.get(), nullptr);
    EXPECT_EQ(r.I(0)->rightNav.get(), nullptr);
  }
  {
    SCOPED_TRACE("switched off");
    Row r(2, 2, false);
    r.tab.disableNavigationProcessing = true;
    r.tab.ComputeNavigationForSettingsTab();
    EXPECT_EQ(r.M(0)->rightNav.get(), nullptr);
  }
}

// ----- looks and fade

TEST(WardrobeTileLook, AZeroSecondStyleHoldsAtItsStartUntilReplaced) {
  eng::EngineHarness h;
  eng::GameObject* go = h.scene().CreateGameObject("Tile");
  auto* bg = go->AddComponent<eng::RoundedImage>();
  bg->outlineColor = eng::Color(0.2f, 0.2f, 0.2f, 1);
  auto* tile = go->AddComponent<VOUIWardrobeItemElement>();
  tile->backgroundImg = bg;
  // Only the focussed style is filled in here; the selected one is set later, just before it
  // replaces this animation.
  tile->focussedStyle.scale = 2;
  tile->focussedStyle.outlineColor = eng::Color(1, 0, 0, 1);
  tile->focussedStyle.animationDuration = 0;
  // The curve starts at 0.25 and not at 0, so a style held at its start can be told from one that
  // was never applied: scale 1 + 0.25 x (2 - 1) = 1.25.
  tile->focussedStyle.animationCurve = eng::AnimationCurve::Linear(0, 0.25f, 1, 1);
  tile->Focus();
  h.Step(10);
  // With a duration of 0 the animation never counts as finished, so it is still there after ten
  // steps.
  EXPECT_TRUE(tile->currentAnimation.has_value());
  EXPECT_FLOAT_EQ(go->transform().localScale().x, 1.25f) << "start + curve(0) x (end - start)";
  EXPECT_FLOAT_EQ(bg->outlineColor.r, 0.2f + 0.8f * 0.25f);
  // The replacement lasts 0.1 s and the clock runs for 0.3 s, so it ends, clears currentAnimation
  // and leaves the scale at its target.
  tile->selectedStyle.animationDuration = 0.1f;
  tile->selectedStyle.scale = 1.5f;
  tile->Select();
  h.StepSeconds(0.3f);
  EXPECT_FALSE(tile->currentAnimation.has_value());
  EXPECT_FLOAT_EQ(go->transform().localScale().x, 1.5f);
}

TEST(WardrobeFade, InteractableOnlyInTheFrameThatReachesFullAlpha) {
  eng::EngineHarness h(0.1f);
  eng::GameObject* go = h.scene().CreateGameObject("Screen");
  // Kept inactive while the fade gets its canvas group and time, so that it finds both set when
  // the object is activated below.
  go->SetActive(false);
  auto* group = go->AddComponent<eng::CanvasGroup>();
  auto* fade = go->AddComponent<WardrobeUIFade>();
  fade->canvasGroup = group;
  fade->fadeInTime = 0.35f;
  go->SetActive(true);
  float last = -1;
  int steps = 0;
  // The limit of 20 steps ends the test with a failed check, not a hang, if the alpha never
  // reaches 1.
  while (group->alpha < 1 && steps < 20) {
    // Inside the loop alpha is still below 1, so the group must refuse input. The loop ends in the
    // frame that reaches 1, and there input must already be allowed, with no further step.
    EXPECT_FALSE(group->interactable) << "alpha " << group->alpha;
    EXPECT_GE(group->alpha, last);
    last = group->alpha;
    h.Step();
    ++steps;
  }
  // A fade of 0.35 s at 0.1 s a step cannot be complete in fewer than three steps, so a jump
  // straight to full alpha fails here.
  EXPECT_GE(steps, 3);
  EXPECT_FLOAT_EQ(group->alpha, 1);
  EXPECT_TRUE(group->interactable);
}

// A requirement of 0 or less gives a full bar without dividing. Otherwise the ratio is limited at
// both ends: 12 of 5 gives 1, and the unknown count -1 gives 0.
TEST(WardrobeInfoBar, TheFillIsCrownsOverTheRequirementWithinZeroAndOne) {
  struct Case {
    int crowns, requirement;
    float fill;
  } cases[] = {{4, 5, 0.8f}, {0, 0, 1}, {3, -2, 1}, {12, 5, 1}, {-1, 5, 0}, {0, 5, 0}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(WardrobeInfo::ProgressFill(c.crowns, c.requirement), c.fill);
}

}  // namespace
}  // namespace vostamar
