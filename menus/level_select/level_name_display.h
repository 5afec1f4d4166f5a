#pragma once
// The level title of the level frame, with the level's subtitle below it in a smaller line, and
// the panel of the level's mode rules. Both show the level last chosen on the map, else the
// level of the current scene, and nothing without either.
#include <string>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
class Text;
}  // namespace eng

namespace vostamar {

class UIParentResizer;

/// `size` written as a number: no decimals when whole ("20"), else as few as it needs.
std::string SizeNumber(float size);
/// The title markup: the name, then the subtitle in a smaller subheader line when it is not
/// empty and `showSubtitle` is set.
std::string LevelTitleMarkup(const std::string& name, const std::string& subtitle,
                             bool showSubtitle, float subtitleSize);
/// The rules markup: the subtitle as a heading line, then the mode description.
std::string ModeRulesMarkup(const std::string& subtitle, const std::string& description);

class LevelNameDisplay : public eng::Behaviour {
 public:
  eng::Ref<eng::Text> levelTitle;
  bool displaySubtitle = true;
  float untertitleSize = 20;

  static void Describe(eng::Fields<LevelNameDisplay>& f);
  void UpdateLevelTitle();
  void OnEnable() override;
  const char* typeName() const override { return "LevelNameDisplay"; }
};

class ModeRulesDisplay : public eng::Behaviour {
 public:
  eng::Ref<eng::Text> rulesDisplay;
  eng::Ref<eng::GameObject> modeRulePanel;
  eng::Ref<UIParentResizer> sizer;

  static void Describe(eng::Fields<ModeRulesDisplay>& f);
  void Refresh();
  void OnEnable() override;
  const char* typeName() const override { return "ModeRulesDisplay"; }
};

}  // namespace vostamar
