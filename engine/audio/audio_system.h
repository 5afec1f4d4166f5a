#pragma once
// The audio system of one engine (an engine module): keeps the enabled sources and listeners,
// runs playback time, hands the device's voices to the most important sounds and mixes on
// OpenAL Soft.
//
// Outputs: None (no device: everything but the sound itself runs, as headless); Device (the
// default output device; a missing or failing one logs one warning and the game runs silent);
// Loopback (no device: each frame renders that frame's samples into a buffer a test can read).
// AudioSystem::Of(engine) makes a silent system on first use, so headless runs and tests need no
// set-up; the windowed game calls Open with Output::Device at start.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/engine.h"

namespace eng {

class AudioSource;
class AudioListener;

struct AudioSettings {
  enum class Output { None, Device, Loopback };
  Output output = Output::None;
  int maxVoices = 32;  ///< At most this many sounds are mixed at once (less if the device
                       ///< gives fewer).
  int loopbackFrequency = 22050;  ///< Sample rate of the loopback render (stereo float).
};

class AudioSystem : public EngineModule {
 public:
  explicit AudioSystem(Engine& engine);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  /// The engine's audio system, added (silent) on first use.
  static AudioSystem& Of(Engine& engine);
  /// The engine's audio system if it has one.
  static AudioSystem* Find(Engine& engine);

  /// Closes the current output and opens another. False when the output could not be opened
  /// (logged once as a warning; the system then runs silent).
  bool Open(const AudioSettings& settings);
  const AudioSettings& settings() const { return settings_; }
  /// An output is open (a device or the loopback).
  bool hasOutput() const;
  /// Voices available for mixing (0 without an output).
  int voiceCount() const;

  /// Loopback output since the last TakeLoopbackOutput: interleaved stereo floats at
  /// loopbackFrequency (the last 10 s at most).
  const std::vector<float>& loopbackOutput() const { return loopback_; }
  std::vector<float> TakeLoopbackOutput();

  /// The listener in use (the one enabled last), or null.
  AudioListener* activeListener() const;
  /// Sounds that play (main clips and one-shots), and how many of them hold a voice.
  int playingSoundCount() const;
  int voicedSoundCount() const;

  /// Runs playback time by the frame's unscaled step and brings the output up to date.
  void PostLateUpdate() override;
  /// The same with an explicit step (benchmarks).
  void Update(float unscaledDelta);

  // Bookkeeping called by the components.
  void Add(AudioSource& s);
  void Remove(AudioSource& s);
  void Add(AudioListener& l);
  void Remove(AudioListener& l);
  /// A voice is no longer wanted by a sound (it stopped).
  void ReleaseVoice(int voice);
  /// Next start order of a sound.
  uint64_t NextOrder() { return ++order_; }

 private:
  struct Impl;
  Engine& engine_;
  AudioSettings settings_;
  std::unique_ptr<Impl> impl_;
  std::vector<AudioSource*> sources_;
  std::vector<AudioListener*> listeners_;
  std::vector<float> loopback_;
  uint64_t order_ = 0;
};

}  // namespace eng
