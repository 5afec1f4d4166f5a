#pragma once
// The bonus frame of the level-select map: one button per mode of the bonus site used last,
// captioned with the mode's subtitle and crowned with its completed quests, in a vertical ring.
// Applying a button opens the level frame for that mode.
#include <memory>
#include <vector>

#include "engine/content/color.h"
#include "engine/content/fields_fwd.h"
#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class Text;
class Transform;
}  // namespace eng

namespace vostamar {

class LevelInfo;
class UIFrame;
class VostamarUIElement;

struct LevelButtonPair {
  eng::Ref<VostamarUIElement> button;
  std::shared_ptr<LevelInfo> info;
};

class UIBonusLevelSelect : public eng::Behaviour {
 public:
  eng::Ref<UIFrame> frame;
  eng::Template buttonTemplate;  ///< One mode's button (a VostamarUIElement with a caption).
  eng::Ref<eng::Transform> buttonParent;
  eng::Ref<eng::Text> levelTitle;
  float untertitleSize = 20;
  eng::Color crownLocked{0.30f, 0.33f, 0.40f, 1};
  eng::Color crownUnlocked{0.96f, 0.80f, 0.30f, 1};
  std::vector<LevelButtonPair> levelButtonPairs;  ///< Run time.

  static void Describe(eng::Fields<UIBonusLevelSelect>& f);

  /// Bound to the frame's opening: rebuilds the buttons for the bonus site used last (none
  /// without one: logged).
  void OnShow();
  /// Bound to the frame's apply: the applied button's mode becomes the chosen level and the
  /// level frame opens.
  void OnSelectionApplied();

  const char* typeName() const override { return "UIBonusLevelSelect"; }
};

}  // namespace vostamar
