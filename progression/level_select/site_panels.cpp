#include "progression/level_select/site_panels.h"

#include "core/levels/level_info.h"
#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "progression/level_select/level_select_manager.h"
#include "ui/balancing/text_translator.h"

namespace vostamar {

void ShowSite(const eng::Ref<eng::GameObject>& object, bool on) {
  if (eng::GameObject* g = object.get()) g->SetActive(on);
}

void ShowSiteFocus(bool playable, const std::string& reason,
                   const eng::Ref<eng::GameObject>& focusPanel,
                   const eng::Ref<eng::GameObject>& cantBePlayedPanel,
                   const eng::Ref<eng::Text>& cantBePlayedCue) {
  if (!playable)
    if (eng::Text* cue = cantBePlayedCue.get()) cue->SetText(reason);
  ShowSite(cantBePlayedPanel, !playable);
  ShowSite(focusPanel, playable);
}

void HideSitePanels(const eng::Ref<eng::GameObject>& focusPanel,
                    const eng::Ref<eng::GameObject>& cantBePlayedPanel) {
  ShowSite(focusPanel, false);
  ShowSite(cantBePlayedPanel, false);
}

std::string SiteCueText(bool playable, const std::string& reason, const LevelInfo* level) {
  if (!playable) return reason;
  const LevelSelectManager* manager = LevelSelectManager::instance.get();
  if (manager && manager->PreLevelMenuIsOpen()) return {};
  return level ? level->LocalizedDisplayName() : std::string();
}

std::string SiteTooltip(bool playable) {
  return playable ? TextTranslator::Translate("Menu/Level Interactor Cue") : std::string();
}

}  // namespace vostamar
