/*
 * Fills in a level's name and the reason it is locked, then opens the frame that holds them. Awake
 * installs the component as UIFrameManager's handler, so callers need no reference to it.
 */
#include "menus/level_select/level_locked_popup.h"

#include "engine/content/fields.h"
#include "engine/core/log.h"
#include "engine/ui/graphic.h"
#include "ui/ui_frame.h"
#include "ui/ui_frame_manager.h"

namespace vostamar {

void LevelLockedPopup::Describe(eng::Fields<LevelLockedPopup>& f) {
  f.Field("_uiFrame", &LevelLockedPopup::_uiFrame);
  f.Field("_levelNameText", &LevelLockedPopup::_levelNameText);
  f.Field("_descriptionText", &LevelLockedPopup::_descriptionText);
}

void LevelLockedPopup::Awake() {
  eng::Ref<LevelLockedPopup> self(this);
  UIFrameManager::levelLockedPopup = [self](const std::string& name, const std::string& text) {
    // The handler can outlive this component, so it holds a Ref and answers false once the
    // component is gone.
    if (!self) return false;
    self->Show(name, text);
    return true;
  };
}

void LevelLockedPopup::Show(const std::string& levelName, const std::string& description) {
  // The labels are set before the frame opens, so it does not appear with the previous level's
  // text.
  if (eng::Text* name = _levelNameText.get()) name->SetText(levelName);
  if (eng::Text* text = _descriptionText.get()) text->SetText(description);
  UIFrameManager* frames = UIFrameManager::instance.get();
  if (!frames || !_uiFrame) {
    eng::Log::Warning("The locked-level pop-up has no frame to open.", this);
    return;
  }
  frames->ChangeActiveFrame(_uiFrame.get());
}

}  // namespace vostamar
