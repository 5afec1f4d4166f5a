#pragma once
// The parts of a screen-marker widget: its backgrounds for regular and elite groups, the icon and
// the count.
#include "engine/content/color.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
class Graphic;
class Image;
class Text;
}  // namespace eng

namespace vostamar {

class EnemyScreenMarkerUIHelper : public eng::Behaviour {
 public:
  /// The icon tint of an elite group: (255, 235, 4) in 8-bit channels.
  static constexpr eng::Color kEliteTint{1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};

  eng::Ref<eng::GameObject> defaultMarkerParent;  ///< The widget's body.
  eng::Ref<eng::Graphic> defaultRegularBackground;
  eng::Ref<eng::Graphic> defaultEliteBackground;  ///< None: elites keep the regular one.
  eng::Ref<eng::Image> enemyIcon;
  eng::Ref<eng::Text> enemyNumber;

  /// Shows the regular or the elite background and tints an elite's icon; nothing without a
  /// regular background. Clearing the flag leaves the icon's tint.
  void SetElite(bool isElite);

  static void Describe(eng::Fields<EnemyScreenMarkerUIHelper>& f);
  const char* typeName() const override { return "EnemyScreenMarkerUIHelper"; }
};

}  // namespace vostamar
