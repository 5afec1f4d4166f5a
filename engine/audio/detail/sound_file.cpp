/*
 * Reads and writes 16-bit sound files through libsndfile. Open checks a file and hands out a
 * reader that owns it; Read and Seek then share one position, counted in frames. WriteSoundFile
 * stands apart and writes a complete sample array in one call.
 */
#include "engine/audio/detail/sound_file.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace eng::detail {

struct SoundFileReader::Handle {
  SNDFILE* file = nullptr;
  ~Handle() {
    if (file) sf_close(file);
  }
};

std::unique_ptr<SoundFileReader> SoundFileReader::Open(const std::string& path, std::string& why) {
  SF_INFO info{};
  SNDFILE* f = sf_open(path.c_str(), SFM_READ, &info);
  if (!f) {
    // There is no handle after a failed open, so the reason is asked for with null.
    why = sf_strerror(nullptr);
    return nullptr;
  }
  auto r = std::unique_ptr<SoundFileReader>(new SoundFileReader());
  r->handle_ = std::make_unique<Handle>();
  // From here the reader owns the file, so each rejection below closes it just by returning.
  r->handle_->file = f;
  if (info.channels < 1 || info.channels > 2) {
    why = "has " + std::to_string(info.channels) + " channels (1 or 2 are played)";
    return nullptr;
  }
  if (info.samplerate < 1000 || info.samplerate > 192000) {
    why = "has an unusable sample rate of " + std::to_string(info.samplerate) + " Hz";
    return nullptr;
  }
  if (info.frames <= 0) {
    why = "holds no samples";
    return nullptr;
  }
  r->info_.channels = info.channels;
  r->info_.frequency = info.samplerate;
  r->info_.frames = info.frames;
  return r;
}

SoundFileReader::~SoundFileReader() = default;

bool WriteSoundFile(const std::string& path, const std::vector<int16_t>& pcm, int channels,
                    int frequency, float quality, std::string& why) {
  std::string ext = std::filesystem::path(path).extension().string();
  // Lets ".WAV" match too. The cast is needed because tolower is undefined for negative char
  // values.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  SF_INFO info{};
  info.channels = channels;
  info.samplerate = frequency;
  if (ext == ".wav")
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  else if (ext == ".ogg")
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
  else if (ext == ".flac")
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
  else {
    why = "'" + ext + "' is no sound format (.wav, .ogg, .flac)";
    return false;
  }
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!f) {
    why = sf_strerror(nullptr);
    return false;
  }
  if (ext == ".ogg") {
    // The quality has to be set before the first samples are written. Values outside 0 to 1 are
    // clamped, so 1.7 encodes as 1.
    double q = std::clamp(double(quality), 0.0, 1.0);
    sf_command(f, SFC_SET_VBR_ENCODING_QUALITY, &q, sizeof(q));
  }
  // The division drops an incomplete last frame: seven stereo samples write three frames.
  sf_count_t frames = sf_count_t(pcm.size() / size_t(channels));
  bool ok = sf_writef_short(f, pcm.data(), frames) == frames;
  // The error text belongs to the open handle, so it is fetched before closing.
  if (!ok) why = sf_strerror(f);
  sf_close(f);
  return ok;
}

int64_t SoundFileReader::Read(int16_t* out, int64_t frames) {
  if (!handle_ || frames <= 0) return 0;
  sf_count_t n = sf_readf_short(handle_->file, out, frames);
  // Callers see 0 both at the end and on an error, never a negative count.
  return n > 0 ? n : 0;
}

bool SoundFileReader::Seek(int64_t frame) {
  return handle_ && sf_seek(handle_->file, frame, SEEK_SET) >= 0;
}

}  // namespace eng::detail
