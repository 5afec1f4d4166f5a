/*
 * Covers the screen on which a player picks the next offer of a run: the links between its
 * widgets, the frame made from authored content, and the preview of an offer's nights. Link tests
 * use bare named widgets and compare names. Frame tests open the real template in a small world,
 * act through Focus, Select, navigation and Apply, and read back the selected offer, the visible
 * rows and the run. That run is shared through EternalTrialsRunManager::CurrentRun(), so tests
 * prepare it before opening the frame and find the effects of a taken offer there.
 */
#include "waves/eternal_trials/et_choice_pick_screen.h"

#include <gtest/gtest.h>

#include "core/game_start.h"
#include "core/levels/level_info.h"
#include "engine/content/content.h"
#include "engine/content/instantiate.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/scroll_rect.h"
#include "tests/waves/eternal_trials/trials_screens_world.h"
#include "ui/voui_data_tiles.h"
#include "waves/eternal_trials/eternal_trials_map_preview.h"

namespace vostamar {
namespace {

// ---- Navigation --------------------------------------------------------------------------------

/// Widgets with names, made under one object.
class NavigationWorld {
 public:
  // A text button serves for weapon, perk, confirm and row tile alike, because
  // LinkChoiceNavigation works on VostamarUIElement pointers and the tests compare nothing but
  // names.
  VostamarUIElement* Widget(const std::string& name) {
    eng::GameObject* go = eng::CreateGameObject(name, &root->transform());
    return go->AddComponent<VOUITextButton>();
  }
  // Must stay above root, whose initializer creates an object in this harness's scene.
  eng::EngineHarness harness;
  eng::GameObject* root = harness.scene().CreateGameObject("Root");
};

// An unset link reads as "-", so it appears as a plain mismatch in the table instead of a null
// access.
std::string NameOf(const VostamarUIElement* e) { return e ? e->gameObject().name() : "-"; }

/// "left right up down" of a widget.
std::string LinksOf(const VostamarUIElement* e) {
  // The links may be null, the widget itself may not.
  return NameOf(e->leftNav.get()) + " " + NameOf(e->rightNav.get()) + " " +
         NameOf(e->topNav.get()) + " " + NameOf(e->botNav.get());
}

TEST(ChoiceNavigation, EveryLinkOfThreeOffersWithTheRunPerkRow) {
  struct Case {
    int perks, row;
    // Links of W0, P0 of offer 0 (or "" without perks), last perk of offer 2, C0, C2 and the row.
    const char *w0, *p0, *pLast2, *c0, *c2, *r;
  };
  // Sideways an offer wraps around: weapon, perk, confirm, weapon. Right from the weapon lands on
  // the last perk, left from the confirm on the first, and without perks the two link straight to
  // each other. Up and down stay in one column across the offers. With no row, the top offer and
  // the bottom one link to each other; with a row, both ends lead to its last tile, such as R2 of
  // three.
  const Case cases[] = {
      {2, 0, "C0 P0.1 W2 W1", "W0 C0 P2.1 P0.1", "W2 C2 P2.0 P0.0", "P0.0 W0 C2 C1",
       "P2.0 W2 C1 C0", ""},
      {2, 1, "C0 P0.1 R0 W1", "W0 C0 R0 P0.1", "W2 C2 P2.0 R0", "P0.0 W0 R0 C1", "P2.0 W2 C1 R0",
       "R0 R0 C2 C0"},
      {2, 3, "C0 P0.1 R2 W1", "W0 C0 R2 P0.1", "W2 C2 P2.0 R2", "P0.0 W0 R2 C1", "P2.0 W2 C1 R2",
       "R1 R2 C2 C0|R2 R0 C2 C0|R0 R1 C2 C0"},
      {1, 0, "C0 P0.0 W2 W1", "W0 C0 P2.0 P1.0", "W2 C2 P1.0 P0.0", "P0.0 W0 C2 C1",
       "P2.0 W2 C1 C0", ""},
      {1, 1, "C0 P0.0 R0 W1", "W0 C0 R0 P1.0", "W2 C2 P1.0 R0", "P0.0 W0 R0 C1", "P2.0 W2 C1 R0",
       "R0 R0 C2 C0"},
      {1, 3, "C0 P0.0 R2 W1", "W0 C0 R2 P1.0", "W2 C2 P1.0 R2", "P0.0 W0 R2 C1", "P2.0 W2 C1 R2",
       "R1 R2 C2 C0|R2 R0 C2 C0|R0 R1 C2 C0"},
      {0, 0, "C0 C0 W2 W1", "", "", "W0 W0 C2 C1", "W2 W2 C1 C0", ""},
      {0, 1, "C0 C0 R0 W1", "", "", "W0 W0 R0 C1", "W2 W2 C1 R0", "R0 R0 C2 C0"},
      {0, 3, "C0 C0 R2 W1", "", "", "W0 W0 R2 C1", "W2 W2 C1 R2",
       "R1 R2 C2 C0|R2 R0 C2 C0|R0 R1 C2 C0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.perks) + " perks, row of " + std::to_string(c.row));
    NavigationWorld w;
    std::vector<ChoiceNavigationOffer> offers(3);
    for (int i = 0; i < 3; ++i) {
      const std::string n = std::to_string(i);
      offers[i].weapon = w.Widget("W" + n);
      for (int j = 0; j < c.perks; ++j) offers[i].perks.push_back(w.Widget("P" + n + "." + std::to_string(j)));
      offers[i].confirm = w.Widget("C" + n);
    }
    std::vector<VostamarUIElement*> row;
    for (int i = 0; i < c.row; ++i) row.push_back(w.Widget("R" + std::to_string(i)));
    LinkChoiceNavigation(offers, row);

    EXPECT_EQ(LinksOf(offers[0].weapon), c.w0);
    EXPECT_EQ(LinksOf(offers[0].confirm), c.c0);
    EXPECT_EQ(LinksOf(offers[2].confirm), c.c2);
    // The middle offer chains to its neighbours whatever the row.
    EXPECT_EQ(NameOf(offers[1].weapon->topNav.get()) + NameOf(offers[1].weapon->botNav.get()), "W0W2");
    EXPECT_EQ(NameOf(offers[1].confirm->topNav.get()) + NameOf(offers[1].confirm->botNav.get()),
              "C0C2");
    // Calling front() or back() on an empty list is undefined, and a third of the cases have no
    // perks.
    if (c.perks > 0) {
      EXPECT_EQ(LinksOf(offers[0].perks.front()), c.p0);
      EXPECT_EQ(LinksOf(offers[2].perks.back()), c.pLast2);
      // The column runs through the middle offer.
      EXPECT_EQ(NameOf(offers[1].perks.front()->topNav.get()), NameOf(offers[0].perks.back()));
      EXPECT_EQ(NameOf(offers[1].perks.back()->botNav.get()), NameOf(offers[2].perks.front()));
    }
    std::string links;
    // Left of tile i is tile i + 1 and right is i - 1, wrapping: R0 of three has R1 on its left
    // and R2 on its right. Each tile goes up to the last confirm and down to the first. An empty
    // row gives an empty text, which matches the table.
    for (size_t i = 0; i < row.size(); ++i) links += (i ? "|" : "") + LinksOf(row[i]);
    EXPECT_EQ(links, c.r);
    // In the frame the confirm of an unselected offer is inactive, so a weapon's sideways link can
    // lead to a disabled element.
    for (const auto& o : offers) EXPECT_TRUE(o.weapon->forceNavigateToDisabledElements);
  }
}

// ---- The frame with its authored content -------------------------------------------------------

class ChoiceScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    w = std::make_unique<testing::TrialsScreensWorld>();
    content = &eng::Content::Install(w->world->harness.engine(), VOSTAMAR_SOURCE_DIR "/content");
    // Comes before the levels and the frame template are loaded, since both contain the game's own
    // types.
    RegisterAllGameTypes(content->types());
    w->world->harness.engine().scenes().SetSource(&w->scenes);
    w->world->levels->levelInfos = content->LoadAll<LevelInfo>("assets/levels");
    // Makes each map of the rotation loadable. One test empties this list to have an offer
    // refused.
    for (const char* map : EternalTrialsRunManager::mapRotation) w->scenes.built.push_back(map);
    EternalTrialsRun& run = EternalTrialsRunManager::CurrentRun();
    // The offers follow from this seed, so the map names that tests expect hold for 100 and have
    // to be looked up again for another value.
    run.currentStageSeed = 100;  // offers Nordfels, Moorweg, Frostsee
    run.stage = 2;
    eng::GameObject* made =
        eng::Instantiate(content->LoadTemplate("templates/ui/eternal_trials/choice_frame.json"),
                         &w->ui->transform());
    ASSERT_NE(made, nullptr);
    frame = made->GetComponent<UIFrame>();
    screen = made->GetComponent<ETChoicePickScreen>();
    ASSERT_TRUE(frame && screen);
    w->Step();
  }
  void TearDown() override {
    // The time scale is global and one test sets it to 0. Restoring it here works even when that
    // test stops early at a failed assertion.
    eng::Time::SetTimeScale(1);
    w.reset();
  }

  void Open() {
    w->frames->ChangeActiveFrame(frame);
    // Lays out the canvas at once, so that tests can read sizes such as the height of the nights
    // list without waiting for a frame.
    eng::Canvas::ForceUpdateCanvases();
  }
  // An index past the end throws through at() and fails the test instead of reading foreign
  // memory.
  ETMapChoiceDisplay* Offer(size_t i) const { return screen->choicesUIDisplays.at(i).get(); }
  // The preview keeps rows it does not need and hides them, so the size of previewElements can
  // exceed the number of nights on show.
  int RowsShown() const {
    int n = 0;
    for (const auto& row : screen->mapPreviewTT->previewElements)
      n += row && row->gameObject().activeSelf();
    return n;
  }

  std::unique_ptr<testing::TrialsScreensWorld> w;
  eng::Content* content = nullptr;
  UIFrame* frame = nullptr;
  ETChoicePickScreen* screen = nullptr;
};

TEST_F(ChoiceScreenTest, OpeningSelectsTheMiddleOfferAndShowsItsNightsAndTheStage) {
  Open();
  ASSERT_EQ(screen->choicesUIDisplays.size(), 3u);
  EXPECT_EQ(screen->selectedChoice.get(), Offer(1));
  EXPECT_EQ(Offer(1)->Data().mapName, "Moorweg");
  EXPECT_EQ(frame->CurrentSelection(), Offer(1)->confirmButton.get()) << "its confirm first";
  EXPECT_TRUE(Offer(1)->confirmButton->gameObject().activeSelf());
  EXPECT_FALSE(Offer(0)->confirmButton->gameObject().activeSelf());
  EXPECT_EQ(RowsShown(), static_cast<int>(Offer(1)->Data().waveInfos.size()));
  EXPECT_GT(RowsShown(), 0);
  EXPECT_NE(screen->mapPreviewTT->goldNumber->text.find("<sprite name=coin>"), std::string::npos);
  // The run counts stages from 0: stage 2 is shown as 3.
  EXPECT_NE(screen->currentLevelDisplay->text.find("<style=Body Numerals> 3"), std::string::npos);
  EXPECT_TRUE(screen->noLoadoutYet->activeSelf()) << "no run perks yet";
  EXPECT_TRUE(screen->currentLoadoutVOUIs.empty());
  // No run perks: the offers' columns wrap.
  EXPECT_EQ(Offer(0)->weapon->topNav.get(), Offer(2)->weapon.get());

  // Reopened: the same offers, built afresh.
  const std::string maps = Offer(0)->Data().mapName + Offer(1)->Data().mapName +
                           Offer(2)->Data().mapName;
  w->frames->CloseAllFrames();
  Open();
  // A frame passes before the children are counted, which allows for removals that wait until the
  // end of a frame.
  w->Step();
  ASSERT_EQ(screen->choicesUIDisplays.size(), 3u);
  // Reopening leaves the seed alone, so the rebuilt offers must name the same maps in the same
  // order.
  EXPECT_EQ(Offer(0)->Data().mapName + Offer(1)->Data().mapName + Offer(2)->Data().mapName, maps);
  EXPECT_EQ(screen->choicesParent->transform().childCount(), 3) << "the old offers are gone";
  EXPECT_EQ(RowsShown(), static_cast<int>(Offer(1)->Data().waveInfos.size()));
}

TEST_F(ChoiceScreenTest, MovingIntoAnotherOfferSelectsIt) {
  Open();
  // Pointing at a tile of the top offer: it is selected, the selection stays on the tile's side.
  frame->Focus(Offer(0)->weapon.get());
  EXPECT_EQ(screen->selectedChoice.get(), Offer(0));
  EXPECT_TRUE(Offer(0)->confirmButton->gameObject().activeSelf());
  EXPECT_FALSE(Offer(1)->confirmButton->gameObject().activeSelf());
  EXPECT_EQ(RowsShown(), static_cast<int>(Offer(0)->Data().waveInfos.size()));
  // Pressing down from the top confirm button to the bottom one's way: the offer follows.
  frame->Select(Offer(0)->confirmButton.get());
  // The confirm of offer 1 is inactive at this moment, as checked above. Navigation still has to
  // reach it, and the change of offer follows from the new selection.
  frame->ControllerOrKeyboardNavigate(NavigationDirection::Down);
  EXPECT_EQ(frame->CurrentSelection(), Offer(1)->confirmButton.get());
  EXPECT_EQ(screen->selectedChoice.get(), Offer(1));
  // The scale animation runs on unscaled time to the target.
  eng::Time::SetTimeScale(0);
  // With game time stopped, 30 frames must still bring offer 1 to its target scale and offer 0,
  // which is no longer selected, back to 1.
  w->Step(30);
  EXPECT_FLOAT_EQ(Offer(1)->transform().localScale().x, Offer(1)->targetScale);
  EXPECT_FLOAT_EQ(Offer(0)->transform().localScale().x, 1);
}

TEST_F(ChoiceScreenTest, ADisabledRunPerkStaysOffWhenTheOfferIsTaken) {
  // Gives null both when no equippable has the name and when the one found is not a perk.
  auto perkNamed = [this](const std::string& name) {
    for (const auto& e : w->world->perks->allEquippables)
      if (e->displayName == name) return std::dynamic_pointer_cast<EquippablePerk>(e);
    return std::shared_ptr<EquippablePerk>();
  };
  EternalTrialsRun& run = EternalTrialsRunManager::CurrentRun();
  // Set before Open(), because opening the frame builds the row of run perks, one tile for each in
  // this order.
  run.acquiredPerks = {perkNamed("Royal Mint"), perkNamed("Stone Walls")};
  Open();
  ASSERT_EQ(screen->currentLoadoutVOUIs.size(), 2u);
  EXPECT_FALSE(screen->noLoadoutYet->activeSelf());
  // The row links to the confirm buttons and the offers to the row's last tile.
  VOUIEquippable* mint = screen->currentLoadoutVOUIs[0].get();
  EXPECT_EQ(mint->botNav.get(), Offer(0)->confirmButton.get());
  EXPECT_EQ(Offer(0)->weapon->topNav.get(), screen->currentLoadoutVOUIs[1].get());

  frame->Select(mint);
  // Apply on a tile of the row switches its perk: it is entered in disabledPerks and also stays in
  // acquiredPerks, so the run remembers that it owns it.
  mint->Apply();
  ASSERT_EQ(run.disabledPerks.size(), 1u);
  EXPECT_EQ(run.disabledPerks[0], run.acquiredPerks[0]);
  // The switch must not take the selection away from the tile, or a player could not press it
  // again.
  EXPECT_EQ(mint->CurrentState(), SelectionState::Selected);
  // Twice is on again; three times off.
  mint->Apply();
  EXPECT_TRUE(run.disabledPerks.empty());
  mint->Apply();

  // A copy, so that the expected list below does not depend on the state of the screen once the
  // offer is taken.
  const MapChoice offer = Offer(1)->Data();
  ASSERT_TRUE(screen->ConfirmChoice(offer));
  std::vector<std::string> equipped;
  for (const auto& e : w->world->perks->CurrentlyEquipped()) equipped.push_back(e->displayName);
  // The order counts: enabled run perks first, then the perks of the offer, then its weapon. Royal
  // Mint was switched three times and is off, so it must be missing.
  std::vector<std::string> expected = {"Stone Walls"};
  for (const auto& p : offer.containedPerks) expected.push_back(p->displayName);
  expected.push_back(offer.containedWeapon->displayName);
  EXPECT_EQ(equipped, expected);
}

TEST_F(ChoiceScreenTest, AnOfferIsTakenOnceAndOnlyWhenItsMapLoads) {
  Open();
  EternalTrialsRun& run = EternalTrialsRunManager::CurrentRun();
  // The run as text, which lets one comparison cover all fields that are written out.
  const std::string before = EternalTrialsRunManager::ToJson(run);

  // A map this build lacks: refused, nothing of the run changes, not even the file.
  w->scenes.built.clear();
  {
    eng::ScopedLogCapture log;
    EXPECT_FALSE(screen->ConfirmChoice(Offer(1)->Data()));
    EXPECT_TRUE(log.Contains("cannot be loaded; the offer is not taken", eng::LogLevel::Error));
  }
  EXPECT_EQ(EternalTrialsRunManager::ToJson(run), before);
  EXPECT_FALSE(run.inGame);

  // Two applies in two frames (the curtain still falling): the second does nothing.
  for (const char* map : EternalTrialsRunManager::mapRotation) w->scenes.built.push_back(map);
  VostamarUIElement* play = Offer(1)->confirmButton.get();
  // This press must work after the refusal above, so a refused offer may not leave the screen
  // marked as confirmed.
  play->Apply();
  // Read after the first press, when the offer has already changed the run. Accepting it again
  // would move the seed a second time and add the perks twice.
  const int seed = run.currentStageSeed;
  const size_t perks = run.acquiredPerks.size();
  w->Step();
  play->Apply();
  EXPECT_TRUE(screen->confirmed());
  EXPECT_EQ(run.currentStageSeed, seed) << "the offer's id is added once";
  EXPECT_EQ(run.acquiredPerks.size(), perks);
  // The run began without perks, so its count equals that of the offer.
  EXPECT_EQ(perks, Offer(1)->Data().containedPerks.size());
  EXPECT_TRUE(run.inGame);
}

// ---- The nights ----------------------------------------------------------------------------

TEST(NightPreview, GroupsShowFewestFirstAndTheSummaryKeepsThatOrder) {
  WaveInfo night;
  auto group = [](const char* name, int count, bool elite = false) {
    WaveEnemyInfo e;
    e.enemyName = name;
    e.enemyCount = count;
    e.eliteEnemy = elite;
    return e;
  };
  // Knight comes first because of its count of 1 and not because it is elite. Archer and Runner
  // tie at 3 and must keep this order, which asks for a stable sort.
  night.enemies = {group("Archer", 3), group("Soldier", 10), group("Knight", 1, true),
                   group("Runner", 3)};
  NightPreviewElement::SortByCount(night);
  std::string order;
  for (const auto& e : night.enemies) order += e.enemyName + " ";
  EXPECT_EQ(order, "Knight Archer Runner Soldier ") << "equal counts keep their order";
}

TEST(NightPreview, EdgeFades) {
  struct Case {
    float scroll, range, top, bottom;
  };
  // The values fit the distance from each edge divided by 60 and capped at 1. At 170 of 200 the
  // bottom has 30 left, giving 0.5, while the top is full. A range of 0 or less means there is
  // nothing to scroll and no fade.
  for (const Case c : {Case{0, -40, 0, 0}, Case{0, 0, 0, 0}, Case{0, 200, 0, 1},
                       Case{30, 200, 0.5f, 1}, Case{170, 200, 1, 0.5f}, Case{200, 200, 1, 0}}) {
    const auto [top, bottom] = EternalTrialsMapPreview::EdgeFadeAlphas(c.scroll, c.range);
    EXPECT_FLOAT_EQ(top, c.top) << c.scroll << " of " << c.range;
    EXPECT_FLOAT_EQ(bottom, c.bottom) << c.scroll << " of " << c.range;
  }
}

TEST_F(ChoiceScreenTest, ThePreviewReusesItsRowsAndFadesWhenItScrolls) {
  Open();
  w->Step(2);
  EternalTrialsMapPreview* preview = screen->mapPreviewTT.get();
  // Counts the rows made for offer 1, which opening the frame has selected.
  const size_t rows = preview->previewElements.size();
  // A shorter offer: fewer rows shown, none made.
  frame->Focus(Offer(1)->weapon.get());
  frame->Focus(Offer(0)->weapon.get());
  w->Step(2);
  // The list grows to the longest offer seen so far: a shorter one hides rows, a longer one adds
  // the missing ones.
  EXPECT_EQ(preview->previewElements.size(), std::max(rows, Offer(0)->Data().waveInfos.size()));
  ASSERT_TRUE(preview->topFade && preview->bottomFade);
  EXPECT_FALSE(preview->topFade->enabled()) << "at the top";
  // Thirty units down a content that is taller than its view: half the top fade.
  eng::RectTransform* content = preview->nightsContent.get();
  eng::RectTransform* view = preview->nightsViewport.get();
  // Half the content's height leaves the other half to scroll, so the range is positive and fades
  // apply. The local `content` hides the fixture member of the same name.
  view->SetSizeWithCurrentAnchors(eng::RectTransform::Axis::Vertical, content->height() / 2);
  content->SetAnchoredPosition({0, 30});
  // Called directly so that the new size and position take effect without a frame in between.
  preview->UpdateFades();
  EXPECT_TRUE(preview->topFade->enabled());
  EXPECT_NEAR(preview->topFade->color.a, 0.5f, 1e-4);
  // The view as tall as its rows: no fades.
  view->SetSizeWithCurrentAnchors(eng::RectTransform::Axis::Vertical, content->height() + 10);
  content->SetAnchoredPosition({0, 0});
  // The view is 10 taller than its content, so the range is -10 and this runs the negative case of
  // EdgeFadeAlphas on real widgets.
  preview->UpdateFades();
  EXPECT_FALSE(preview->topFade->enabled() || preview->bottomFade->enabled());
}

}  // namespace
}  // namespace vostamar
