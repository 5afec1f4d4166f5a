#pragma once
// The icon, name and description of an enemy or unit template, read by the screen markers, the
// wave previews and the pause screens. The arachnophobia variant swaps its icon for an
// alternative while the setting is on.
#include <memory>
#include <string>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class Sprite;
class Template;
}  // namespace eng

namespace vostamar {

struct Wave;
struct WaveInfo;

class ScreenMarkerIcon : public eng::Behaviour {
 public:
  std::shared_ptr<eng::Sprite> sprite;  ///< The icon; none.
  std::string locaKey;                  ///< Key of the unit's texts; empty.
  bool isPlayerUnit = false;            ///< A unit of the player's; false.

  /// The translated name: the key + " Name" for enemies, the bare key for player units.
  std::string UnitName() const;
  /// The translated description: the key + " Description" for player units, the bare key for
  /// enemies.
  std::string UnitDescription() const;

  /// The icon component of a template's root (or, failing that, of its first descendant that has
  /// one); none for an invalid template or one without. Read from one dormant copy per template,
  /// made on first need and kept for the scene, so every reader of a template sees the same
  /// component (and the same swapped sprite).
  static ScreenMarkerIcon* OfTemplate(const eng::Template& enemyTemplate);

  static void Describe(eng::Fields<ScreenMarkerIcon>& f);
  const char* typeName() const override { return "ScreenMarkerIcon"; }
};

/// Gives the entries of a wave's summary that have no icon yet the icon, name and description of
/// the marker icon of the wave's enemy template they name, as the screen markers show them.
void FillEnemyInfoFromMarkers(WaveInfo& info, const Wave& wave);

class ScreenMarkerIconArachnophobia : public ScreenMarkerIcon {
 public:
  std::shared_ptr<eng::Sprite> arachnophobiaModeSprite;  ///< Shown while the setting is on.
  std::shared_ptr<eng::Sprite> defaultSprite;            ///< Shown otherwise.

  /// Takes the sprite of the current setting; nothing without a settings manager.
  void Refresh();

  static void Describe(eng::Fields<ScreenMarkerIconArachnophobia>& f);
  const char* typeName() const override { return "ScreenMarkerIconArachnophobia"; }
};

}  // namespace vostamar
