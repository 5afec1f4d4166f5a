#include "progression/wardrobe/wardrobe_player.h"

#include "engine/services/preferences.h"

namespace vostamar {

void WardrobePlayer::DeleteWardrobeFromPlayerPrefs() {
  for (const char* key : kPreferenceKeys) eng::Preferences::DeleteKey(key);
}

}  // namespace vostamar
