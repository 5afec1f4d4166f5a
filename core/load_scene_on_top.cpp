/*
 * On start, asks the running engine to load one named scene additively, so the scenes already open
 * stay loaded; an empty name is logged as an error and loads nothing.
 */
#include "core/load_scene_on_top.h"

#include "engine/content/fields.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace vostamar {

void LoadSceneOnTop::Describe(eng::Fields<LoadSceneOnTop>& f) {
  f.Field("sceneNameToLoad", &LoadSceneOnTop::sceneNameToLoad);
}

void LoadSceneOnTop::Start() {
  if (sceneNameToLoad.empty()) {
    eng::Log::Error("Scene name is not specified. Please provide a valid scene name.", this);
    return;
  }
  // With no current engine the request is dropped without a message.
  if (eng::Engine* e = eng::Engine::Current())
    e->scenes().LoadSceneAsync(sceneNameToLoad, eng::LoadSceneMode::Additive);
}

}  // namespace vostamar
