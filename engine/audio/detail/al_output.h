#pragma once
// The OpenAL Soft output of an audio system: a device (or a loopback device) with its context, a
// fixed set of voices (OpenAL sources), one buffer per clip played, and the streams of streamed
// clips. Every call makes its context current first, so several engines may each hold one.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace eng {
class AudioClip;
}

namespace eng::detail {

class AlOutput {
 public:
  /// The default output device; null with `why` filled when there is none or it fails.
  static std::unique_ptr<AlOutput> OpenDevice(int maxVoices, std::string& why);
  /// A loopback device rendering stereo floats at `frequency`.
  static std::unique_ptr<AlOutput> OpenLoopback(int maxVoices, int frequency, std::string& why);
  ~AlOutput();
  AlOutput(const AlOutput&) = delete;
  AlOutput& operator=(const AlOutput&) = delete;

  int voiceCount() const;
  bool isLoopback() const;
  int frequency() const;

  /// Starts a clip on a voice at a position in seconds. False (logged once) when it cannot play.
  bool Start(int voice, const std::shared_ptr<AudioClip>& clip, double offsetSeconds, bool loop);
  void Stop(int voice);
  /// Per-frame state of a playing voice. `position` is relative to the listener in our axes
  /// (x right, y up, z forward); (0,0,0) is unplaced.
  void Set(int voice, float gain, float pitch, const glm::vec3& position, bool loop);
  /// Refills streams, frees buffers of clips that are gone.
  void Service();
  /// False once the device is gone (unplugged, its server stopped).
  bool connected() const;
  /// Loopback only: mixes `frames` frames and appends them (stereo) to `out`.
  void Render(int frames, std::vector<float>& out);

 private:
  AlOutput();
  struct State;
  std::unique_ptr<State> s_;
};

}  // namespace eng::detail
