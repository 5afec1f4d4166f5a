#pragma once
// Components that switch content on or off by the platform the game runs on.
#include <vector>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/runtime_platform.h"

namespace vostamar {

/// Switches its object (or only itself) off on the listed platforms, when it is created.
class PlatformDisabler : public eng::Behaviour {
 public:
  std::vector<eng::RuntimePlatform> disallowedPlatforms;  ///< Platforms it acts on (empty: none).
  bool runInEditor = false;           ///< Only meaningful inside an editor; no effect here (false).
  bool disableComponentOnly = false;  ///< Switch off this component, not the object (false).

  static void Describe(eng::Fields<PlatformDisabler>& f) {
    f.Field("disallowedPlatforms", &PlatformDisabler::disallowedPlatforms);
    f.Field("runInEditor", &PlatformDisabler::runInEditor);
    f.Field("disableComponentOnly", &PlatformDisabler::disableComponentOnly);
  }
  void Awake() override;
  const char* typeName() const override { return "PlatformDisabler"; }
};

/// Sets its object active by platform when it is created: activeOnMacOSX on macOS,
/// activeElsewhere on every other platform.
class SetStateWhenMacOSX : public eng::Behaviour {
 public:
  bool activeOnMacOSX = false;   ///< The object's state on macOS (false).
  bool activeElsewhere = false;  ///< The object's state on every other platform (false).

  static void Describe(eng::Fields<SetStateWhenMacOSX>& f) {
    f.Field("activeOnMacOSX", &SetStateWhenMacOSX::activeOnMacOSX);
    f.Field("activeElsewhere", &SetStateWhenMacOSX::activeElsewhere);
  }
  void Awake() override;
  const char* typeName() const override { return "SetStateWhenMacOSX"; }
};

}  // namespace vostamar
