#pragma once
// The loader in the first scene of the build.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"

namespace vostamar {

/// In the first scene of the build: loads the second scene in the background and lets it
/// replace the first once it is nearly loaded.
class InitialSceneLoad : public eng::Behaviour {
 public:
  /// Load progress at which the held activation is allowed (the engine holds loads there).
  static constexpr float kActivationProgress = 0.9f;

  static void Describe(eng::Fields<InitialSceneLoad>& f);
  void Start() override;
  const char* typeName() const override { return "InitialSceneLoad"; }

 private:
  eng::Coroutine LoadSecondScene();
};

}  // namespace vostamar
