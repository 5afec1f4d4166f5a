// The pause screen's grids: the two-row, column-major navigation for grids of every shape (the
// neighbours given or not, the right-most grid's left edge, the odd last column), the night
// boost tile, the night title, the stat rows and the units summary's grouping.
#include "menus/pause/pause_ui_loadout_helper.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/tag_manager.h"
#include "core/tagged_object.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/sprite.h"
#include "menus/markers/screen_marker_icon.h"
#include "menus/pause/player_units_info.h"
#include "ui/voui_buttons.h"
#include "waves/wave_info.h"

namespace vostamar {
namespace {

// Checks the pause screen's calculations without opening the screen: bare buttons stand in for
// tiles, static functions link or format them, and results are compared as text. A grid records a
// name for each element it creates, so the links can be printed and held against one expected
// string. Tiles are numbered down each column, so even numbers form the top row and odd numbers
// the bottom row. The last test uses live objects instead, found through their tags after a frame.
struct Grid {
  eng::EngineHarness h;
  std::map<const VostamarUIElement*, std::string> names;
  std::vector<VostamarUIElement*> tiles;
  // Makes an element and records its name, but does not add it to the tiles, so neighbours such as
  // T, B and R appear in the links without getting an entry of their own.
  VostamarUIElement* Element(const std::string& name) {
    auto* e = h.scene().CreateGameObject(name)->AddComponent<VOUITextButton>();
    names[e] = name;
    return e;
  }
  explicit Grid(int n) {
    for (int k = 0; k < n; ++k) {
      std::string name = std::to_string(k);
      name.insert(name.begin(), 't');
      tiles.push_back(Element(name));
    }
  }
  // A missing link prints as "-"; an element not made by this grid would print as empty text.
  std::string Name(const eng::Ref<VostamarUIElement>& e) {
    return e.get() ? names[e.get()] : "-";
  }
  /// "up down left right" of every tile, "|"-separated.
  std::string Links() {
    std::string out;
    for (VostamarUIElement* t : tiles) {
      if (!out.empty()) out.append(" | ");
      // This order fixes the meaning of the expected strings; changing it means rewriting them.
      for (const auto* link : {&t->topNav, &t->botNav, &t->leftNav, &t->rightNav}) {
        // Compares addresses, not targets, so a space goes before each link except the first even
        // when two links lead to the same element.
        if (link != &t->topNav) out.push_back(' ');
        out.append(Name(*link));
      }
    }
    return out;
  }
};

// With four tiles the rows are t0 t2 and t1 t3. In "T t1 t2 t2", t0 goes up to T, down to t1, and
// both left, by wrapping, and right to t2. The last column leads to R if there is one and
// otherwise wraps to the first. In a right-most grid of four, left from the first column leads to
// T instead of wrapping.
TEST(PauseGridNavigation, TwoRowsFilledColumnByColumn) {
  struct Case {
    int n;
    bool rightGiven, rightMost;
    const char* links;
  };
  // With an odd count of three or more the last tile has nothing below it, so down goes to the
  // bottom tile one column back: t4 to t3 in the grid of five. With three tiles t1 is alone in its
  // row: it has no left link, and its right leads to R or, without R, to itself.
  const Case cases[] = {
      {1, true, false, "T B - R"},
      {2, true, false, "T t1 - R | t0 B - R"},
      {3, true, false, "T t1 t2 t2 | t0 B - R | T t1 t0 R"},
      {4, true, false, "T t1 t2 t2 | t0 B t3 t3 | T t3 t0 R | t2 B t1 R"},
      {4, false, false, "T t1 t2 t2 | t0 B t3 t3 | T t3 t0 t0 | t2 B t1 t1"},
      {5, true, false, "T t1 t4 t2 | t0 B t3 t3 | T t3 t0 t4 | t2 B t1 R | T t3 t2 R"},
      {7, false, false,
       "T t1 t6 t2 | t0 B t3 t3 | T t3 t0 t4 | t2 B t1 t5 | T t5 t2 t6 | t4 B t3 t1 | T t5 t4 t0"},
      {8, true, false,
       "T t1 t6 t2 | t0 B t7 t3 | T t3 t0 t4 | t2 B t1 t5 | T t5 t2 t6 | t4 B t3 t7 | T t7 t4 R | "
       "t6 B t5 R"},
      {1, false, true, "T B T -"},
      {3, false, true, "T t1 T t2 | t0 B - t1 | T t1 t0 t0"},
      {4, false, true, "T t1 T t2 | t0 B T t3 | T t3 t0 t0 | t2 B t1 t1"},
      {7, false, true,
       "T t1 T t2 | t0 B T t3 | T t3 t0 t4 | t2 B t1 t5 | T t5 t2 t6 | t4 B t3 t1 | T t5 t4 t0"},
  };
  for (const Case& c : cases) {
    // A fresh grid for each case, because links are stored on the tiles and would carry over.
    Grid g(c.n);
    VostamarUIElement* top = g.Element("T");
    VostamarUIElement* bottom = g.Element("B");
    VostamarUIElement* right = c.rightGiven ? g.Element("R") : nullptr;
    // The bottom neighbour is passed before the top one; swapping them would exchange T and B in
    // the results.
    PauseUILoadoutHelper::CalculateGridNavigation(g.tiles, bottom, top, right, false, false,
                                                  c.rightMost);
    EXPECT_EQ(g.Links(), c.links) << "n = " << c.n << (c.rightMost ? " right-most" : "");
  }
}

// One grid plays both roles here, above the menu and below it. Down from the lowest button enters
// at t0. Up from the highest button enters at the last tile of the bottom row, the largest odd
// number: t1 of three, t3 of four, t5 of seven. A single tile has no bottom row, so t0 is used.
TEST(PauseGridNavigation, TheMenuButtonsReachIntoTheTopAndBottomGrids) {
  struct Case {
    int n;
    const char* upFromTopmost;
  };
  for (const Case& c : {Case{1, "t0"}, Case{3, "t1"}, Case{4, "t3"}, Case{7, "t5"}}) {
    Grid g(c.n);
    VostamarUIElement* top = g.Element("T");
    VostamarUIElement* bottom = g.Element("B");
    // The topmost button is what lies below a grid above the menu, and the lowest button is what
    // lies above a grid below it, hence the crossed order compared with the test before.
    PauseUILoadoutHelper::CalculateGridNavigation(g.tiles, top, bottom, nullptr, true, true, false,
                                                  top, bottom);
    EXPECT_EQ(g.Name(bottom->botNav), "t0") << c.n;
    EXPECT_EQ(g.Name(top->topNav), c.upFromTopmost) << c.n;
  }
  Grid empty(0);
  VostamarUIElement* top = empty.Element("T");
  PauseUILoadoutHelper::CalculateGridNavigation(empty.tiles, top, top, nullptr, true, true, true,
                                                top, top);
  EXPECT_EQ(empty.Name(top->topNav), "-");  // nothing linked for an empty grid
}

TEST(PauseNightPreview, BoostTileAndTitle) {
  // One step is a tenth above or below 1: 1.3 gives 3 and 0.8 gives -2, while 1.05 is half a step
  // and counts as none.
  EXPECT_EQ(PauseUILoadoutHelper::DifficultyBoostSteps(1.3f), 3);
  EXPECT_EQ(PauseUILoadoutHelper::DifficultyBoostSteps(1.05f), 0);
  EXPECT_EQ(PauseUILoadoutHelper::DifficultyBoostSteps(0.8f), -2);
  // The second value gets half the boost: 30% on the first and 15% on the second.
  EXPECT_EQ(PauseUILoadoutHelper::DifficultyBoostDescription(1.3f, "health", "damage"),
            "+ 30% health\n+ 15% damage");
  WaveInfo wave;
  wave.waveNumber = 3;
  wave.outOfWaves = 5;
  // With true the last argument leaves no trace in the text. With false it appears in brackets one
  // higher, so 1 reads as 2, because it counts from 0 while waveNumber is shown as it is.
  EXPECT_EQ(PauseUILoadoutHelper::NightTitle("Night", wave, true, 2),
            "Night: <style=Body Numerals>3</style>/<style=Body Numerals>5");
  EXPECT_EQ(PauseUILoadoutHelper::NightTitle("Night", wave, false, 1),
            "Night: <style=Body Numerals>3</style>(<style=Body Numerals>2</style>)"
            "<style=Body Numerals></style>/<style=Body Numerals>5");
  // An empty wave still gives a full title, 0 of 0.
  EXPECT_EQ(PauseUILoadoutHelper::NightTitle("Night", WaveInfo{}, true, 0),
            "Night: <style=Body Numerals>0</style>/<style=Body Numerals>0");
}

TEST(PauseUnitStats, ZeroHidesARowWholeValuesHaveNoDecimal) {
  // Zero gives empty text, which is what hides a row. Others are rounded to one decimal, dropped
  // when the value is whole. 2.25 is exact in binary, so "2.3" shows that a half rounds up;
  // printf's usual rounding to even would print 2.2.
  const std::pair<float, const char*> cases[] = {
      {2, "2"}, {2.5f, "2.5"}, {0, ""}, {2.25f, "2.3"}, {0.05f, "0.1"}, {12, "12"}, {-1.5f, "-1.5"}};
  for (const auto& [value, text] : cases)
    EXPECT_EQ(UnitStatsDisplayUI::Format(value), text) << value;
}

TEST(PauseUnitsSummary, UnitsOfOneIconAndNameAreOneKind) {
  eng::EngineHarness h;
  // The registry is created ahead of the units, whose tags are how the summary finds them; nothing
  // passes the units to it directly.
  h.scene().CreateGameObject("Registry")->AddComponent<TagManager>();
  auto* info = h.scene().CreateGameObject("Units Info")->AddComponent<PlayerUnitsInfo>();
  auto swordIcon = std::make_shared<eng::Sprite>();
  auto bowIcon = std::make_shared<eng::Sprite>();
  auto unit = [&](const std::string& key, std::shared_ptr<eng::Sprite> sprite, bool withIcon = true) {
    eng::GameObject* go = h.scene().CreateGameObject(key);
    // Kept inactive until the tags and icon are filled in, so that activation sees a complete
    // unit.
    go->SetActive(false);
    go->AddComponent<TaggedObject>()->tags = {TagManager::ETag::PlayerOwned,
                                              TagManager::ETag::PlayerUnit};
    if (withIcon) {
      auto* icon = go->AddComponent<ScreenMarkerIcon>();
      // The parameter is the lambda's own copy, so moving it leaves the caller's swordIcon usable
      // for the next unit.
      icon->sprite = std::move(sprite);
      icon->locaKey = key;
      icon->isPlayerUnit = true;
    }
    go->SetActive(true);
  };
  // Six units make three kinds: four soldiers, one captain who shares their icon but not their
  // name, and one archer. The kinds come out in the order the units were made.
  for (int i = 0; i < 4; ++i) unit("Units/Soldier", swordIcon);
  unit("Units/Captain", swordIcon);  // the same icon, another name
  unit("Units/Archer", bowIcon);
  h.Step();
  const UnitsInfo summary = info->GetUnitsInfo();
  ASSERT_EQ(summary.Units.size(), 3u);
  EXPECT_EQ(summary.Units[0].unitCount, 4);
  EXPECT_EQ(summary.Units[1].unitCount, 1);
  EXPECT_EQ(summary.Units[2].unitIcon, bowIcon);

  // Starts counting here, so messages from the first summary are not included.
  eng::ScopedLogCapture log;
  unit("Units/Nameless", nullptr, false);
  unit("Units/Nameless", nullptr, false);
  h.Step();
  EXPECT_EQ(info->GetUnitsInfo().Units.size(), 3u);  // left out, warned once
  info->GetUnitsInfo();
  // Two units without an icon and two summaries could give four warnings; one is expected.
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 1);
}

}  // namespace
}  // namespace vostamar
