/*
 * Loads build scene 1 in the background from a coroutine begun in Start, and lets it replace this
 * scene once nearly loaded.
 */
#include "core/initial_scene_load.h"

#include "engine/content/fields.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace vostamar {

void InitialSceneLoad::Describe(eng::Fields<InitialSceneLoad>&) {}

void InitialSceneLoad::Start() { StartCoroutine(LoadSecondScene()); }

eng::Coroutine InitialSceneLoad::LoadSecondScene() {
  co_await eng::NextFrame{};
  eng::Engine* e = engine();
  if (!e) co_return;
  auto op = e->scenes().LoadSceneAsync(1, eng::LoadSceneMode::Single);
  op->allowSceneActivation = false;
  // With activation held, isDone cannot turn true, so the flag must be set from inside this loop.
  while (!op->isDone()) {
    if (op->progress() >= kActivationProgress) op->allowSceneActivation = true;
    co_await eng::NextFrame{};
  }
}

}  // namespace vostamar
