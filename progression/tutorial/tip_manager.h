#pragma once
// The tip panel in a corner of the HUD: a header and a body. The tutorial writes to it every
// frame; in other levels the contextual tips do. Tips that are not the tutorial's show only while
// the settings allow extra tips (without a settings object they are allowed); the background
// shows exactly while one of the two texts is set, and the panel is fitted to its texts.
#include <string>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
class Text;
}  // namespace eng

namespace vostamar {

class SettingsManager;
class UIParentResizer;

class TipManager : public eng::Behaviour {
 public:
  static eng::Ref<TipManager> instance;
  eng::Ref<eng::GameObject> background;  ///< Shown while a text is set; optional.
  eng::Ref<UIParentResizer> sizer;       ///< Fits the panel to its texts.
  eng::Ref<eng::Text> headerText;
  eng::Ref<eng::Text> bodyText;
  eng::Ref<SettingsManager> settings;  ///< Taken when first needed (run time).

  /// Shows the texts as they are; a tip that is not the tutorial's is emptied while extra tips
  /// are off.
  void UpdateTipRaw(const std::string& header, const std::string& body, bool isTutorial);
  /// Translates both keys (an empty key gives an empty text), then shows them.
  void UpdateTipLocalized(const std::string& headerKey, const std::string& bodyKey,
                          bool isTutorial);
  /// Empties the panel.
  void Clear() { UpdateTipRaw({}, {}, true); }

  static void Describe(eng::Fields<TipManager>& f);
  void Awake() override;
  const char* typeName() const override { return "TipManager"; }
};

}  // namespace vostamar
