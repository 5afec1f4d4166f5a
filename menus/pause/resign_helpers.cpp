#include "menus/pause/resign_helpers.h"

#include "core/local_gamestate.h"
#include "engine/content/fields.h"
#include "engine/core/log.h"
#include "ui/ui_frame_manager.h"

namespace vostamar {

namespace {
void ResignMatch(bool immediate) {
  if (UIFrameManager* frames = UIFrameManager::instance.get()) frames->CloseAllFrames();
  if (LocalGamestate* match = LocalGamestate::instance.get())
    match->SetState(LocalGamestate::State::AfterMatchDefeat, false, immediate);
}
}  // namespace

void InGameResignUIHelper::Describe(eng::Fields<InGameResignUIHelper>& f) {
  f.Method("Resign", &InGameResignUIHelper::Resign);
}

void InMatchResignHelper::Describe(eng::Fields<InMatchResignHelper>& f) {
  f.Method("ApplyResign", &InMatchResignHelper::ApplyResign);
}

void InGameResignUIHelper::Resign() {
  eng::Log::Info("Resign");
  ResignMatch(true);
}

void InMatchResignHelper::ApplyResign() { ResignMatch(false); }

}  // namespace vostamar
