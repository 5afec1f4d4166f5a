#pragma once
// A sound event raised at the object on each hit of a projectile.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "presentation/audio/vostamar_audio_manager.h"

namespace vostamar {

class AimbotProjectile;

class PlayOneShotOnProjectileHit : public eng::Behaviour {
 public:
  eng::Ref<AimbotProjectile> target;
  VostamarAudioManager::AudioOneShot oneshot = VostamarAudioManager::AudioOneShot::None;
  const char* typeName() const override { return "PlayOneShotOnProjectileHit"; }
  void Start() override;
  static void Describe(eng::Fields<PlayOneShotOnProjectileHit>& f);

 private:
  eng::Connection hit_;
};

}  // namespace vostamar
