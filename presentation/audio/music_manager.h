#pragma once
// Music requests: a clip (none for silence) with a fade.
#include <string>

#include "engine/core/component.h"

namespace vostamar {

class MusicManager : public eng::Behaviour {
 public:
  static MusicManager* instance;
  std::string pendingMusic;  ///< Path of the requested clip; empty for silence.
  float pendingFade = 0;     ///< Fade of the request, seconds (never below 0).
  bool hasPendingRequest = false;

  const char* typeName() const override { return "MusicManager"; }
  void Awake() override { instance = this; }
  void OnDestroy() override {
    if (instance == this) instance = nullptr;
  }
  /// Requests a clip; a request equal to the pending one is ignored.
  static void PlayMusic(const std::string& music, float fadeDuration) {
    if (!instance) return;
    float fade = fadeDuration > 0 ? fadeDuration : 0;
    if (instance->hasPendingRequest && instance->pendingMusic == music) return;
    instance->pendingMusic = music;
    instance->pendingFade = fade;
    instance->hasPendingRequest = true;
  }
};

}  // namespace vostamar
