#pragma once
// One branch of a build step as the choice frame shows it. Every upgrade branch owns its own
// record; the choice frame hands the picked record back, and the slot matches it by identity.
#include <memory>
#include <string>

namespace eng {
template <class T>
class Fields;
class Sprite;
}  // namespace eng

namespace vostamar {

class EquippableBuildingUpgrade;

struct Choice {
  bool disabledInThisMode = false;   ///< Locked by the choice-locking perk.
  std::string name = "<nameHere>";   ///< Key part: "<slot name key> Choice <name>".
  std::string tooltip = "<tooltipHere>";  ///< Authored note.
  std::shared_ptr<eng::Sprite> icon;      ///< The tile's picture.
  std::shared_ptr<eng::Sprite> altIcon;   ///< The picture in arachnophobia mode.
  std::shared_ptr<EquippableBuildingUpgrade> requiresUnlocked;  ///< Loadout item needed; none.
  bool hasArachnophobiaMode = false;  ///< `altIcon` replaces `icon` in arachnophobia mode.

  static void Describe(eng::Fields<Choice>& f);
  /// All build options are open in this level, or nothing is required, or it is unlocked.
  bool CanBePicked() const;
  /// Shown as a tile that can be read but not applied.
  bool Locked() const { return disabledInThisMode || !CanBePicked(); }
};

}  // namespace vostamar
