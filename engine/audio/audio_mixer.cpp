/*
 * Converts between decibels and linear gain, and turns a mixer's authored descriptions into a
 * working group tree. OnLoaded builds the groups, then links parents, then binds exposed
 * parameters, each pass relying on the one before. Afterwards SetFloat writes straight into a
 * group's volume, and gain() multiplies volumes up the parent chain whenever it is asked, so a
 * change reaches all descendants without any cached value to refresh.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace eng {

float DecibelsToGain(float decibels) {
  // Written as a negated comparison so that NaN also lands here and gives 0.
  if (!(decibels > kSilenceDecibels)) return 0.f;
  // -6 dB gives about 0.501, and anything above 20 dB gives 10.
  return std::pow(10.f, std::min(decibels, kMaxDecibels) / 20.f);
}

float GainToDecibels(float gain) {
  if (!(gain > 1e-4f)) return kSilenceDecibels;
  return std::min(20.f * std::log10(gain), kMaxDecibels);
}

float AudioMixerGroup::gain() const {
  float g = 1;
  int depth = 0;
  // With a parent at -6 dB and this group at -3 dB the result is 0.501 x 0.708 = 0.355, the same
  // as -9 dB. The depth bound stops the walk after 64 groups.
  for (const AudioMixerGroup* p = this; p && depth < 64; p = p->parent_, ++depth)
    g *= DecibelsToGain(p->volume_);
  return g;
}

void AudioMixer::GroupDesc::Describe(Fields<GroupDesc>& f) {
  f.Field("name", &GroupDesc::name);
  f.Field("parent", &GroupDesc::parent);
  f.Field("volume", &GroupDesc::volume);
}

void AudioMixer::ParameterDesc::Describe(Fields<ParameterDesc>& f) {
  f.Field("name", &ParameterDesc::name);
  f.Field("group", &ParameterDesc::group);
  f.Field("value", &ParameterDesc::value);
}

void AudioMixer::Describe(Fields<AudioMixer>& f) {
  f.Field("groups", &AudioMixer::groups);
  f.Field("exposedParameters", &AudioMixer::exposedParameters);
}

AudioMixer::~AudioMixer() {
  for (auto& g : built_) g->mixer_ = nullptr;
}

void AudioMixer::OnLoaded() {
  std::string label = path().empty() ? name() : path();
  if (!built_.empty()) {
    // Sources may hold the groups already built.
    Log::Warning("AudioMixer '" + label + "': its groups are built already.");
    return;
  }
  // All groups are made before any is linked, so a parent may be listed after its child. FindGroup
  // sees the groups built so far, which is how a repeated name is caught.
  for (auto& d : groups) {
    if (d.name.empty() || FindGroup(d.name)) {
      Log::Error("AudioMixer '" + label + "': group name '" + d.name +
                 "' is empty or used twice; the group is left out.");
      continue;
    }
    auto g = std::make_unique<AudioMixerGroup>();
    g->SetName(d.name);
    g->mixer_ = this;
    g->volume_ = std::isfinite(d.volume) ? std::clamp(d.volume, kSilenceDecibels, kMaxDecibels) : 0;
    built_.push_back(std::move(g));
  }
  for (auto& d : groups) {
    if (d.parent.empty()) continue;
    AudioMixerGroup* child = nullptr;
    for (auto& g : built_)
      if (g->name() == d.name) child = g.get();
    AudioMixerGroup* parent = nullptr;
    for (auto& g : built_)
      if (g->name() == d.parent) parent = g.get();
    // No group was built for an entry with an empty name.
    if (!child) continue;
    bool cycle = false;
    // Walks up from the proposed parent over the links made so far. If A already has parent B,
    // then giving B the parent A reaches B again, so B stays a root. Checking before linking keeps
    // the tree free of loops, so this walk ends.
    for (AudioMixerGroup* p = parent; p; p = p->parent_)
      if (p == child) cycle = true;
    if (!parent || cycle) {
      Log::Error("AudioMixer '" + label + "': group '" + d.name + "' has " +
                 (cycle ? "a parent cycle through '" : "no parent named '") + d.parent +
                 "'; it is a root group.");
      continue;
    }
    child->parent_ = parent;
  }
  for (auto& d : exposedParameters) {
    AudioMixerGroup* group = nullptr;
    for (auto& g : built_)
      if (g->name() == d.group) group = g.get();
    bool duplicate = false;
    for (auto& p : parameters_)
      if (p.name == d.name) duplicate = true;
    if (!group || d.name.empty() || duplicate) {
      Log::Error("AudioMixer '" + label + "': exposed parameter '" + d.name + "' " +
                 (group ? "is empty or used twice" : "names no group '" + d.group + "'") +
                 "; it is left out.");
      continue;
    }
    // Must be added before SetFloat, which looks the name up in parameters_. The raw group pointer
    // stays valid because built_ owns each group separately and is filled once.
    parameters_.push_back({d.name, group});
    // Replaces the volume authored on the group itself; a NaN value is refused and leaves that
    // volume in place.
    SetFloat(d.name, d.value);
  }
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(std::string_view name) {
  for (auto& g : built_) {
    if (g->name() != name) continue;
    // The group shares the mixer's ownership, so a source holding a group keeps the mixer.
    std::shared_ptr<AudioMixer> self = weak_from_this().lock();
    // Points at the group but counts references on the mixer. If no shared_ptr owns the mixer, the
    // result is still non-null but keeps nothing alive.
    return std::shared_ptr<AudioMixerGroup>(std::shared_ptr<void>(std::move(self)), g.get());
  }
  return nullptr;
}

bool AudioMixer::SetFloat(std::string_view name, float decibels) {
  for (auto& p : parameters_) {
    if (p.name != name) continue;
    // clamp would pass NaN through; infinities are fine, as they clamp to the limits.
    if (std::isnan(decibels)) {
      Log::Error("AudioMixer '" + this->name() + "': parameter '" + std::string(name) +
                 "' cannot be set to NaN.");
      return false;
    }
    p.group->volume_ = std::clamp(decibels, kSilenceDecibels, kMaxDecibels);
    return true;
  }
  Log::Error("AudioMixer '" + this->name() + "' has no exposed parameter '" + std::string(name) +
             "'.");
  return false;
}

bool AudioMixer::GetFloat(std::string_view name, float& decibels) const {
  for (auto& p : parameters_)
    if (p.name == name) {
      // Reads the group's current volume, so two parameters on one group see each other's changes.
      decibels = p.group->volume_;
      return true;
    }
  return false;
}

bool AudioMixer::GetAuthoredFloat(std::string_view name, float& decibels) const {
  for (const ParameterDesc& d : exposedParameters)
    if (d.name == name) {
      decibels = std::clamp(d.value, kSilenceDecibels, kMaxDecibels);
      return true;
    }
  return false;
}

}  // namespace eng
