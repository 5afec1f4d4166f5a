#pragma once
// Audio mixers: a tree of groups that sources play into, and exposed parameters in decibels that
// set the volume of their groups. A group's gain is the product of its own and its ancestors'
// volumes; -80 dB (or lower) is silence.
//
// A mixer is an asset file:
//   {"type": "AudioMixer", "fields": {
//      "groups": [{"name": "Master"}, {"name": "SFX", "parent": "Master", "volume": -3}],
//      "exposedParameters": [{"name": "MasterVolume", "group": "Master", "value": 0}]}}
// and a field names one of its groups as "assets/audio/main_mixer.json#SFX".
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/asset.h"
#include "engine/content/fields.h"

namespace eng {

class AudioMixer;

/// The quietest level in decibels: it and anything below it is silence.
inline constexpr float kSilenceDecibels = -80.f;
/// The loudest level a group takes, in decibels.
inline constexpr float kMaxDecibels = 20.f;

/// 10^(dB/20), with -80 dB and below (and NaN) giving 0 and values above +20 dB taken as +20.
float DecibelsToGain(float decibels);
/// 20 log10(gain), with gains at or below 1e-4 giving -80 dB.
float GainToDecibels(float gain);

class AudioMixerGroup : public Asset {
 public:
  /// The mixer this group belongs to (null once the mixer is gone).
  AudioMixer* audioMixer() const { return mixer_; }
  AudioMixerGroup* parent() const { return parent_; }
  /// Its own volume in decibels (an exposed parameter writes it).
  float volumeDecibels() const { return volume_; }
  /// The linear gain its sources are scaled by: its own and all its ancestors' volumes.
  float gain() const;

 private:
  friend class AudioMixer;
  AudioMixer* mixer_ = nullptr;
  AudioMixerGroup* parent_ = nullptr;
  float volume_ = 0;
};

class AudioMixer : public Asset, public std::enable_shared_from_this<AudioMixer> {
 public:
  /// One group as authored.
  struct GroupDesc {
    std::string name;
    std::string parent;  ///< Name of the parent group; empty for a root.
    float volume = 0;    ///< dB.
    static void Describe(Fields<GroupDesc>& f);
  };
  /// An exposed parameter as authored: the volume of one group, under a name.
  struct ParameterDesc {
    std::string name;
    std::string group;
    float value = 0;  ///< dB at load.
    static void Describe(Fields<ParameterDesc>& f);
  };
  std::vector<GroupDesc> groups;
  std::vector<ParameterDesc> exposedParameters;
  static void Describe(Fields<AudioMixer>& f);

  ~AudioMixer() override;
  /// Builds the groups from `groups` and `exposedParameters` (after loading, or after filling them
  /// in code). An unknown parent, a duplicate name or a cycle is logged and makes a root.
  void OnLoaded() override;

  /// The group of a name; null when there is none. The pointer keeps the mixer alive.
  std::shared_ptr<AudioMixerGroup> FindGroup(std::string_view name);
  std::shared_ptr<Asset> FindSubAsset(const std::string& name) override { return FindGroup(name); }

  /// Sets an exposed parameter (dB, kept within -80..+20). False (logged) for an unknown name or
  /// a value that is not a number.
  bool SetFloat(std::string_view name, float decibels);
  /// Reads an exposed parameter; false when there is none of that name.
  bool GetFloat(std::string_view name, float& decibels) const;
  /// Reads an exposed parameter's value as the asset authors it (its level at load, whatever
  /// SetFloat has done since); false when there is none of that name.
  bool GetAuthoredFloat(std::string_view name, float& decibels) const;

 private:
  struct Parameter {
    std::string name;
    AudioMixerGroup* group = nullptr;
  };
  std::vector<std::unique_ptr<AudioMixerGroup>> built_;
  std::vector<Parameter> parameters_;
};

}  // namespace eng
