#pragma once
// The hero's cosmetics, as far as the progress reset asks.
#include <array>

namespace vostamar {

class WardrobePlayer {
 public:
  static constexpr std::array<const char*, 8> kPreferenceKeys = {
      "wardrobeItem_Crown", "wardrobeItem_Armour", "wardrobeItem_Cape", "wardrobeItem_Mount",
      "Material_Crown",     "Material_Armour",     "Material_Cape",     "Material_Mount"};
  /// Deletes the stored wardrobe choices.
  static void DeleteWardrobeFromPlayerPrefs();
  /// Whether an unlocked item has not been looked at yet. The wardrobe holds no items yet, so
  /// none is new.
  static bool HasNewUnlockedItem() { return false; }
};

}  // namespace vostamar
