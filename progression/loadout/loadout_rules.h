#pragma once
// The loadout rules of the loadout frames, as functions over lists of items: which items get a
// tile in which grid and which are picked when a frame opens, what a click on a tile does, the
// frame's texts and the controller links between the tiles. The frames apply the results to
// their tiles; the rules never touch a widget, so each rule is tested on plain lists.
//
// A loadout is edited the way PerkManager::SetEquipped edits one: equipping appends an item that
// is not in it yet, unequipping removes it; the order is the order items came in.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vostamar {

class Equippable;
class LevelInfo;

namespace loadout {

using Item = std::shared_ptr<Equippable>;
using Items = std::vector<Item>;

/// The grid an item belongs to; Other (building upgrades, perk slots) gets no tile.
enum class Kind { Other, Weapon, Perk, Mutator };
Kind KindOf(const Equippable* item);

/// The rules of one opening of a frame.
struct Rules {
  static constexpr int kPlainMaxPerkCount = 5;

  bool eternalTrial = false;     ///< The Eternal Trials frame (no mutators, no perk count).
  bool hasFixedLoadout = false;  ///< Classic with a level whose fixed loadout is not empty.
  int maxPerkCount = kPlainMaxPerkCount;
  Items fixedLoadout;  ///< The level's fixed loadout (also read in the trials, unflagged).

  /// The rules of a level in a mode; without a level the plain rules: no fixed loadout and
  /// five perks.
  static Rules For(bool eternalTrial, const LevelInfo* level);
  bool InFixedLoadout(const Equippable* item) const;
};

/// The tiles of the three grids in creation order, and the picked tiles of each kind in the
/// order they became picked.
struct Grids {
  Items weapons, perks, mutators;
  Items pickedWeapons, pickedPerks, pickedMutators;

  Items& Tiles(Kind kind);
  Items& Picked(Kind kind);
  const Items& Tiles(Kind kind) const;
  const Items& Picked(Kind kind) const;
  bool IsPicked(const Equippable* item) const;
};

struct OpenResult {
  Grids grids;
  /// The excess perks dropped, and whether there was an excess (the count is logged then).
  int excessRemoved = 0;
  bool hadExcess = false;
  /// No weapon was picked and there was no weapon tile to fall back on.
  bool noWeaponToFallBackOn = false;
};

/// Opening a frame: the tiles of `all` (unlocked items first, then locked ones, each pass in
/// catalogue order) and the edits of `loadout` the rules make: the trials drop mutators and every
/// equipped item but the weapon; a locked item outside the fixed loadout is dropped; a fixed
/// loadout is put on whole and nothing else kept; perks over `maxPerkCount` are dropped from the
/// end (never a fixed-loadout perk); without a weapon the first weapon tile is put on.
OpenResult Open(const Items& all, Items& loadout, const Rules& rules,
                const std::function<bool(const Equippable&)>& isUnlocked);

/// A click on the tile of `clicked`; false when it is ignored (no item, a locked tile, a fixed
/// loadout, an item without a grid). A weapon replaces the picked weapon; a perk toggles and
/// keeps the newest maxPerkCount - 1 other perks; a mutator toggles.
bool Click(Grids& grids, Items& loadout, const Rules& rules, const Item& clicked, bool locked);

/// The perk heading: the translated "Menu/Perks" alone with a fixed loadout or in the trials,
/// else followed by " (picked/max)".
std::string PerkHeading(const std::string& perksTerm, const Rules& rules, int pickedPerks);
/// The victory bonus of the picked mutators in percent: (product of their factors - 1) x 100.
float MutatorBonusPercent(const Items& pickedMutators);
/// The bonus line, or none while no mutator is picked (the line hides).
std::optional<std::string> MutatorBonusText(const std::string& bonusTerm,
                                            const Items& pickedMutators);

/// A navigation link of a grid's tile.
struct NavTarget {
  enum class Where { None, Own, AboveElement, Above, BelowElement, Below };
  Where where = Where::None;
  int index = -1;  ///< Into the own, above or below list.
  bool operator==(const NavTarget&) const = default;
};
struct NavLinks {
  NavTarget left, right, up, down;
  bool operator==(const NavLinks&) const = default;
};

/// The links of each tile of a grid of `count` tiles in `columns` columns (less than 1 counts as
/// 1), between an element or list above and an element or list below (an element wins over a
/// list; an empty list and no element leave the link empty).
std::vector<NavLinks> GridNavigation(int count, int columns, bool aboveElement, int aboveCount,
                                     bool belowElement, int belowCount);

}  // namespace loadout
}  // namespace vostamar
