/*
 * Supplies the component, asset, record and enum types that content tests load from data, and the
 * helper that enters them in a TypeRegistry. Types with fields or methods to expose do so in a
 * static Describe, which ties a text name to a member pointer. Everything gathers the field kinds
 * in one component, from plain numbers to references, assets and events, while Receiver offers
 * methods that record how they were called. RegisterTestTypes has to run on a registry before data
 * that names these types is read.
 */
#pragma once
// Types for the content tests: one component with every field kind, and small helpers.
#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/content.h"
#include "engine/content/fields.h"
#include "engine/content/type_registry.h"
#include "engine/core/component.h"

namespace eng::test {

// The values have gaps, so a name's place in the list cannot stand in for its value: Angry comes
// second but is 3.
enum class Mood { Calm = 0, Angry = 3, Sleepy = 7 };

struct Stat {
  std::string key;
  int value = 0;
  std::vector<float> history;
  static void Describe(Fields<Stat>& f) {
    f.Field("key", &Stat::key);
    f.Field("value", &Stat::value);
    f.Field("history", &Stat::history);
  }
  // Compares key, value and history member by member. The floats must match exactly, with no
  // tolerance.
  friend bool operator==(const Stat&, const Stat&) = default;
};

class Weapon : public Asset {
 public:
  std::string displayName;
  int damage = 1;
  static void Describe(Fields<Weapon>& f) {
    f.Field("displayName", &Weapon::displayName);
    f.Field("damage", &Weapon::damage);
  }
};

class Bow : public Weapon {
 public:
  float range = 10;
  // Typed as the base class, so it can hold a plain Weapon or another Bow.
  std::shared_ptr<Weapon> fallback;
  static void Describe(Fields<Bow>& f) {
    // This Describe hides the one in Weapon, so the base has to be named here for displayName and
    // damage to be described for a Bow.
    f.Base<Weapon>();
    f.Field("range", &Bow::range);
    f.Field("fallback", &Bow::fallback);
  }
};

class Receiver : public Behaviour {
 public:
  int calls = 0;
  int lastInt = 0;
  std::string lastText;
  Mood lastMood = Mood::Calm;
  void Ping() { ++calls; }
  // Unlike the other three methods this does not raise calls, so a test of it has to look at
  // lastMood.
  void SetMood(Mood m) { lastMood = m; }
  void SetNumber(int v) {
    ++calls;
    lastInt = v;
  }
  void SetText(const std::string& t) {
    ++calls;
    lastText = t;
  }
  static void Describe(Fields<Receiver>& f) {
    f.Method("Ping", &Receiver::Ping);
    f.Method("SetNumber", &Receiver::SetNumber);
    f.Method("SetText", &Receiver::SetText);
    f.Method("SetMood", &Receiver::SetMood);
  }
};

class Everything : public Behaviour {
 public:
  bool flag = false;
  int count = 0;
  int64_t big = 0;
  uint8_t small = 0;
  float speed = 0;
  double precise = 0;
  std::string label;
  Mood mood = Mood::Calm;
  // The glm types get explicit values because their default constructors may leave the numbers
  // unset.
  glm::vec2 v2{0};
  glm::vec3 v3{0};
  glm::vec4 v4{0};
  glm::ivec2 cell{0};
  glm::ivec3 cell3{0};
  // The w part comes first in this constructor, so the value is the identity rotation.
  glm::quat rotation{1, 0, 0, 0};
  Color tint;
  AnimationCurve curve;
  LayerMask mask;
  std::vector<int> numbers;
  std::array<float, 3> triple{};
  std::vector<std::string> tags;
  Stat stat;
  std::vector<Stat> stats;
  // A Ref does not keep its target alive; it reads as null once the target is destroyed.
  Ref<GameObject> other;
  Ref<Receiver> receiver;
  std::vector<Ref<Transform>> points;
  std::shared_ptr<Weapon> weapon;
  std::vector<std::shared_ptr<Weapon>> arsenal;
  Template spawn;
  Event<> onFire;
  Event<int> onCount;
  Event<std::string> onText;

  // The starting value of -1 means that Awake has not run at all.
  int awakeOtherAlive = -1;  ///< Whether `other` was set when Awake ran (1) or not (0).
  void Awake() override { awakeOtherAlive = other ? 1 : 0; }

  // The strings are the names used in data, so renaming one breaks files that use it.
  // awakeOtherAlive is left out because it is a result of the run, not input.
  static void Describe(Fields<Everything>& f) {
    f.Field("flag", &Everything::flag);
    f.Field("count", &Everything::count);
    f.Field("big", &Everything::big);
    f.Field("small", &Everything::small);
    f.Field("speed", &Everything::speed);
    f.Field("precise", &Everything::precise);
    f.Field("label", &Everything::label);
    f.Field("mood", &Everything::mood);
    f.Field("v2", &Everything::v2);
    f.Field("v3", &Everything::v3);
    f.Field("v4", &Everything::v4);
    f.Field("cell", &Everything::cell);
    f.Field("cell3", &Everything::cell3);
    f.Field("rotation", &Everything::rotation);
    f.Field("tint", &Everything::tint);
    f.Field("curve", &Everything::curve);
    f.Field("mask", &Everything::mask);
    f.Field("numbers", &Everything::numbers);
    f.Field("triple", &Everything::triple);
    f.Field("tags", &Everything::tags);
    f.Field("stat", &Everything::stat);
    f.Field("stats", &Everything::stats);
    f.Field("other", &Everything::other);
    f.Field("receiver", &Everything::receiver);
    f.Field("points", &Everything::points);
    f.Field("weapon", &Everything::weapon);
    f.Field("arsenal", &Everything::arsenal);
    f.Field("spawn", &Everything::spawn);
    f.Field("onFire", &Everything::onFire);
    f.Field("onCount", &Everything::onCount);
    f.Field("onText", &Everything::onText);
  }
};

/// The content folder of the source tree (ctest sets VOSTAMAR_CONTENT to it).
inline std::string ContentRoot() {
  const char* env = std::getenv("VOSTAMAR_CONTENT");
  // An empty variable counts as unset. The fallback joins two string literals at compile time, so
  // the macro must expand to a quoted path.
  return env && *env ? env : VOSTAMAR_SOURCE_DIR "/content";
}

// Call this once per registry: registering a component name or type again throws std::logic_error.
inline void RegisterTestTypes(TypeRegistry& r) {
  r.Component<Everything>("Everything");
  r.Component<Receiver>("Receiver");
  r.Asset<Weapon>("Weapon");
  r.Asset<Bow>("Bow");
  r.Record<Stat>("Stat");
  r.Enum<Mood>({{"Calm", Mood::Calm}, {"Angry", Mood::Angry}, {"Sleepy", Mood::Sleepy}});
}

}  // namespace eng::test
