#pragma once
// The civilisation ambience of a level: sources that grow louder step by step as buildings are
// built, from a low level at the first build (the castle centre) to their authored volume.
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace vostamar {

class LevelAudio : public eng::Behaviour {
 public:
  /// One managed source.
  struct CivilisationAudioSource {
    eng::Ref<eng::AudioSource> audioSource;  ///< The source; none (the entry is dropped).
    float volumeAtCastleCenterBuild = 0.1f;  ///< Volume after the first build; 0.1.
    float targetVolume = 0;                  ///< The source's authored volume, read at start.
    int targetBuildingAmount = 0;            ///< Builds after the first until `targetVolume`; 0.
    static void Describe(eng::Fields<CivilisationAudioSource>& f);
  };

  std::vector<CivilisationAudioSource> managedCivAudioSources;  ///< Sources still rising; empty.
  int buildingCount = 0;                                        ///< Builds seen so far.

  static void Describe(eng::Fields<LevelAudio>& f);
  const char* typeName() const override { return "LevelAudio"; }
  void Start() override;
  /// One building built: every source steps up; those at their target leave the list.
  void OnBuildingBuild();

 private:
  eng::Connection buildConnection_;
};

}  // namespace vostamar
