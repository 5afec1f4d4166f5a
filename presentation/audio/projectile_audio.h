#pragma once
// Small sound helpers for projectiles and placed objects.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace eng {
class AudioSource;
}

namespace vostamar {

class AimbotProjectile;

/// A projectile's impact sound on its own source, played on each hit.
class ProjectileAudio : public eng::Behaviour {
 public:
  enum class ProjectileType { Catapult = 0 };
  eng::Ref<AimbotProjectile> target;
  eng::Ref<eng::AudioSource> aSource;
  ProjectileType projectile = ProjectileType::Catapult;
  float pitchrange = 0.2f;

  const char* typeName() const override { return "ProjectileAudio"; }
  void OnEnable() override;
  void Start() override;
  static void Describe(eng::Fields<ProjectileAudio>& f);

 private:
  eng::Connection hit_;
};

}  // namespace vostamar
