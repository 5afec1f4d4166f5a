/*
 * Plays clips on a fixed pool of OpenAL sources, where a voice takes either one whole-clip buffer
 * from a shared cache or its own small queue refilled from a file. Opening makes the device and
 * context, then Setup makes the voices. After that Start binds a clip to a voice, Set sends
 * changed parameters and Stop detaches the clip again. Service has to run regularly while a stream
 * plays, because queues are refilled there and nowhere else. It also frees the cached buffers of
 * clips that no longer exist.
 */
#include "engine/audio/detail/al_output.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/audio/audio_clip.h"
#include "engine/audio/detail/sound_file.h"
#include "engine/core/log.h"

namespace eng::detail {

namespace {
constexpr int kStreamBuffers = 4;
// Four buffers of 8192 frames hold 32768 frames, about 0.74 s at 44100 Hz and pitch 1. That is how
// long a stream lasts between two Service calls before it runs dry.
constexpr int64_t kStreamChunkFrames = 8192;

// The context last made current here, shared by all outputs so that MakeCurrent can skip a
// needless switch. It is a plain global without a lock, so outputs belong on one thread.
ALCcontext* g_currentContext = nullptr;

ALenum FormatOf(int channels) { return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16; }
}  // namespace

struct Stream {
  std::weak_ptr<AudioClip> clip;
  std::unique_ptr<SoundFileReader> reader;
  ALuint buffers[kStreamBuffers] = {};
  bool loop = false;
  bool ended = false;  ///< The file is read to its end (and not looping).
  std::vector<int16_t> chunk;
};

struct AlOutput::State {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  bool loopback = false;
  int frequency = 0;
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
  std::vector<ALuint> voices;
  std::vector<std::unique_ptr<Stream>> streams;  ///< Per voice; null unless it streams.
  // What each voice was last told, so a frame sends only what changed (each OpenAL call locks).
  struct Sent {
    // These starting values equal nothing Set can compute: gain is at least 0, pitch at least
    // 0.01, and NaN differs from every number. The first Set after Start therefore sends
    // everything.
    float gain = -1, pitch = -1;
    glm::vec3 position{NAN};
    int loop = -1;
  };
  std::vector<Sent> sent;
  struct Buffer {
    std::weak_ptr<AudioClip> clip;
    ALuint id = 0;
  };
  // The weak pointer keeps a cached buffer from holding its clip alive and lets Service notice
  // when the clip is gone.
  std::unordered_map<int64_t, Buffer> buffers;  ///< By clip instance id.
  bool errorLogged = false;

  void MakeCurrent() {
    if (g_currentContext != context) {
      alcMakeContextCurrent(context);
      g_currentContext = context;
    }
  }
  // One flag covers the whole output, so after the first failure later ones stay silent, whatever
  // their cause.
  void LogOnce(const std::string& what) {
    if (errorLogged) return;
    errorLogged = true;
    Log::Error("Audio: " + what);
  }
  bool Setup(int maxVoices, std::string& why) {
    MakeCurrent();
    alDistanceModel(AL_NONE);  // distance gain is ours
    ALCint mono = 0;
    alcGetIntegerv(device, ALC_MONO_SOURCES, 1, &mono);
    int want = std::max(0, maxVoices);
    // A device that reports its mono source count caps the request: 32 wanted and 16 reported
    // gives 16. A report of 0 leaves the request as it is.
    if (mono > 0) want = std::min(want, int(mono));
    for (int i = 0; i < want; ++i) {
      // Clears any older error, so that the check below judges this source alone.
      alGetError();
      ALuint id = 0;
      alGenSources(1, &id);
      // A refused source ends the loop but keeps the voices made so far; only having none at all
      // counts as failure.
      if (alGetError() != AL_NO_ERROR) break;
      alSourcei(id, AL_SOURCE_RELATIVE, AL_TRUE);
      alSourcef(id, AL_ROLLOFF_FACTOR, 0.f);
      // Set allows gains up to 16, while OpenAL's default maximum of 1 would cut off any boost.
      alSourcef(id, AL_MAX_GAIN, 16.f);
      voices.push_back(id);
    }
    // Both arrays run parallel to voices and are indexed by the same voice number.
    streams.resize(voices.size());
    sent.resize(voices.size());
    if (voices.empty()) {
      why = "the device gives no voices";
      return false;
    }
    return true;
  }
  // Uploads the clip's samples on first use and answers the cached buffer afterwards. A failure
  // returns 0 and is not cached, so the next Start of the clip tries again.
  ALuint BufferFor(const std::shared_ptr<AudioClip>& clip) {
    auto id = clip->GetInstanceID();
    if (auto it = buffers.find(id); it != buffers.end()) return it->second.id;
    alGetError();
    ALuint b = 0;
    alGenBuffers(1, &b);
    const auto& pcm = clip->pcm();
    alBufferData(b, FormatOf(clip->channels()), pcm.data(), ALsizei(pcm.size() * sizeof(int16_t)),
                 clip->frequency());
    if (alGetError() != AL_NO_ERROR) {
      if (b) alDeleteBuffers(1, &b);
      LogOnce("the clip '" + clip->name() + "' cannot be handed to the device.");
      return 0;
    }
    buffers[id] = {clip, b};
    return b;
  }
  // Reads the next chunk of a stream into a buffer; false at the end (nothing read).
  bool Fill(Stream& st, int channels, int frequency, ALuint buffer) {
    if (st.ended) return false;
    st.chunk.resize(size_t(kStreamChunkFrames) * size_t(channels));
    int64_t got = st.reader->Read(st.chunk.data(), kStreamChunkFrames);
    // A looping stream joins the file's start to its end inside one chunk, so no gap is heard.
    // With 3000 frames left it reads those, seeks to 0 and reads 5192 more; a file shorter than a
    // chunk repeats until the chunk is full.
    while (got < kStreamChunkFrames && st.loop) {
      if (!st.reader->Seek(0)) break;
      int64_t more = st.reader->Read(st.chunk.data() + got * channels, kStreamChunkFrames - got);
      // A read that yields nothing after the rewind must leave the loop, or it would never end.
      if (more <= 0) break;
      got += more;
    }
    if (got <= 0) {
      st.ended = true;
      return false;
    }
    // A short last chunk is still queued; the flag makes the next call answer false.
    if (got < kStreamChunkFrames && !st.loop) st.ended = true;
    alBufferData(buffer, FormatOf(channels), st.chunk.data(),
                 ALsizei(size_t(got) * size_t(channels) * sizeof(int16_t)), frequency);
    return true;
  }
  // The source must be stopped and its buffers detached before this call, because OpenAL refuses
  // to delete buffers still in use by a source.
  void CloseStream(int voice) {
    auto& st = streams[size_t(voice)];
    if (!st) return;
    alDeleteBuffers(kStreamBuffers, st->buffers);
    st.reset();
  }
};

AlOutput::AlOutput() : s_(std::make_unique<State>()) {}

AlOutput::~AlOutput() {
  // Without a context there is nothing to release, since the Open functions close the device
  // themselves when the context fails.
  if (!s_->context) return;
  s_->MakeCurrent();
  for (size_t v = 0; v < s_->voices.size(); ++v) {
    alSourceStop(s_->voices[v]);
    alSourcei(s_->voices[v], AL_BUFFER, 0);
    s_->CloseStream(int(v));
  }
  // Sources go before the cached buffers they may use, and both go while their context is still
  // current.
  if (!s_->voices.empty()) alDeleteSources(ALsizei(s_->voices.size()), s_->voices.data());
  for (auto& [id, b] : s_->buffers) alDeleteBuffers(1, &b.id);
  alcMakeContextCurrent(nullptr);
  // A later context could get the same address, and MakeCurrent would then wrongly skip the
  // switch.
  g_currentContext = nullptr;
  alcDestroyContext(s_->context);
  alcCloseDevice(s_->device);
}

std::unique_ptr<AlOutput> AlOutput::OpenDevice(int maxVoices, std::string& why) {
  auto out = std::unique_ptr<AlOutput>(new AlOutput());
  State& s = *out->s_;
  s.device = alcOpenDevice(nullptr);
  if (!s.device) {
    why = "no audio device could be opened";
    return nullptr;
  }
  s.context = alcCreateContext(s.device, nullptr);
  if (!s.context) {
    why = "the audio device refused a context";
    alcCloseDevice(s.device);
    s.device = nullptr;
    return nullptr;
  }
  ALCint freq = 0;
  alcGetIntegerv(s.device, ALC_FREQUENCY, 1, &freq);
  s.frequency = freq;
  // On failure the destructor of out releases the context, the device and any voices made.
  if (!s.Setup(maxVoices, why)) return nullptr;
  return out;
}

std::unique_ptr<AlOutput> AlOutput::OpenLoopback(int maxVoices, int frequency, std::string& why) {
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    why = "the OpenAL library has no loopback device";
    return nullptr;
  }
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
      alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  auto render =
      reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!open || !render) {
    why = "the OpenAL library has no loopback device";
    return nullptr;
  }
  auto out = std::unique_ptr<AlOutput>(new AlOutput());
  State& s = *out->s_;
  s.device = open(nullptr);
  if (!s.device) {
    why = "the loopback device could not be opened";
    return nullptr;
  }
  // Pairs of key and value, ended by 0. Stereo floats match the two floats per frame that Render
  // makes room for.
  ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                    ALC_STEREO_SOFT,
                    ALC_FORMAT_TYPE_SOFT,
                    ALC_FLOAT_SOFT,
                    ALC_FREQUENCY,
                    frequency,
                    ALC_HRTF_SOFT,
                    ALC_FALSE,
                    0};
  s.context = alcCreateContext(s.device, attrs);
  if (!s.context) {
    why = "the loopback device refused a context";
    alcCloseDevice(s.device);
    s.device = nullptr;
    return nullptr;
  }
  s.loopback = true;
  s.frequency = frequency;
  s.renderSamples = render;
  if (!s.Setup(maxVoices, why)) return nullptr;
  return out;
}

int AlOutput::voiceCount() const { return int(s_->voices.size()); }
bool AlOutput::isLoopback() const { return s_->loopback; }
int AlOutput::frequency() const { return s_->frequency; }

bool AlOutput::Start(int voice, const std::shared_ptr<AudioClip>& clip, double offsetSeconds,
                     bool loop) {
  if (voice < 0 || voice >= voiceCount() || !clip) return false;
  State& s = *s_;
  s.MakeCurrent();
  ALuint src = s.voices[size_t(voice)];
  alSourceStop(src);
  alSourcei(src, AL_BUFFER, 0);
  s.CloseStream(voice);
  // Forgets what the previous sound was told, so the next Set sends all values again.
  s.sent[size_t(voice)] = {};
  if (clip->loadType() == AudioClip::LoadType::Streaming) {
    std::string why;
    auto st = std::make_unique<Stream>();
    st->reader = SoundFileReader::Open(clip->filePath(), why);
    if (!st->reader) {
      s.LogOnce("the streamed clip '" + clip->filePath() + "' cannot be read: " + why + ".");
      return false;
    }
    st->clip = clip;
    st->loop = loop;
    const auto& info = st->reader->info();
    int64_t frame = int64_t(offsetSeconds * info.frequency);
    // 1.5 s at 44100 Hz is frame 66150. An offset at or past the end is ignored and the stream
    // starts from the beginning.
    if (frame > 0 && frame < info.frames) st->reader->Seek(frame);
    alGenBuffers(kStreamBuffers, st->buffers);
    int queued = 0;
    for (ALuint b : st->buffers) {
      // A short file may fill fewer than four buffers. The unused ones stay in the stream and are
      // deleted with it.
      if (!s.Fill(*st, info.channels, info.frequency, b)) break;
      alSourceQueueBuffers(src, 1, &b);
      ++queued;
    }
    // Looping the source would repeat just the queued chunks; Fill loops the file instead.
    alSourcei(src, AL_LOOPING, AL_FALSE);
    // Stored before the check for an empty queue, so that CloseStream can still delete the buffers
    // when nothing was read.
    s.streams[size_t(voice)] = std::move(st);
    if (queued == 0) return false;
    alSourcePlay(src);
    return true;
  }
  ALuint b = s.BufferFor(clip);
  if (!b) return false;
  alSourcei(src, AL_BUFFER, ALint(b));
  alSourcei(src, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  if (offsetSeconds > 0) alSourcef(src, AL_SEC_OFFSET, float(offsetSeconds));
  alSourcePlay(src);
  return true;
}

void AlOutput::Stop(int voice) {
  if (voice < 0 || voice >= voiceCount()) return;
  s_->MakeCurrent();
  ALuint src = s_->voices[size_t(voice)];
  alSourceStop(src);
  // Detaching takes the buffer or the whole queue off the source, which CloseStream needs before
  // it deletes anything.
  alSourcei(src, AL_BUFFER, 0);
  s_->CloseStream(voice);
}

void AlOutput::Set(int voice, float gain, float pitch, const glm::vec3& position, bool loop) {
  if (voice < 0 || voice >= voiceCount()) return;
  State& s = *s_;
  s.MakeCurrent();
  ALuint src = s.voices[size_t(voice)];
  State::Sent& last = s.sent[size_t(voice)];
  // A gain that is not finite turns to silence and such a pitch to normal speed. A pitch of 0 or
  // below becomes 0.01, so the sound still advances.
  float g = std::isfinite(gain) ? std::clamp(gain, 0.f, 16.f) : 0.f;
  float p = std::isfinite(pitch) ? std::clamp(pitch, 0.01f, 10.f) : 1.f;
  // OpenAL looks down -z; our forward is +z.
  glm::vec3 at = std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z)
                     ? glm::vec3(position.x, position.y, -position.z)
                     : glm::vec3(0);
  if (g != last.gain) alSourcef(src, AL_GAIN, last.gain = g);
  if (p != last.pitch) alSourcef(src, AL_PITCH, last.pitch = p);
  if (at != last.position) {
    last.position = at;
    alSource3f(src, AL_POSITION, at.x, at.y, at.z);
  }
  // A stream only changes its flag, which Fill reads for the next chunk; chunks already queued
  // play on as they are.
  if (auto& st = s.streams[size_t(voice)]) {
    st->loop = loop;
  } else if (int(loop) != last.loop) {
    last.loop = loop;
    alSourcei(src, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  }
}

void AlOutput::Service() {
  State& s = *s_;
  s.MakeCurrent();
  for (size_t v = 0; v < s.voices.size(); ++v) {
    auto& st = s.streams[v];
    if (!st) continue;
    ALuint src = s.voices[v];
    const auto& info = st->reader->info();
    ALint processed = 0;
    alGetSourcei(src, AL_BUFFERS_PROCESSED, &processed);
    // Played buffers are refilled and queued again at the back. One that gets no data stays off
    // the queue, so at the end of the file the queue drains and the source stops by itself.
    for (ALint i = 0; i < processed; ++i) {
      ALuint b = 0;
      alSourceUnqueueBuffers(src, 1, &b);
      if (s.Fill(*st, info.channels, info.frequency, b)) alSourceQueueBuffers(src, 1, &b);
    }
    // Queued buffers tell a starved stream from a finished one: both are stopped, but the finished
    // one has an empty queue and must not be restarted.
    ALint state = 0, queued = 0;
    alGetSourcei(src, AL_SOURCE_STATE, &state);
    alGetSourcei(src, AL_BUFFERS_QUEUED, &queued);
    if (state == AL_STOPPED && queued > 0) alSourcePlay(src);  // ran dry after a long frame
  }
  for (auto it = s.buffers.begin(); it != s.buffers.end();) {
    if (it->second.clip.expired()) {
      alDeleteBuffers(1, &it->second.id);
      it = s.buffers.erase(it);
    } else {
      ++it;
    }
  }
}

bool AlOutput::connected() const {
  // Without the extension a lost device cannot be noticed, so it counts as connected.
  if (s_->loopback || !alcIsExtensionPresent(s_->device, "ALC_EXT_disconnect")) return true;
  ALCint connected = 1;
  alcGetIntegerv(s_->device, ALC_CONNECTED, 1, &connected);
  return connected != 0;
}

void AlOutput::Render(int frames, std::vector<float>& out) {
  if (!s_->loopback || frames <= 0) return;
  s_->MakeCurrent();
  size_t at = out.size();
  // Each frame takes two floats: 367 frames add 734 values behind what out already holds.
  out.resize(at + size_t(frames) * 2);
  s_->renderSamples(s_->device, out.data() + at, frames);
}

}  // namespace eng::detail
