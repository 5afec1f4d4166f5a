#pragma once
// The audio components and assets content files may name.
namespace eng {

class TypeRegistry;

/// Registers AudioSource, AudioListener, the AudioMixer asset, the roll-off names and the sound
/// file formats (.wav, .ogg, .flac) as AudioClip assets.
void RegisterAudioTypes(TypeRegistry& r);

}  // namespace eng
