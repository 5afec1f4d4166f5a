/*
 * Raises a level's ambient sources step by step as buildings are built. Start silences each source
 * and keeps its volume as the goal; each build event then moves the volumes on, until a source
 * reaches its building amount and leaves the list.
 */
#include "presentation/audio/level_audio.h"

#include <algorithm>

#include "presentation/audio/vostamar_audio_manager.h"

namespace vostamar {

void LevelAudio::CivilisationAudioSource::Describe(eng::Fields<CivilisationAudioSource>& f) {
  f.Field("audioSource", &CivilisationAudioSource::audioSource);
  f.Field("volumeAtCastleCenterBuild", &CivilisationAudioSource::volumeAtCastleCenterBuild);
  f.Field("targetVolume", &CivilisationAudioSource::targetVolume);
  f.Field("targetBuildingAmount", &CivilisationAudioSource::targetBuildingAmount);
}

void LevelAudio::Describe(eng::Fields<LevelAudio>& f) {
  f.Field("managedCivAudioSources", &LevelAudio::managedCivAudioSources);
}

void LevelAudio::Start() {
  // Backwards, so that an erase shifts only entries already visited.
  for (size_t i = managedCivAudioSources.size(); i-- > 0;) {
    CivilisationAudioSource& entry = managedCivAudioSources[i];
    if (!entry.audioSource) {
      managedCivAudioSources.erase(managedCivAudioSources.begin() + static_cast<ptrdiff_t>(i));
      continue;
    }
    // Must be read before the volume is zeroed; it replaces whatever targetVolume held.
    entry.targetVolume = entry.audioSource->volume;
    entry.audioSource->volume = 0;
  }
  if (VostamarAudioManager* audio = VostamarAudioManager::instance.get())
    buildConnection_ = audio->onBuildingBuild.Connect(this, [this] { OnBuildingBuild(); });
}

void LevelAudio::OnBuildingBuild() {
  for (size_t i = managedCivAudioSources.size(); i-- > 0;) {
    CivilisationAudioSource& entry = managedCivAudioSources[i];
    // With volumes 0.2 and 0.8, an amount of 4 and a count of 1, p is 0.25 and the volume 0.35. A
    // zero amount gives p = 0 instead of a division by zero.
    const float p = entry.targetBuildingAmount == 0
                        ? 0.f
                        : std::clamp(static_cast<float>(buildingCount) /
                                         static_cast<float>(entry.targetBuildingAmount),
                                     0.f, 1.f);
    if (entry.audioSource)
      entry.audioSource->volume = entry.volumeAtCastleCenterBuild +
                                  (entry.targetVolume - entry.volumeAtCastleCenterBuild) * p;
    // Comes last, since the erase invalidates entry; the source keeps the volume just set.
    if (entry.targetBuildingAmount <= buildingCount)
      managedCivAudioSources.erase(managedCivAudioSources.begin() + static_cast<ptrdiff_t>(i));
  }
  // Raised after the loop, so each event is judged by the count before it.
  ++buildingCount;
  if (managedCivAudioSources.empty()) buildConnection_.Disconnect();
}

}  // namespace vostamar
