/*
 * Decides which panel, cue and tooltip a map site shows from whether it is playable. The functions
 * keep no state of their own, so a caller passes the current playable flag and reason each time.
 */
#include "progression/level_select/site_panels.h"

#include "core/levels/level_info.h"
#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/optional_refs.h"
#include "progression/level_select/level_select_manager.h"
#include "ui/balancing/text_translator.h"

namespace vostamar {

void ShowSiteFocus(bool playable, const std::string& reason,
                   const eng::Ref<eng::GameObject>& focusPanel,
                   const eng::Ref<eng::GameObject>& cantBePlayedPanel,
                   const eng::Ref<eng::Text>& cantBePlayedCue) {
  // The reason is written before its panel appears, and a playable site leaves the old text in the
  // hidden panel.
  if (!playable)
    if (eng::Text* cue = cantBePlayedCue.get()) cue->SetText(reason);
  eng::ShowIfSet(cantBePlayedPanel, !playable);
  eng::ShowIfSet(focusPanel, playable);
}

void HideSitePanels(const eng::Ref<eng::GameObject>& focusPanel,
                    const eng::Ref<eng::GameObject>& cantBePlayedPanel) {
  eng::ShowIfSet(focusPanel, false);
  eng::ShowIfSet(cantBePlayedPanel, false);
}

std::string SiteCueText(bool playable, const std::string& reason, const LevelInfo* level) {
  // The lock reason comes first, so it is returned even while the pre-level menu is open.
  if (!playable) return reason;
  const LevelSelectManager* manager = LevelSelectManager::instance.get();
  if (manager && manager->PreLevelMenuIsOpen()) return {};
  return level ? level->LocalizedDisplayName() : std::string();
}

std::string SiteTooltip(bool playable) {
  return playable ? TextTranslator::Translate("Menu/Level Interactor Cue") : std::string();
}

}  // namespace vostamar
