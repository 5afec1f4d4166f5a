#pragma once
// A sound event raised once per object life, `initialDelay` seconds (scaled) after the
// object appears.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "presentation/audio/vostamar_audio_manager.h"

namespace vostamar {

class PlayOneShotAfterSeconds : public eng::Behaviour {
 public:
  float initialDelay = 1;
  VostamarAudioManager::AudioOneShot type = VostamarAudioManager::AudioOneShot::None;
  float timer = 0;
  const char* typeName() const override { return "PlayOneShotAfterSeconds"; }
  void Update() override;
  static void Describe(eng::Fields<PlayOneShotAfterSeconds>& f);
};

}  // namespace vostamar
