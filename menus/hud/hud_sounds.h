#pragma once
// The clips of the game's sound set that the night HUD plays on its own audio sources.
#include <memory>

namespace eng {
class AudioClip;
class AudioSource;
}  // namespace eng

namespace vostamar {

class AudioSet;

/// The sound set of the audio manager; none without a manager or set.
const AudioSet* HudAudioSet();

/// Plays the set's clip `field` once on `source` at `volumeScale`; nothing without a source, set
/// or clip.
void PlayHudClip(eng::AudioSource* source, std::shared_ptr<eng::AudioClip> AudioSet::*field,
                 float volumeScale);

}  // namespace vostamar
