#pragma once
// Audio clips: sounds decoded into memory (16-bit samples), made in code from float samples, or
// streamed from their file while they play (long music).
//
// Content paths ending in .wav, .ogg or .flac are clip assets (RegisterAudioTypes); a file longer
// than kStreamAboveSeconds is streamed. A file that cannot be decoded is refused with a logged
// error.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/asset.h"

namespace eng {

class AudioClip : public Asset {
 public:
  enum class LoadType { DecompressOnLoad, Streaming };
  /// Files longer than this are streamed when loaded as content.
  static constexpr float kStreamAboveSeconds = 20;
  /// Longest clip held in memory (10 minutes at 48 kHz); longer ones stream.
  static constexpr int64_t kMaxMemoryFrames = int64_t(48000) * 600;

  AudioClip() = default;

  /// A clip from interleaved float samples in -1..1 (clamped); `channels` 1 or 2. Null (logged)
  /// for an empty buffer, a count that is not a whole number of frames, or a bad rate.
  static std::shared_ptr<AudioClip> FromSamples(std::string name, const std::vector<float>& samples,
                                                int channels, int frequency);
  /// Decodes a sound file (WAV, OGG, FLAC ...). `Streaming` keeps only the file's description and
  /// decodes while playing. Null with a logged error when the file cannot be read.
  static std::shared_ptr<AudioClip> LoadFromFile(const std::string& path,
                                                 LoadType type = LoadType::DecompressOnLoad);
  /// As content: streamed when longer than kStreamAboveSeconds.
  static std::shared_ptr<AudioClip> LoadForContent(const std::string& path);

  /// Writes a clip held in memory as a sound file, the format chosen by the extension: .wav
  /// (16-bit), .ogg (Vorbis, `quality` 0..1) or .flac. False (logged) on failure.
  bool SaveToFile(const std::string& path, float quality = 0.4f) const;

  int channels() const { return channels_; }
  int frequency() const { return frequency_; }
  /// Length in sample frames.
  int64_t samples() const { return frames_; }
  /// Length in seconds.
  float length() const { return frequency_ > 0 ? float(double(frames_) / frequency_) : 0.f; }
  LoadType loadType() const { return loadType_; }
  /// Interleaved 16-bit samples (empty for a streamed clip).
  const std::vector<int16_t>& pcm() const { return pcm_; }
  /// The file a streamed clip reads.
  const std::string& filePath() const { return filePath_; }

 private:
  int channels_ = 1;
  int frequency_ = 44100;
  int64_t frames_ = 0;
  LoadType loadType_ = LoadType::DecompressOnLoad;
  std::vector<int16_t> pcm_;
  std::string filePath_;
};

}  // namespace eng
