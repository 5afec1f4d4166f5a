/*
 * Works out loadout changes on plain item lists, editing the caller's loadout in place. Open
 * builds the grids and brings the loadout into line with the rules; Click then keeps the picked
 * lists and the loadout matching as tiles are toggled. Both need the same Rules, normally made by
 * Rules::For. The remaining functions only compute texts and controller links and change nothing.
 */
#include "progression/loadout/loadout_rules.h"

#include <algorithm>
#include <cstdio>

#include "core/levels/level_info.h"
#include "core/perk_system/equippable.h"

namespace vostamar::loadout {

namespace {

// Items are compared by address, so two separate objects with equal contents count as different
// items.
bool Contains(const Items& list, const Equippable* item) {
  return std::any_of(list.begin(), list.end(), [item](const Item& e) { return e.get() == item; });
}
void Equip(Items& loadout, const Item& item) {
  if (item && !Contains(loadout, item.get())) loadout.push_back(item);
}
void Unequip(Items& loadout, const Equippable* item) {
  auto it = std::find_if(loadout.begin(), loadout.end(),
                         [item](const Item& e) { return e.get() == item; });
  if (it != loadout.end()) loadout.erase(it);
}
void Remove(Items& list, const Equippable* item) {
  auto it =
      std::find_if(list.begin(), list.end(), [item](const Item& e) { return e.get() == item; });
  if (it != list.end()) list.erase(it);
}

}  // namespace

// Accepts null, which fails every cast and gives Other. Derived classes count as their base kind.
Kind KindOf(const Equippable* item) {
  if (dynamic_cast<const EquippableWeapon*>(item)) return Kind::Weapon;
  if (dynamic_cast<const EquippablePerk*>(item)) return Kind::Perk;
  if (dynamic_cast<const EquippableMutation*>(item)) return Kind::Mutator;
  return Kind::Other;
}

Rules Rules::For(bool eternalTrial, const LevelInfo* level) {
  Rules r;
  r.eternalTrial = eternalTrial;
  // Without a level the defaults stay: five perks and no fixed loadout.
  if (!level) return r;
  r.maxPerkCount = level->maxPerkCount;
  r.fixedLoadout = level->fixedLoadout;
  r.hasFixedLoadout = !eternalTrial && level->HasFixedLoadout();
  return r;
}

bool Rules::InFixedLoadout(const Equippable* item) const { return Contains(fixedLoadout, item); }

// Anything that is neither weapon nor perk falls to the mutators, so callers must filter out
// Kind::Other first.
Items& Grids::Tiles(Kind kind) {
  return kind == Kind::Weapon ? weapons : kind == Kind::Perk ? perks : mutators;
}
Items& Grids::Picked(Kind kind) {
  return kind == Kind::Weapon ? pickedWeapons : kind == Kind::Perk ? pickedPerks : pickedMutators;
}
// Casting const away is harmless here, because the other overload only chooses a list and changes
// nothing.
const Items& Grids::Tiles(Kind kind) const { return const_cast<Grids*>(this)->Tiles(kind); }
const Items& Grids::Picked(Kind kind) const { return const_cast<Grids*>(this)->Picked(kind); }
bool Grids::IsPicked(const Equippable* item) const {
  return Contains(pickedWeapons, item) || Contains(pickedPerks, item) ||
         Contains(pickedMutators, item);
}

OpenResult Open(const Items& all, Items& loadout, const Rules& rules,
                const std::function<bool(const Equippable&)>& isUnlocked) {
  OpenResult out;
  Grids& g = out.grids;
  for (int pass = 0; pass < 2; ++pass) {
    const bool lockedPass = pass == 1;
    for (const Item& item : all) {
      if (!item || isUnlocked(*item) == lockedPass) continue;
      const Kind kind = KindOf(item.get());
      if (kind == Kind::Other) continue;
      if (rules.eternalTrial && kind == Kind::Mutator) {
        Unequip(loadout, item.get());
        continue;  // the trials have no mutator grid
      }
      const bool equipped = Contains(loadout, item.get());
      if (lockedPass && equipped && !rules.InFixedLoadout(item.get())) Unequip(loadout, item.get());
      bool picked = false;
      // Looks again rather than reusing equipped, because the line above may just have removed a
      // locked item.
      if (Contains(loadout, item.get())) {
        if (rules.hasFixedLoadout)
          picked = rules.InFixedLoadout(item.get());
        else if (rules.eternalTrial)
          picked = kind == Kind::Weapon;
        else
          picked = true;
        if (!picked) Unequip(loadout, item.get());
      } else if (rules.hasFixedLoadout && rules.InFixedLoadout(item.get())) {
        Equip(loadout, item);
        picked = true;
      }
      if (picked) g.Picked(kind).push_back(item);
      g.Tiles(kind).push_back(item);
    }
  }

  // Picked perks stand in tile order, so the last tiles go first: 7 picked with a maximum of 5
  // drops indexes 6 and 5. With a fixed loadout every picked perk belongs to it, so hadExcess can
  // be true while excessRemoved stays 0.
  const int excess = static_cast<int>(g.pickedPerks.size()) - rules.maxPerkCount;
  if (excess > 0) {
    out.hadExcess = true;
    for (int i = static_cast<int>(g.pickedPerks.size()) - 1; i >= 0 && out.excessRemoved < excess;
         --i) {
      const Item perk = g.pickedPerks[static_cast<size_t>(i)];
      if (rules.InFixedLoadout(perk.get())) continue;
      Unequip(loadout, perk.get());
      // Erasing while counting down shifts only entries already visited.
      g.pickedPerks.erase(g.pickedPerks.begin() + i);
      ++out.excessRemoved;
    }
  }

  if (g.pickedWeapons.empty() && !rules.hasFixedLoadout) {
    if (g.weapons.empty()) {
      out.noWeaponToFallBackOn = true;
    } else {
      // Unlocked tiles were added first, so the front is an unlocked weapon whenever there is one.
      Equip(loadout, g.weapons.front());
      g.pickedWeapons.push_back(g.weapons.front());
    }
  }
  return out;
}

bool Click(Grids& g, Items& loadout, const Rules& rules, const Item& clicked, bool locked) {
  if (!clicked || locked || rules.hasFixedLoadout) return false;
  const Kind kind = KindOf(clicked.get());
  if (kind == Kind::Other) return false;
  Items& picked = g.Picked(kind);
  if (kind == Kind::Weapon) {
    // Clicking the weapon already picked removes it and puts it back, so a click never leaves the
    // weapon slot empty.
    for (auto it = picked.rbegin(); it != picked.rend(); ++it) Unequip(loadout, it->get());
    picked.clear();
    Equip(loadout, clicked);
    picked.push_back(clicked);
    return true;
  }
  if (kind == Kind::Perk) {
    // From the newest back: once maxPerkCount other perks have been counted, every tile reached
    // is dropped (the clicked one too, which the toggle below then picks again).
    std::vector<const Equippable*> marked;
    int others = 0;
    // With a maximum of 3 and A, B, C picked, clicking D counts C, B, A and marks A at three,
    // leaving B, C, D. Clicking B instead counts only C and A, marks nothing, and the toggle
    // removes B.
    for (auto it = picked.rbegin(); it != picked.rend(); ++it) {
      if (it->get() != clicked.get()) ++others;
      if (others >= rules.maxPerkCount) marked.push_back(it->get());
    }
    // Removal waits until the walk is over, because erasing from picked would invalidate its
    // iterators.
    for (const Equippable* m : marked) {
      Unequip(loadout, m);
      Remove(picked, m);
    }
  }
  if (Contains(picked, clicked.get())) {
    Unequip(loadout, clicked.get());
    Remove(picked, clicked.get());
  } else {
    Equip(loadout, clicked);
    picked.push_back(clicked);
  }
  return true;
}

std::string PerkHeading(const std::string& perksTerm, const Rules& rules, int pickedPerks) {
  if (rules.hasFixedLoadout || rules.eternalTrial) return perksTerm;
  return perksTerm + " (" + std::to_string(pickedPerks) + "/" + std::to_string(rules.maxPerkCount) +
         ")";
}

// Factors multiply rather than add: 1.5 and 1.5 give 2.25, a bonus of 125 percent. An empty list
// gives 0.
float MutatorBonusPercent(const Items& pickedMutators) {
  float product = 1;
  for (const Item& item : pickedMutators)
    if (const auto* m = dynamic_cast<const EquippableMutation*>(item.get()))
      product *= m->scoreMultiplyerOnWin;
  return (product - 1) * 100;
}

std::optional<std::string> MutatorBonusText(const std::string& bonusTerm,
                                            const Items& pickedMutators) {
  if (pickedMutators.empty()) return std::nullopt;
  const float bonus = MutatorBonusPercent(pickedMutators);
  char number[64];
  std::snprintf(number, sizeof(number), "%.0f", static_cast<double>(bonus));
  // Only the plus is added by hand, as a negative number already prints its minus. A bonus of 25
  // reads "+25%".
  return bonusTerm + ": <style=Body Bold>" + (bonus >= 0 ? "+" : "") + number + "%";
}

std::vector<NavLinks> GridNavigation(int n, int c, bool aboveElement, int aboveCount,
                                     bool belowElement, int belowCount) {
  using W = NavTarget::Where;
  // Raised to at least 1 before the remainders below, which would otherwise divide by zero.
  c = std::max(c, 1);
  n = std::max(n, 0);
  std::vector<NavLinks> links(static_cast<size_t>(n));
  const NavTarget none{};
  const NavTarget aboveEl{W::AboveElement, -1}, belowEl{W::BelowElement, -1};
  const NavTarget aboveLast = aboveCount > 0 ? NavTarget{W::Above, aboveCount - 1} : none;
  const NavTarget belowFirst = belowCount > 0 ? NavTarget{W::Below, 0} : none;
  const int lastRowCount = n % c;
  for (int i = 0; i < n; ++i) {
    NavLinks& l = links[static_cast<size_t>(i)];
    const int column = i % c;
    // Left and right follow reading order across row ends, so in 3 columns tile 3 links left to
    // tile 2. Only the first and last tiles leave the grid sideways.
    l.left = i > 0 ? NavTarget{W::Own, i - 1} : aboveElement ? aboveEl : aboveLast;
    l.right = i < n - 1 ? NavTarget{W::Own, i + 1} : belowElement ? belowEl : belowFirst;

    // Separates a tile above a gap in a short last row from one truly at the bottom. With 7 tiles
    // in 3 columns, tile 4 has nothing directly below but is not in the last row, so it links down
    // to tile 6, while tile 6 leaves the grid.
    const bool inLastRow = !(n - i > lastRowCount && (lastRowCount != 0 || n - i > c));
    if (i + c < n)
      l.down = {W::Own, i + c};
    else if (!inLastRow)
      l.down = {W::Own, n - 1};
    else if (belowElement)
      l.down = belowEl;
    else if (belowCount > 0)
      l.down = {W::Below, column < belowCount ? column : belowCount - 1};

    if (i - c >= 0) {
      l.up = {W::Own, i - c};
    } else if (aboveElement) {
      l.up = aboveEl;
    } else if (aboveCount > 0) {
      // Aims for the same column in the last row above. With 8 tiles above in 3 columns that row
      // starts at 6: column 0 links to 6, column 1 to 7, and column 2 works out as 8, clamped to
      // 7.
      const int a = aboveCount % c;
      if (column > a)
        l.up = aboveLast;
      else
        l.up = {W::Above, std::clamp(column + (aboveCount - a), 0, aboveCount - 1)};
    }
  }
  return links;
}

}  // namespace vostamar::loadout
