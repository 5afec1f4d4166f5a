#include "engine/render/animator.h"

#include <unordered_map>

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace eng {

namespace {

std::unordered_map<std::string, Animator::PropertySetter>& Properties() {
  static std::unordered_map<std::string, Animator::PropertySetter> table = [] {
    std::unordered_map<std::string, Animator::PropertySetter> t;
    t["localScale"] = [](GameObject& go, float v) {
      go.transform().SetLocalScale(glm::vec3(v));
      return true;
    };
    for (int axis = 0; axis < 3; ++axis) {
      const std::string suffix(1, "xyz"[axis]);
      t["localScale." + suffix] = [axis](GameObject& go, float v) {
        glm::vec3 s = go.transform().localScale();
        s[axis] = v;
        go.transform().SetLocalScale(s);
        return true;
      };
      t["localPosition." + suffix] = [axis](GameObject& go, float v) {
        glm::vec3 p = go.transform().localPosition();
        p[axis] = v;
        go.transform().SetLocalPosition(p);
        return true;
      };
    }
    t["active"] = [](GameObject& go, float v) {
      if (go.activeSelf() != (v > 0.5f)) go.SetActive(v > 0.5f);
      return true;
    };
    return t;
  }();
  return table;
}

GameObject* FindPath(GameObject& root, std::string_view path) {
  if (path.empty()) return &root;
  Transform* t = root.transform().Find(path);
  return t ? &t->gameObject() : nullptr;
}

}  // namespace

void Animator::BoolParameter::Describe(Fields<BoolParameter>& f) {
  f.Field("name", &BoolParameter::name);
  f.Field("value", &BoolParameter::value);
}

void Animator::Track::Describe(Fields<Track>& f) {
  f.Field("path", &Track::path);
  f.Field("property", &Track::property);
  f.Field("curve", &Track::curve);
}

void Animator::Clip::Describe(Fields<Clip>& f) {
  f.Field("name", &Clip::name);
  f.Field("length", &Clip::length);
  f.Field("tracks", &Clip::tracks);
}

void Animator::Describe(Fields<Animator>& f) {
  f.Field("bools", &Animator::bools);
  f.Field("clips", &Animator::clips);
  f.Field("unscaledTime", &Animator::unscaledTime);
  f.Method("SetTrigger", &Animator::SetTrigger);
}

void Animator::SetBool(std::string_view name, bool value) {
  for (BoolParameter& p : bools) {
    if (p.name == name) {
      p.value = value;
      return;
    }
  }
  bools.push_back({std::string(name), value});
}

bool Animator::GetBool(std::string_view name) const {
  for (const BoolParameter& p : bools)
    if (p.name == name) return p.value;
  return false;
}

void Animator::RegisterProperty(std::string name, PropertySetter setter) {
  Properties()[std::move(name)] = std::move(setter);
}

void Animator::SetTrigger(std::string_view name) {
  for (size_t i = 0; i < clips.size(); ++i) {
    if (clips[i].name != name) continue;
    playing_ = static_cast<int>(i);
    time_ = 0;
    warned_ = false;
    Sample();
    return;
  }
}

std::string_view Animator::playingClip() const {
  return playing_ >= 0 && playing_ < static_cast<int>(clips.size()) ? std::string_view(clips[playing_].name)
                                                                    : std::string_view();
}

void Animator::Sample() {
  if (playing_ < 0 || playing_ >= static_cast<int>(clips.size())) return;
  const Clip& clip = clips[playing_];
  for (const Track& track : clip.tracks) {
    auto it = Properties().find(track.property);
    GameObject* target = FindPath(gameObject(), track.path);
    if (it == Properties().end() || !target) {
      if (warned_) continue;  // once per play
      Log::Warning("Animator on '" + gameObject().name() + "': clip '" + clip.name + "' drives " +
                   (target ? "an unknown property '" + track.property + "'"
                           : "a missing object '" + track.path + "'"));
      continue;
    }
    it->second(*target, track.curve.Evaluate(time_));
  }
  warned_ = true;
}

void Animator::OnDisable() { playing_ = -1; }

void Animator::Update() {
  if (playing_ < 0) return;
  if (playing_ >= static_cast<int>(clips.size())) {
    playing_ = -1;
    return;
  }
  time_ += unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime();
  const float length = clips[playing_].length;
  if (time_ >= length) time_ = length;
  Sample();
  if (time_ >= length) playing_ = -1;
}

}  // namespace eng
