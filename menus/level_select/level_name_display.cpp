/*
 * Turns the selected level's texts into rich-text markup and writes them to labels. Both
 * components work alike: OnEnable runs a refresh that asks LevelSelectUIFrameHelper for the level
 * and, if there is none, leaves the display untouched. The markup comes from free functions that
 * depend on no component, and SizeNumber supplies the numbers in their size tags.
 */
#include "menus/level_select/level_name_display.h"

#include <cmath>
#include <cstdio>

#include "core/levels/level_info.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "menus/level_select/level_select_ui_frame_helper.h"
#include "ui/ui_parent_resizer.h"

namespace vostamar {

std::string SizeNumber(float size) {
  // NaN and infinity would otherwise be printed as words inside a size tag.
  if (!std::isfinite(size)) return "0";
  // A whole size such as 20 goes through an integer and gives "20" with no decimals. The bound
  // keeps the cast within the range of long long.
  if (size == std::floor(size) && std::fabs(size) < 1e9f)
    return std::to_string(static_cast<long long>(size));
  char buffer[32];
  // %g keeps up to six significant digits and drops trailing zeros, so 12.5 gives "12.5".
  std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(size));
  return buffer;
}

std::string LevelTitleMarkup(const std::string& name, const std::string& subtitle,
                             bool showSubtitle, float subtitleSize) {
  // Without a subtitle to show, the name is returned bare, with no line break that would leave an
  // empty second line.
  if (subtitle.empty() || !showSubtitle) return name;
  return name + "\n<size=" + SizeNumber(subtitleSize) + "><style=Subheader>" + subtitle +
         "</size></style>";
}

std::string ModeRulesMarkup(const std::string& subtitle, const std::string& description) {
  return "<size=" + SizeNumber(20) + "><style=Subheader>" + subtitle + ":</size></style>\n" +
         description;
}

void LevelNameDisplay::Describe(eng::Fields<LevelNameDisplay>& f) {
  f.Field("levelTitle", &LevelNameDisplay::levelTitle);
  f.Field("displaySubtitle", &LevelNameDisplay::displaySubtitle);
  f.Field("untertitleSize", &LevelNameDisplay::untertitleSize);
  f.Method("UpdateLevelTitle", &LevelNameDisplay::UpdateLevelTitle);
}

void LevelNameDisplay::OnEnable() { UpdateLevelTitle(); }

void LevelNameDisplay::UpdateLevelTitle() {
  const auto info = LevelSelectUIFrameHelper::SelectedLevel();
  eng::Text* title = levelTitle.get();
  if (!info || !title) return;
  title->SetText(LevelTitleMarkup(info->LocalizedDisplayName(), info->displaySubtitle(),
                                  displaySubtitle, untertitleSize));
}

void ModeRulesDisplay::Describe(eng::Fields<ModeRulesDisplay>& f) {
  f.Field("rulesDisplay", &ModeRulesDisplay::rulesDisplay);
  f.Field("modeRulePanel", &ModeRulesDisplay::modeRulePanel);
  f.Field("sizer", &ModeRulesDisplay::sizer);
  f.Method("Refresh", &ModeRulesDisplay::Refresh);
}

void ModeRulesDisplay::OnEnable() { Refresh(); }

void ModeRulesDisplay::Refresh() {
  const auto info = LevelSelectUIFrameHelper::SelectedLevel();
  if (!info) return;
  eng::GameObject* panel = modeRulePanel.get();
  const std::string description = info->displayModeDescription();
  // A level with no mode description hides the panel. The old rules stay in the label and are
  // replaced before the panel is shown again.
  if (description.empty()) {
    if (panel) panel->SetActive(false);
    return;
  }
  if (eng::Text* rules = rulesDisplay.get())
    rules->SetText(ModeRulesMarkup(info->displaySubtitle(), description));
  if (panel) panel->SetActive(true);
  // Triggered last, so the resizer runs with the new text in place and the panel already active.
  if (UIParentResizer* resizer = sizer.get()) resizer->Trigger();
}

}  // namespace vostamar
