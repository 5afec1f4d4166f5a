#include "progression/wardrobe/wardrobe_tent_transition.h"

#include "ui/ui_frame_manager.h"

namespace vostamar {

eng::Ref<WardrobeTentTransition> WardrobeTentTransition::instance;

void WardrobeTentTransition::Awake() { instance = this; }

void WardrobeTentTransition::OnDestroy() {
  if (instance.get() == this) instance = nullptr;
}

void WardrobeTentTransition::HideTent() { UIFrameManager::TryOpenWardrobe(); }

}  // namespace vostamar
