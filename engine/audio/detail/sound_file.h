#pragma once
// Sound files through libsndfile: the description of a file and a reader of 16-bit frames.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng::detail {

struct SoundFileInfo {
  int channels = 0;
  int frequency = 0;
  int64_t frames = 0;
};

/// Writes interleaved 16-bit samples; the format follows the extension (.wav, .ogg, .flac).
bool WriteSoundFile(const std::string& path, const std::vector<int16_t>& pcm, int channels,
                    int frequency, float quality, std::string& why);

class SoundFileReader {
 public:
  /// Null with `why` filled when the file cannot be opened as a sound of 1 or 2 channels.
  static std::unique_ptr<SoundFileReader> Open(const std::string& path, std::string& why);
  ~SoundFileReader();
  const SoundFileInfo& info() const { return info_; }
  /// Reads up to `frames` frames into `out` (channels x frames shorts); answers the frames read.
  int64_t Read(int16_t* out, int64_t frames);
  bool Seek(int64_t frame);

 private:
  SoundFileReader() = default;
  struct Handle;
  std::unique_ptr<Handle> handle_;
  SoundFileInfo info_;
};

}  // namespace eng::detail
