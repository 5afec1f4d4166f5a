#pragma once
// A scene loaded additively when its object starts.
#include <string>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"

namespace vostamar {

/// Loads one named scene additively when its object starts.
class LoadSceneOnTop : public eng::Behaviour {
 public:
  std::string sceneNameToLoad;  ///< The scene to load on top; must be set.

  static void Describe(eng::Fields<LoadSceneOnTop>& f);
  void Start() override;
  const char* typeName() const override { return "LoadSceneOnTop"; }
};

}  // namespace vostamar
