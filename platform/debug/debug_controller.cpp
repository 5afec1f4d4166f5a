#include "platform/debug/debug_controller.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace vostamar {

eng::Ref<DebugController> DebugController::instance;

void DebugController::Awake() {
  if (instance && instance != this) {
    eng::Destroy(&gameObject());
    return;
  }
  instance = this;
  if (eng::Engine* e = gameObject().engine()) e->scenes().DontDestroyOnLoad(gameObject());
}

}  // namespace vostamar
