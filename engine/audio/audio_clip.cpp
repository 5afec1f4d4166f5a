/*
 * Builds clips either from float samples or from a sound file, and writes in-memory clips back
 * out. A clip ends up in one of two states: samples held in pcm_, or streaming, with only the
 * description and filePath_ kept. Content loading picks the state by duration and then goes
 * through LoadFromFile, which can still force streaming. Failures are logged and give null or
 * false.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/audio/detail/sound_file.h"
#include "engine/core/log.h"

namespace eng {

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name,
                                                  const std::vector<float>& samples, int channels,
                                                  int frequency) {
  // The channel test comes first, so the modulo never divides by zero. Five samples in two
  // channels are refused, as they make no whole number of frames.
  if (channels < 1 || channels > 2 || frequency < 1000 || frequency > 192000 || samples.empty() ||
      samples.size() % size_t(channels) != 0) {
    Log::Error("AudioClip '" + name + "': " + std::to_string(samples.size()) + " samples of " +
               std::to_string(channels) + " channels at " + std::to_string(frequency) +
               " Hz make no clip.");
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->SetName(std::move(name));
  clip->channels_ = channels;
  clip->frequency_ = frequency;
  clip->frames_ = int64_t(samples.size()) / channels;
  clip->pcm_.resize(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    float v = samples[i];
    // NaN and infinities become silence, since clamp would let NaN through to the integer
    // conversion.
    v = std::isfinite(v) ? std::clamp(v, -1.f, 1.f) : 0.f;
    // Scaling is symmetric: 1 gives 32767, -1 gives -32767 and 0.5 gives 16384.
    clip->pcm_[i] = static_cast<int16_t>(std::lround(v * 32767.f));
  }
  return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadFromFile(const std::string& path, LoadType type) {
  std::string why;
  auto reader = detail::SoundFileReader::Open(path, why);
  if (!reader) {
    Log::Error("Audio clip '" + path + "' cannot be decoded: " + why + ".");
    return nullptr;
  }
  const auto& info = reader->info();
  auto clip = std::make_shared<AudioClip>();
  clip->SetName(std::filesystem::path(path).stem().string());
  clip->channels_ = info.channels;
  clip->frequency_ = info.frequency;
  clip->frames_ = info.frames;
  // Overrides the caller's choice. The limit counts frames, not seconds: 28,800,000 frames are 600
  // s at 48 kHz but about 653 s at 44.1 kHz.
  if (info.frames > kMaxMemoryFrames) type = LoadType::Streaming;
  clip->loadType_ = type;
  if (type == LoadType::Streaming) {
    clip->filePath_ = path;
    return clip;
  }
  clip->pcm_.resize(size_t(info.frames) * size_t(info.channels));
  int64_t read = reader->Read(clip->pcm_.data(), info.frames);
  if (read <= 0) {
    Log::Error("Audio clip '" + path + "' cannot be decoded: no samples could be read.");
    return nullptr;
  }
  if (read < info.frames) {
    // A truncated file: keep what decoded.
    Log::Warning("Audio clip '" + path + "' ends early: " + std::to_string(read) + " of " +
                 std::to_string(info.frames) + " frames decoded.");
    // frames_ has to shrink together with pcm_, as length() is computed from it and would
    // otherwise run past the decoded samples.
    clip->frames_ = read;
    clip->pcm_.resize(size_t(read) * size_t(info.channels));
  }
  return clip;
}

bool AudioClip::SaveToFile(const std::string& path, float quality) const {
  std::string why;
  // A streamed clip has an empty pcm_ and so is refused here. When the writer fails, it has filled
  // in `why`, and the empty branch falls through to the shared error below.
  if (pcm_.empty())
    why = "it holds no samples in memory";
  else if (!detail::WriteSoundFile(path, pcm_, channels_, frequency_, quality, why)) {
  } else {
    return true;
  }
  Log::Error("Audio clip '" + name() + "' cannot be written to '" + path + "': " + why + ".");
  return false;
}

std::shared_ptr<AudioClip> AudioClip::LoadForContent(const std::string& path) {
  std::string why;
  auto reader = detail::SoundFileReader::Open(path, why);
  if (!reader) {
    Log::Error("Audio clip '" + path + "' cannot be decoded: " + why + ".");
    return nullptr;
  }
  const auto& info = reader->info();
  // Exactly 20 s (882,000 frames at 44.1 kHz) still decodes into memory. This is worked out before
  // the reader is dropped, as info may refer into it.
  bool stream = double(info.frames) / info.frequency > kStreamAboveSeconds;
  reader.reset();
  return LoadFromFile(path, stream ? LoadType::Streaming : LoadType::DecompressOnLoad);
}

}  // namespace eng
