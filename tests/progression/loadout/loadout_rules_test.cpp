/*
 * Checks the loadout rules on plain data, without a scene or an engine. Open takes the catalogue,
 * the current loadout and the rules, puts the loadout in order and returns the grids of tiles with
 * their picks. Click then changes the picks and the loadout together, so the click tests always
 * open first and compare both. The order of the items is part of the result: it decides which perk
 * is dropped next and is why the lists are compared as text. The heading, the mutator bonus and
 * the links between tiles are computed separately from their arguments.
 */
#include "progression/loadout/loadout_rules.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "core/levels/level_info.h"
#include "core/perk_system/equippable.h"

namespace vostamar::loadout {
namespace {

// Two weapons, five perks and two mutators; the second weapon, the fifth perk and the second
// mutator are locked. Items are named by one or two letters.
struct Catalogue {
  // byName finds an item by its short name, while all keeps the order in which the items were
  // added, which is the catalogue order the grids depend on. The locked set holds plain pointers
  // to items that these two keep alive.
  std::map<std::string, Item> byName;
  Items all;
  std::set<const Equippable*> locked;

  // The factor is used for mutators only; the check is made at compile time, so the other item
  // types need no such member.
  template <class T>
  Item Add(const std::string& name, bool isLocked, float factor = 1.2f) {
    auto item = std::make_shared<T>();
    item->displayName = name;
    if constexpr (std::is_same_v<T, EquippableMutation>) item->scoreMultiplyerOnWin = factor;
    byName[name] = item;
    all.push_back(item);
    if (isLocked) locked.insert(item.get());
    return item;
  }
  // Weapons, perks and mutators are mixed on purpose, so a grid has to pick out its own kind and
  // still keep the order. U belongs to none of the three grids.
  Catalogue() {
    Add<EquippableWeapon>("W1", false);
    Add<EquippablePerk>("A", false);
    Add<EquippablePerk>("B", false);
    Add<EquippableWeapon>("W2", true);
    Add<EquippablePerk>("C", false);
    Add<EquippableMutation>("M1", false);
    Add<EquippablePerk>("D", false);
    Add<EquippablePerk>("E", true);
    Add<EquippableMutation>("M2", true);
    Add<EquippableBuildingUpgrade>("U", false);
  }
  // An unknown name throws, so a misspelt item in a table fails at once.
  const Item& operator[](const std::string& n) { return byName.at(n); }
  Items List(std::initializer_list<std::string> names) {
    Items out;
    for (const auto& n : names) out.push_back(byName.at(n));
    return out;
  }
  // The function refers to this catalogue and its current locked set. It must not outlive the
  // catalogue, and clearing the set changes its later answers.
  std::function<bool(const Equippable&)> Unlocked() const {
    return [this](const Equippable& e) { return !locked.count(&e); };
  }
};

// Items are joined by spaces in their stored order and an empty pointer shows as "-", so a wrong
// order or a hole is visible in the failure text.
std::string Names(const Items& items) {
  std::string s;
  for (const Item& i : items) {
    if (!s.empty()) s.push_back(' ');
    s.append(i ? i->displayName : std::string("-"));
  }
  return s;
}

// The level exists only during this call, so the returned rules have to stand without it.
Rules Classic(int maxPerks, Items fixed = {}) {
  LevelInfo level;
  level.maxPerkCount = maxPerks;
  level.fixedLoadout = std::move(fixed);
  return Rules::For(false, &level);
}

TEST(LoadoutOpen, TilesUnlockedFirstThenLockedEachInCatalogueOrder) {
  Catalogue c;
  Items loadout;
  const OpenResult r = Open(c.all, loadout, Classic(5), c.Unlocked());
  EXPECT_EQ(Names(r.grids.weapons), "W1 W2");
  EXPECT_EQ(Names(r.grids.perks), "A B C D E");
  EXPECT_EQ(Names(r.grids.mutators), "M1 M2");
}

// The loadout keeps the order it came in, while pickedPerks follows the tiles. From W1 D C B A
// with two perks allowed, C and D go as the last in the catalogue; the loadout then reads W1 B A,
// the picks A B. A fixed loadout is rebuilt in tile order, unlocked first, so W2 E C becomes C W2
// E. A weapon put in because none is left goes to the end, as in A W1.
TEST(LoadoutOpen, RulesTable) {
  Catalogue c;
  struct Case {
    const char* what;
    std::vector<std::string> start;
    Rules rules;
    std::string equipped;  // the loadout afterwards, in order
    std::string pickedPerks;
    // Counts just the perks taken out for being over the limit. Locked items, and what the trials
    // take out, leave it at 0.
    int removed;
    // Can be true with nothing removed: three fixed perks over a limit of one are reported as
    // excess, but stay.
    bool logged;
  };
  auto L = [](std::initializer_list<std::string> n) { return std::vector<std::string>(n); };
  const Case cases[] = {
      {"kept as it is", L({"W1", "A", "M1"}), Classic(5), "W1 A M1", "A", 0, false},
      {"no weapon: the first weapon tile", L({"A"}), Classic(5), "A W1", "A", 0, false},
      {"four perks, two allowed: the last in catalogue order go", L({"W1", "D", "C", "B", "A"}),
       Classic(2), "W1 B A", "A B", 2, true},
      {"no perks allowed", L({"W1", "A", "B"}), Classic(0), "W1", "", 2, true},
      {"a locked item equipped before is dropped", L({"W2", "E", "M2", "A"}), Classic(5), "A W1",
       "A", 0, false},
      {"the fixed loadout alone, locked items included", L({"W1", "A", "B", "M1"}),
       Classic(5, c.List({"W2", "E", "C"})), "C W2 E", "C E", 0, false},
      {"fixed perks over the limit stay", L({}), Classic(1, c.List({"W1", "A", "B", "C"})),
       "W1 A B C", "A B C", 0, true},
      {"the trials: the weapon stays, perks and mutators go", L({"W1", "A", "M1", "B"}),
       Rules::For(true, nullptr), "W1", "", 0, false},
      {"without a level: the plain rules", L({"W1", "A", "B", "C", "D"}),
       Rules::For(false, nullptr), "W1 A B C D", "A B C D", 0, false},
  };
  for (const Case& k : cases) {
    Items loadout;
    for (const auto& n : k.start) loadout.push_back(c[n]);
    const OpenResult r = Open(c.all, loadout, k.rules, c.Unlocked());
    EXPECT_EQ(Names(loadout), k.equipped) << k.what;
    EXPECT_EQ(Names(r.grids.pickedPerks), k.pickedPerks) << k.what;
    EXPECT_EQ(r.excessRemoved, k.removed) << k.what;
    EXPECT_EQ(r.hadExcess, k.logged) << k.what;
    EXPECT_FALSE(r.noWeaponToFallBackOn) << k.what;
    // Whatever is in the loadout must be picked in a grid; otherwise the player would carry an
    // item that no tile shows as chosen.
    for (const Item& e : loadout)
      EXPECT_TRUE(r.grids.IsPicked(e.get())) << k.what << ": " << e->displayName;
  }
}

// The trials ignore the fixed loadout of their level. M1 is dropped with the other mutators, and
// W1 comes in as the first weapon tile, not as a fixed item.
TEST(LoadoutOpen, TheTrialsHaveNoMutatorGridAndTheirLevelsFixedItemsGetNoFlag) {
  Catalogue c;
  LevelInfo lvl;
  lvl.fixedLoadout = c.List({"W1"});
  const Rules r = Rules::For(true, &lvl);
  EXPECT_FALSE(r.hasFixedLoadout);
  Items loadout = c.List({"M1"});
  const OpenResult o = Open(c.all, loadout, r, c.Unlocked());
  EXPECT_TRUE(o.grids.mutators.empty());
  EXPECT_EQ(Names(loadout), "W1");
}

// The fallback needs at least one weapon tile. Without one the loadout is left with its perk and
// the result says so; an empty catalogue behaves the same.
TEST(LoadoutOpen, NoWeaponTileIsReportedNotIndexed) {
  Catalogue c;
  Items noWeapons;
  for (const Item& i : c.all)
    if (KindOf(i.get()) != Kind::Weapon) noWeapons.push_back(i);
  Items loadout = c.List({"A"});
  const OpenResult r = Open(noWeapons, loadout, Classic(5), c.Unlocked());
  EXPECT_TRUE(r.noWeaponToFallBackOn);
  EXPECT_EQ(Names(loadout), "A");
  Items empty;
  EXPECT_TRUE(Open({}, empty, Classic(5), c.Unlocked()).noWeaponToFallBackOn);
}

// Keeps the rules, loadout and grids of one opened menu between clicks. OpenWith replaces all
// three, so one test can open several times.
class LoadoutClick : public ::testing::Test {
 protected:
  void OpenWith(std::initializer_list<std::string> start, Rules r) {
    rules = std::move(r);
    loadout = c.List(start);
    grids = Open(c.all, loadout, rules, c.Unlocked()).grids;
  }
  // The lock is looked up at the click, so clearing c.locked after OpenWith unlocks a tile that
  // was locked when the grids were made. The namespace is written out because this method hides
  // the free function of the same name.
  bool Click(const std::string& name) {
    return loadout::Click(grids, loadout, rules, c[name], c.locked.count(c[name].get()) > 0);
  }
  Catalogue c;
  Rules rules;
  Items loadout;
  Grids grids;
};

// A click on a picked perk takes it out, and one over the limit drops the oldest. With a limit of
// 2, C A D B goes C, then C A, then A D, then D B. With a limit of 0 the clicked perk stays alone,
// and a second click on it doesn't take it out.
TEST_F(LoadoutClick, PerksKeepTheNewestOthersUnderTheLimit) {
  struct Case {
    std::vector<std::string> clicks;
    int max;
    std::string perks;
  };
  const Case cases[] = {
      {{"A", "B", "C", "D"}, 3, "B C D"},
      {{"A", "B", "C", "B"}, 3, "A C"},
      {{"A", "B", "C", "A"}, 3, "B C"},
      {{"C", "A", "D", "B"}, 2, "D B"},
      {{"A", "B"}, 1, "B"},
      {{"A", "A"}, 3, ""},
      {{"A", "B"}, 0, "B"},  // no perks allowed still leaves the clicked perk
      {{"A", "A"}, 0, "A"},
  };
  for (const Case& k : cases) {
    OpenWith({"W1"}, Classic(k.max));
    std::string trail;
    for (const auto& n : k.clicks) {
      EXPECT_TRUE(Click(n));
      trail += n;
    }
    EXPECT_EQ(Names(grids.pickedPerks), k.perks) << trail << " max " << k.max;
    // The perks in the loadout must match the picks in order as well, since that order decides
    // which is dropped next.
    Items perksEquipped;
    for (const Item& e : loadout)
      if (KindOf(e.get()) == Kind::Perk) perksEquipped.push_back(e);
    EXPECT_EQ(Names(perksEquipped), k.perks) << trail << " max " << k.max;
  }
}

// The old weapon leaves and the new one is added at the end, so W1 A becomes A W2. Clicking the
// picked weapon again still returns true, but changes nothing, so the player is never left without
// a weapon.
TEST_F(LoadoutClick, AWeaponReplacesThePickedOneAndTheSameWeaponStays) {
  OpenWith({"W1", "A"}, Classic(5));
  c.locked.clear();  // W2 unlocked for this test's clicks
  EXPECT_TRUE(Click("W2"));
  EXPECT_EQ(Names(grids.pickedWeapons), "W2");
  EXPECT_EQ(Names(loadout), "A W2");
  EXPECT_TRUE(Click("W2"));
  EXPECT_EQ(Names(grids.pickedWeapons), "W2");
  EXPECT_EQ(Names(loadout), "A W2");
}

// The perk limit of 0 shows that it doesn't apply to mutators. A second click takes M1 out and
// leaves M2 and the weapon.
TEST_F(LoadoutClick, MutatorsToggleWithoutALimit) {
  OpenWith({"W1"}, Classic(0));
  c.locked.clear();
  EXPECT_TRUE(Click("M1"));
  EXPECT_TRUE(Click("M2"));
  EXPECT_EQ(Names(grids.pickedMutators), "M1 M2");
  EXPECT_TRUE(Click("M1"));
  EXPECT_EQ(Names(grids.pickedMutators), "M2");
  EXPECT_EQ(Names(loadout), "W1 M2");
}

// Each refused click returns false and leaves the loadout alone: locked tiles, U with no grid for
// its kind, and an empty item. Under a fixed loadout neither adding B nor removing A is possible.
TEST_F(LoadoutClick, LockedTilesFixedLoadoutsAndOtherItemsAreIgnored) {
  OpenWith({"W1"}, Classic(5));
  EXPECT_FALSE(Click("E"));
  EXPECT_FALSE(Click("W2"));
  EXPECT_FALSE(Click("U"));
  EXPECT_FALSE(loadout::Click(grids, loadout, rules, nullptr, false));
  EXPECT_EQ(Names(loadout), "W1");

  OpenWith({}, Classic(5, c.List({"W1", "A"})));
  EXPECT_FALSE(Click("B"));
  EXPECT_FALSE(Click("A"));
  EXPECT_EQ(Names(loadout), "W1 A");
}

// The count is left out where the limit means nothing to the player: in the trials, and with a
// fixed loadout even though a limit of 3 is set.
TEST(LoadoutTexts, PerkHeadingCountsOnlyInClassicWithoutAFixedLoadout) {
  Catalogue c;
  EXPECT_EQ(PerkHeading("Perks", Classic(3), 2), "Perks (2/3)");
  EXPECT_EQ(PerkHeading("Perks", Rules::For(true, nullptr), 2), "Perks");
  EXPECT_EQ(PerkHeading("Perks", Classic(3, c.List({"A"})), 1), "Perks");
}

// The factors are multiplied, not added: 1.1 * 1.1 * 1.1 = 1.331 gives +33%, where adding would
// give +30%, and 1.2 * 1.5 = 1.8 gives +80%. A product below 1 has a minus sign, and a product of
// exactly 1 reads +0%.
TEST(LoadoutTexts, MutatorBonus) {
  auto M = [](float f) {
    auto m = std::make_shared<EquippableMutation>();
    m->scoreMultiplyerOnWin = f;
    return Item(m);
  };
  struct Case {
    Items mutators;
    std::string ending;
  };
  const Case cases[] = {
      {{M(1.1f), M(1.1f), M(1.1f)}, "+33%"},
      {{M(1.0f)}, "+0%"},
      {{M(0.9f)}, "-10%"},
      {{M(1.2f), M(1.5f)}, "+80%"},
  };
  for (const Case& k : cases) {
    const auto text = MutatorBonusText("Bonus", k.mutators);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "Bonus: <style=Body Bold>" + k.ending);
  }
  // Without mutators there is no text at all, which differs from the +0% of a mutator with factor
  // 1.
  EXPECT_FALSE(MutatorBonusText("Bonus", {}));
}

// Left and right run through the tiles in order, past the ends into the list above or below. Up
// from the first row aims at the same column in the row that starts at aboveCount - aboveCount %
// columns, capped at the last item. With 6 columns and 8 above, tile 1 aims at 6 + 1 = 7; with 6
// above, tile 0 aims at 6, capped to 5. Down from the last row takes the same column below, capped
// too.
TEST(LoadoutNavigation, LinksTable) {
  using W = NavTarget::Where;
  // A single element has no index, so -1 stands in its place; none is the default target and means
  // the key leads nowhere.
  const NavTarget none{}, aboveEl{W::AboveElement, -1}, belowEl{W::BelowElement, -1};
  auto Own = [](int i) { return NavTarget{W::Own, i}; };
  auto Above = [](int i) { return NavTarget{W::Above, i}; };
  auto Below = [](int i) { return NavTarget{W::Below, i}; };
  struct Case {
    const char* what;
    // n is the number of tiles and c the number of columns. With 8 tiles in 6 columns, tile 4 has
    // nothing straight below, as 4 + 6 = 10 is past the end, so down leads to the last tile, 7.
    int n, c;
    // An element takes the place of a list on its side, even when that list has items.
    bool aboveElement;
    int aboveCount;
    bool belowElement;
    int belowCount;
    int tile;
    NavLinks links;  // left, right, up, down
  };
  const Case cases[] = {
      // 8 tiles in 6 columns, a list of 3 above and of 8 below.
      {"first tile", 8, 6, false, 3, false, 8, 0, {Above(2), Own(1), Above(0), Own(6)}},
      {"first row, no tile under it",
       8,
       6,
       false,
       3,
       false,
       8,
       4,
       {Own(3), Own(5), Above(2), Own(7)}},
      {"last row", 8, 6, false, 3, false, 8, 7, {Own(6), Below(0), Own(1), Below(1)}},
      {"last row over a shorter list",
       8,
       6,
       false,
       3,
       false,
       1,
       7,
       {Own(6), Below(0), Own(1), Below(0)}},
      // 6 tiles, a full row: all in the last row.
      {"full row, beyond the list below",
       6,
       6,
       false,
       8,
       false,
       4,
       5,
       {Own(4), Below(0), Above(7), Below(3)}},
      {"full row above leads to its last tile",
       6,
       6,
       false,
       6,
       false,
       0,
       0,
       {Above(5), Own(1), Above(5), none}},
      {"a longer list above", 3, 6, false, 8, false, 0, 1, {Own(0), Own(2), Above(7), none}},
      {"a longer list above, first column",
       3,
       6,
       false,
       8,
       false,
       0,
       0,
       {Above(7), Own(1), Above(6), none}},
      {"elements win over lists", 2, 6, true, 8, true, 8, 0, {aboveEl, Own(1), aboveEl, belowEl}},
      {"elements at both ends", 2, 6, true, 0, true, 0, 1, {Own(0), belowEl, aboveEl, belowEl}},
      {"a column count of 0 counts as 1",
       2,
       0,
       false,
       0,
       false,
       0,
       0,
       {none, Own(1), none, Own(1)}},
  };
  for (const Case& k : cases) {
    const auto links =
        GridNavigation(k.n, k.c, k.aboveElement, k.aboveCount, k.belowElement, k.belowCount);
    // Checked first, because the tile of the case is used as an index into the links.
    ASSERT_EQ(links.size(), static_cast<size_t>(k.n)) << k.what;
    const NavLinks& l = links[static_cast<size_t>(k.tile)];
    EXPECT_EQ(l.left, k.links.left) << k.what << ": left";
    EXPECT_EQ(l.right, k.links.right) << k.what << ": right";
    EXPECT_EQ(l.up, k.links.up) << k.what << ": up";
    EXPECT_EQ(l.down, k.links.down) << k.what << ": down";
  }
  // No tiles give no links, even with lists on both sides.
  EXPECT_TRUE(GridNavigation(0, 6, false, 3, false, 3).empty());
}

}  // namespace
}  // namespace vostamar::loadout
