#pragma once
// The curse ability's state: the cursed hit points, their tag carriers and markers. Curse
// effects add to it; the blast hurts every cursed target and ends all curses.
#include <memory>
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
}  // namespace eng

namespace vostamar {

class Hp;
class TaggedObject;
class Weapon;

class CurseBlastMA : public eng::Behaviour {
 public:
  /// The level's curse ability, set when it wakes and cleared when it goes; none without one.
  static eng::Ref<CurseBlastMA> instance;

  std::vector<eng::Ref<Hp>> cursedHps;                   ///< Cursed hit points (internal).
  std::vector<eng::Ref<TaggedObject>> cursedTags;        ///< Their tag carriers (internal).
  std::vector<eng::Ref<eng::GameObject>> cursedMarkers;  ///< Markers on them (internal).
  eng::Template cursedMarkerTemplate;  ///< Marker created on a cursed target (none).

  static void Describe(eng::Fields<CurseBlastMA>& f);
  /// Every target already cursed takes the weapon's direct damage; then `hp` is cursed if it is
  /// not yet. A nested call from a curse inside that damage only curses, never walks again.
  void AddCursedHp(Hp* hp, Weapon* immediatelyDamageEverybodyWith, TaggedObject* attacked,
                   float damageMultiplyer);
  bool IsCursed(const Hp* hp) const;
  /// Ends all curses: the lists are emptied, the tag removed and the markers destroyed.
  void ClearCurses();

  void Awake() override;
  const char* typeName() const override { return "CurseBlastMA"; }

 private:
  bool walking_ = false;
};

}  // namespace vostamar
