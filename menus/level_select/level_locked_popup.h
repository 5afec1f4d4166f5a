#pragma once
// The pop-up that tells why a level is locked: its name and the reason. It opens through
// UIFrameManager::ShowLevelLockedPopup.
#include <string>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class Text;
}  // namespace eng

namespace vostamar {

class UIFrame;

class LevelLockedPopup : public eng::Behaviour {
 public:
  eng::Ref<UIFrame> _uiFrame;
  eng::Ref<eng::Text> _levelNameText;
  eng::Ref<eng::Text> _descriptionText;

  static void Describe(eng::Fields<LevelLockedPopup>& f);
  void Show(const std::string& levelName, const std::string& description);
  void Awake() override;
  const char* typeName() const override { return "LevelLockedPopup"; }
};

}  // namespace vostamar
