#pragma once
// A projectile's launch sound: its event raised where it appears.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "presentation/audio/vostamar_audio_manager.h"

namespace vostamar {

class ProjectileSpawnAudio : public eng::Behaviour {
 public:
  VostamarAudioManager::AudioOneShot oneShotType = VostamarAudioManager::AudioOneShot::None;
  const char* typeName() const override { return "ProjectileSpawnAudio"; }
  void Start() override;
  static void Describe(eng::Fields<ProjectileSpawnAudio>& f);
};

}  // namespace vostamar
