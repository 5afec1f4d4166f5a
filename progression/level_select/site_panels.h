#pragma once
// What every playable site of the level-select map shows the same way: the focus panel while it
// is focused and playable, the panel with the reason while it is locked, and the cue text.
#include <string>

#include "engine/core/object.h"

namespace eng {
class GameObject;
class Text;
}  // namespace eng

namespace vostamar {

class LevelInfo;

/// Shows the focus panel, or, when locked, the other panel with `reason` on its cue.
void ShowSiteFocus(bool playable, const std::string& reason, const eng::Ref<eng::GameObject>& focusPanel,
                   const eng::Ref<eng::GameObject>& cantBePlayedPanel,
                   const eng::Ref<eng::Text>& cantBePlayedCue);
void HideSitePanels(const eng::Ref<eng::GameObject>& focusPanel,
                    const eng::Ref<eng::GameObject>& cantBePlayedPanel);
/// The reason while locked; nothing while the pre-level menu is open; else the level's name.
std::string SiteCueText(bool playable, const std::string& reason, const LevelInfo* level);
/// "Menu/Level Interactor Cue" while playable.
std::string SiteTooltip(bool playable);

}  // namespace vostamar
