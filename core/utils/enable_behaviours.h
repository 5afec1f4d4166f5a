#pragma once
// Components that switch objects and components on or off at set moments.
#include <vector>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace vostamar {

class Hp;

/// Deactivates its object when it starts.
class DisableOnStart : public eng::Behaviour {
 public:
  void Start() override;
  const char* typeName() const override { return "DisableOnStart"; }
};

/// Activates every direct child, first to last, when it starts.
class EnableAllChildren : public eng::Behaviour {
 public:
  void Start() override;
  const char* typeName() const override { return "EnableAllChildren"; }
};

/// When enabled: activates the listed objects, then enables the listed components, then the
/// listed animators.
class EnableObjects : public eng::Behaviour {
 public:
  std::vector<eng::Ref<eng::GameObject>> gameObjectsToEnable;  ///< Objects activated (none).
  std::vector<eng::Ref<eng::Behaviour>> componentsToEnable;    ///< Components enabled (none).
  std::vector<eng::Ref<eng::Behaviour>> animationsToEnable;    ///< Animators enabled (none).

  static void Describe(eng::Fields<EnableObjects>& f) {
    f.Field("gameObjectsToEnable", &EnableObjects::gameObjectsToEnable);
    f.Field("componentsToEnable", &EnableObjects::componentsToEnable);
    f.Field("animationsToEnable", &EnableObjects::animationsToEnable);
  }
  void OnEnable() override;
  const char* typeName() const override { return "EnableObjects"; }
};

/// When enabled: every listed standing Hp whose object is active takes a killing hit; then every
/// listed object is deactivated.
class DestroyOrDisableOnEnable : public eng::Behaviour {
 public:
  static constexpr float kKillDamage = 1e9f;  ///< The hit dealt to each listed Hp.

  std::vector<eng::Ref<Hp>> destroy;               ///< Hit points brought down (none).
  std::vector<eng::Ref<eng::GameObject>> disable;  ///< Objects deactivated (none).

  static void Describe(eng::Fields<DestroyOrDisableOnEnable>& f) {
    f.Field("destroy", &DestroyOrDisableOnEnable::destroy);
    f.Field("disable", &DestroyOrDisableOnEnable::disable);
  }
  void OnEnable() override;
  const char* typeName() const override { return "DestroyOrDisableOnEnable"; }
};

}  // namespace vostamar
