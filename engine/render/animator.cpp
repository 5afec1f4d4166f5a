/*
 * Plays the states of an animator controller on an object and its descendants, blending their
 * clips into one pose a frame. The setters, Play and Evaluate all go through runtime(), which
 * builds the working data on first use and again when the controller or the number of inline clips
 * changes. Evaluate first calls Bind, which turns the names in clips, transitions and conditions
 * into indices and records the rest pose. It then advances each layer's time, notes crossed
 * events, checks transitions, mixes the layers, writes the result to the objects and calls the
 * events last. A module of the engine drives Evaluate for enabled animators, which keep their
 * place in its list in systemSlot.
 */
#include "engine/render/animator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/content/content.h"
#include "engine/content/fields.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/animation_bindings.h"

namespace eng {

using ParameterType = AnimatorController::ParameterType;
using ConditionMode = AnimatorController::ConditionMode;

namespace {

// Evaluates every enabled animator once a frame, after the timed sequences.
class AnimatorSystem final : public EngineModule {
 public:
  // Creates the module on first use, so an engine without animators never gets one.
  static AnimatorSystem& Of(Engine& engine) {
    if (auto* s = engine.GetModule<AnimatorSystem>()) return *s;
    return *engine.AddModule(std::make_unique<AnimatorSystem>());
  }
  void Add(Animator& a) {
    // A slot of 0 or more means the animator is already listed; adding it twice would evaluate it
    // twice a frame.
    if (a.systemSlot >= 0) return;
    a.systemSlot = static_cast<int>(list_.size());
    list_.push_back(&a);
  }
  void Remove(Animator& a) {
    if (a.systemSlot < 0 || a.systemSlot >= static_cast<int>(list_.size())) return;
    // The entry is only cleared, because Remove may run from inside PreLateUpdate's walk, where
    // erasing would shift the animators still to come. The slot makes this possible without a
    // search.
    list_[a.systemSlot] = nullptr;
    a.systemSlot = -1;
    holes_ = true;
  }
  void PreLateUpdate() override {
    const size_t n = list_.size();  // animators enabled meanwhile wait for the next frame
    // Walks by index, since an animator enabled by an event appends to the list and may move its
    // storage.
    for (size_t i = 0; i < n; ++i) {
      Animator* a = list_[i];
      if (!a) continue;
      // An exception from one animator, for instance out of an event's method, is logged and the
      // others still run.
      try {
        a->Evaluate(a->unscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
      } catch (const std::exception& e) {
        Log::Error(std::string("Animator: ") + e.what());
      }
    }
    // Closes the gaps once the walk is over and gives each moved animator its new slot: [A, null,
    // C] becomes [A, C] with C's slot going from 2 to 1.
    if (!holes_) return;
    size_t out = 0;
    for (Animator* a : list_) {
      if (!a) continue;
      a->systemSlot = static_cast<int>(out);
      list_[out++] = a;
    }
    list_.resize(out);
    holes_ = false;
  }

 private:
  std::vector<Animator*> list_;
  bool holes_ = false;
};

// Compares whole path segments: "Model" covers "Model" and "Model/Arm" but not "Model2". An empty
// prefix covers everything.
bool PathUnder(std::string_view path, std::string_view prefix) {
  if (prefix.empty()) return true;
  if (!path.starts_with(prefix)) return false;
  return path.size() == prefix.size() || path[prefix.size()] == '/';
}

GameObject* FindPath(GameObject& root, std::string_view path) {
  if (path.empty()) return &root;
  Transform* t = root.transform().Find(path);
  return t ? &t->gameObject() : nullptr;
}

// Normalized linear blend of two rotations. A quaternion and its negative are the same rotation,
// so b is flipped when the dot product is negative, to turn the shorter way round.
glm::quat Nlerp(const glm::quat& a, glm::quat b, float t) {
  if (glm::dot(a, b) < 0) b = -b;
  glm::quat q = a * (1 - t) + b * t;
  const float len = std::sqrt(glm::dot(q, q));
  // Guards the division when the blended quaternion has almost no length.
  return len > 1e-8f ? q / len : a;
}

}  // namespace

// ---- runtime --------------------------------------------------------------------------------

struct Animator::Runtime {
  // Every parameter type is stored as a float: bools and triggers as 0 or 1, integers as whole
  // numbers. The type matters when a transition fires, since only triggers are put back to 0.
  struct Param {
    std::string name;
    ParameterType type = ParameterType::Bool;
    float value = 0;
  };

  // One object whose transform some clip drives.
  struct Slot {
    Ref<Transform> transform;
    std::string path;
    // Which parts at least one clip drives. Evaluate writes only these, so the rest of the
    // transform stays free for other code.
    bool position = false, rotation = false, scale = false;
    glm::vec3 bindPosition{0}, bindEuler{0}, bindScale{1};
    glm::quat bindRotation{1, 0, 0, 0};
    // The last angles turned into a rotation, and that rotation: a pose that holds an object's
    // angles from one frame to the next converts them once.
    bool converted = false;
    glm::vec3 convertedEuler{0};
    glm::quat convertedRotation{1, 0, 0, 0};
  };
  // One property of one component, shared by the curves that drive it; the path is there for the
  // layer masks.
  struct FloatChannel {
    AnimationBindings::Bound bound;
    std::string path;
    float bindValue = 0;
  };
  enum class Kind : uint8_t { Position, Euler, Scale, UniformScale, Float };
  struct CurveRef {
    Kind kind;
    int index;  // slot or float channel
    int axis;
    // Points into the clip that the controller holds, so it is valid only as long as that
    // controller and its curves stay in place.
    const AnimationCurve* curve;
  };
  struct EventRef {
    float time;
    Ref<Object> target;
    const MethodInfo* method = nullptr;
    ConstantArg argument;
  };
  struct StateBinding {
    std::vector<CurveRef> curves;
    std::vector<int> eulerSlots;
    std::vector<EventRef> events;
    int nameId = -1;       // the first state of the layer with this state's name
    int cycleParam = -1;   // the cycle offset's parameter, -1 none (or not known yet)
  };
  // A transition with its names resolved at bind: states by index, conditions by parameter.
  struct TransitionBinding {
    bool any = false;   // from any state
    int fromName = -1;  // the nameId its source state must have (-1: no such state)
    int to = -1;        // destination state, -1 none
    // Where this transition's conditions begin in conditionParams. If the first transition has two
    // conditions and the second has one, they start at 0 and 2.
    int firstCondition = 0;
  };
  // Values of all channels at one moment. Position, scale and rotation are indexed by slot, floats
  // by float channel, so every pose must have the sizes Bind gave it.
  struct Pose {
    std::vector<glm::vec3> position, scale;
    std::vector<glm::quat> rotation;
    std::vector<float> floats;
  };
  struct Play {
    int state = -1;
    // Not wrapped: a looping state keeps counting up, which exit times and event crossings depend
    // on.
    double time = 0;  // clip seconds since the state began
  };
  // While blending, current fades out and next comes in; otherwise next is left over and must not
  // be read.
  struct LayerRun {
    Play current, next;
    bool blending = false;
    float blendTime = 0, blendDuration = 0;
  };
  // Held as indices and not pointers, so that it can be checked against the binding before each
  // call.
  struct PendingEvent {
    int layer, state, event, count;
  };

  // Owns the controller that the raw pointer below refers to when there is no controller asset.
  std::shared_ptr<AnimatorController> built;  // made from the inline clips
  const AnimatorController* controller = nullptr;
  bool parametersReady = false;
  std::vector<Param> params;
  std::vector<std::string> warned;

  bool bound = false;
  // Goes up with each Bind, so that the event loop can tell when a method caused a new binding.
  int generation = 0;
  std::vector<Slot> slots;
  std::vector<FloatChannel> floats;
  std::vector<std::vector<StateBinding>> states;  // by layer, by state
  std::vector<std::vector<TransitionBinding>> transitions;  // by layer, as authored
  std::vector<int> conditionParams;  // each condition's parameter, -1 none (or not known yet)
  size_t paramsResolved = 0;         // the parameter count when the names above were resolved
  // One flag per slot or float channel for each layer, nonzero where the layer may change the
  // value.
  std::vector<std::vector<char>> slotMask, floatMask;
  std::vector<char> allSlots, allFloats;
  const AnimatorController* source = nullptr;  // the controller asset set up from
  size_t sourceClips = 0;                      // and the number of inline clips
  std::vector<glm::vec3> eulerScratch;
  Pose bindPose, result, a, b;
  std::vector<LayerRun> layers;
  std::vector<PendingEvent> pending;
  // Whether the previous frame had nothing moving; together with the current frame's answer it
  // lets Evaluate skip the pose.
  bool lastSettled = true;

  int FindParam(std::string_view name) const {
    for (size_t i = 0; i < params.size(); ++i)
      if (params[i].name == name) return static_cast<int>(i);
    return -1;
  }
};

Animator::Animator() = default;
Animator::~Animator() = default;

// Returns the working data, set up and current with the controller and clips. Even the const
// getters come through here, so a read may create it. Changes are noticed by the controller's
// pointer and the number of clips only; editing a clip in place needs Rebind.
Animator::Runtime& Animator::runtime() const {
  if (!runtime_) const_cast<Animator*>(this)->runtime_ = std::make_unique<Runtime>();
  Runtime& rt = *runtime_;
  std::vector<Runtime::Param> kept;
  if (rt.parametersReady && (rt.source != controller.get() || rt.sourceClips != clips.size())) {
    // Set up again for the new controller or clips, keeping the values set meanwhile.
    kept = std::move(rt.params);
    // Clearing the layers along with the binding matters, as their state indices belong to the old
    // controller.
    rt.params.clear();
    rt.parametersReady = false;
    rt.bound = false;
    rt.layers.clear();
    rt.built.reset();
  }
  if (!rt.parametersReady) {
    rt.parametersReady = true;
    rt.source = controller.get();
    rt.sourceClips = clips.size();
    rt.controller = controller.get();
    if (!rt.controller && !clips.empty()) {
      // The inline clips: an empty rest state, and a state per clip that its trigger plays.
      auto made = std::make_shared<AnimatorController>();
      AnimatorController::Layer layer;
      // The rest state takes index 0, the state ResetLayers falls back to, so nothing plays until
      // a trigger is set.
      layer.states.push_back({});
      for (const Clip& c : clips) {
        auto clip = std::make_shared<AnimationClip>();
        clip->name = c.name;
        clip->length = c.length;
        for (const Track& t : c.tracks) clip->curves.push_back({t.path, t.property, t.curve});
        AnimatorController::State state;
        state.name = c.name;
        state.clip = std::move(clip);
        layer.states.push_back(std::move(state));
        AnimatorController::Transition tr;
        tr.from = "Any";
        tr.to = c.name;
        tr.conditions.push_back({c.name, ConditionMode::If, 0});
        layer.transitions.push_back(std::move(tr));
        // Clips that share a name share one trigger.
        if (made->FindParameter(c.name) < 0)
          made->parameters.push_back({c.name, ParameterType::Trigger, 0});
      }
      made->layers.push_back(std::move(layer));
      rt.built = std::move(made);
      rt.controller = rt.built.get();
    }
    if (rt.controller)
      for (const auto& p : rt.controller->parameters)
        rt.params.push_back({p.name, p.type, p.defaultValue});
    // The component's own bools come after the controller's defaults and override them; a name the
    // controller lacks is added.
    for (const BoolParameter& b : bools) {
      const int i = rt.FindParam(b.name);
      if (i >= 0)
        rt.params[i].value = b.value ? 1.0f : 0.0f;
      else
        rt.params.push_back({b.name, ParameterType::Bool, b.value ? 1.0f : 0.0f});
    }
    // Values carried over from the previous setup come last and win over both defaults. A name
    // that still exists keeps its new type and takes only the value.
    for (const Runtime::Param& p : kept) {
      const int i = rt.FindParam(p.name);
      if (i >= 0)
        rt.params[i].value = p.value;
      else
        rt.params.push_back(p);
    }
  }
  return rt;
}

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
  f.Field("controller", &Animator::controller);
  f.Field("bools", &Animator::bools);
  f.Field("clips", &Animator::clips);
  f.Field("unscaledTime", &Animator::unscaledTime);
  f.Field("speed", &Animator::speed);
  f.Method("SetTrigger", &Animator::SetTrigger);
  f.Method("ResetTrigger", &Animator::ResetTrigger);
}

// ---- parameters -----------------------------------------------------------------------------

namespace {

// Finds (or, for a name the controller does not declare, adds after one warning) a parameter.
Animator::Runtime::Param& Parameter(Animator& self, Animator::Runtime& rt, std::string_view name,
                                    ParameterType type) {
  const int i = rt.FindParam(name);
  // The existing type stays, whichever setter is used. SetBool on a declared trigger therefore
  // still sets something that a transition uses up.
  if (i >= 0) return rt.params[i];
  if (rt.controller && std::find(rt.warned.begin(), rt.warned.end(), name) == rt.warned.end()) {
    rt.warned.emplace_back(name);
    Log::Warning("Animator on '" + self.gameObject().name() + "': no parameter '" +
                 std::string(name) + "'");
  }
  // Adding here makes the count differ from paramsResolved, which tells Evaluate to look up names
  // again. The returned reference lasts only until the next parameter is added.
  rt.params.push_back({std::string(name), type, 0});
  return rt.params.back();
}

}  // namespace

void Animator::SetBool(std::string_view name, bool value) {
  Runtime& rt = runtime();
  Parameter(*this, rt, name, ParameterType::Bool).value = value ? 1.0f : 0.0f;
}

// An unknown name reads as false and, unlike in the setters, is neither added nor warned about.
bool Animator::GetBool(std::string_view name) const {
  const Runtime& rt = runtime();
  const int i = rt.FindParam(name);
  return i >= 0 && rt.params[i].value != 0;
}

void Animator::SetFloat(std::string_view name, float value) {
  Runtime& rt = runtime();
  Parameter(*this, rt, name, ParameterType::Float).value = value;
}

float Animator::GetFloat(std::string_view name) const {
  const Runtime& rt = runtime();
  const int i = rt.FindParam(name);
  return i >= 0 ? rt.params[i].value : 0.0f;
}

void Animator::SetInteger(std::string_view name, int value) {
  Runtime& rt = runtime();
  // A float holds whole numbers exactly up to 16777216; larger ones may be rounded.
  Parameter(*this, rt, name, ParameterType::Int).value = static_cast<float>(value);
}

// Cuts off the fraction, so a stored 2.9 reads as 2, while the Equals condition rounds it to 3.
int Animator::GetInteger(std::string_view name) const {
  const Runtime& rt = runtime();
  const int i = rt.FindParam(name);
  return i >= 0 ? static_cast<int>(rt.params[i].value) : 0;
}

// Stays set until a transition that tests it fires, ResetTrigger is called or the animator is
// enabled again.
void Animator::SetTrigger(std::string_view name) {
  Runtime& rt = runtime();
  Parameter(*this, rt, name, ParameterType::Trigger).value = 1;
}

void Animator::ResetTrigger(std::string_view name) {
  Runtime& rt = runtime();
  Parameter(*this, rt, name, ParameterType::Trigger).value = 0;
}

// ---- binding --------------------------------------------------------------------------------

namespace {

bool ReadArgument(const std::string& text, const MethodInfo& m, ConstantArg& out) {
  // Reset first, because Bind tries one component after another with the same output, and a failed
  // attempt may have left a kind behind.
  out = {};
  // A method without parameters accepts only an empty argument; one with more than one parameter
  // is never a match.
  if (m.params.empty()) return text.empty();
  if (m.params.size() != 1) return false;
  const std::type_index t = m.params[0];
  try {
    if (t == typeid(std::string)) {
      out.kind = ConstantArg::Kind::String;
      out.s = text;
    } else if (t == typeid(float)) {
      out.kind = ConstantArg::Kind::Float;
      // Empty text means zero. Text that is not a number, or is out of range, throws and ends as
      // false below.
      out.f = text.empty() ? 0.0f : std::stof(text);
    } else if (t == typeid(int)) {
      out.kind = ConstantArg::Kind::Int;
      out.i = text.empty() ? 0 : std::stoi(text);
    } else if (t == typeid(bool)) {
      out.kind = ConstantArg::Kind::Bool;
      out.b = text == "true" || text == "1";
    } else {
      return false;
    }
  } catch (const std::exception&) {
    return false;
  }
  return true;
}

}  // namespace

// Drops parameters and layers, so the next use starts from the defaults and the default states.
// Unlike a change of controller, this does not keep values set meanwhile. The binding itself is
// made by the next Evaluate, which also reads a new rest pose.
void Animator::Rebind() {
  if (!runtime_) return;
  runtime_->bound = false;
  runtime_->parametersReady = false;
  runtime_->params.clear();
  runtime_->layers.clear();
}

namespace {

// Puts each layer at the start of its default state, or of state 0 when the default is empty or
// not found; a layer without states gets -1. Any blend in progress is dropped.
void ResetLayers(Animator::Runtime& rt) {
  rt.layers.assign(rt.controller ? rt.controller->layers.size() : 0, {});
  if (!rt.controller) return;
  for (size_t l = 0; l < rt.layers.size(); ++l) {
    const auto& layer = rt.controller->layers[l];
    int state = layer.states.empty() ? -1 : 0;
    for (size_t s = 0; s < layer.states.size(); ++s)
      if (!layer.defaultState.empty() && layer.states[s].name == layer.defaultState)
        state = static_cast<int>(s);
    rt.layers[l].current = {state, 0};
  }
  rt.lastSettled = true;
}

}  // namespace

namespace {

// The first state of that name wins; -1 means there is none.
int FindState(const AnimatorController::Layer& layer, std::string_view name) {
  for (size_t s = 0; s < layer.states.size(); ++s)
    if (layer.states[s].name == name) return static_cast<int>(s);
  return -1;
}

// Resolves the parameter names of the conditions and cycle offsets to indices. Parameters are
// only added between bindings, so only names not known yet are looked for again.
void ResolveParameters(Animator::Runtime& rt) {
  // Remembers the count, so that this work is repeated only after a parameter was added. Indices
  // found earlier stay right, because new parameters go at the end.
  rt.paramsResolved = rt.params.size();
  const auto& layers = rt.controller->layers;
  // Counts through all conditions in the order Bind appended them: by layer, by transition, by
  // condition. Both loops must keep that order.
  size_t c = 0;
  for (size_t l = 0; l < layers.size(); ++l) {
    for (const auto& t : layers[l].transitions)
      for (const auto& cond : t.conditions) {
        if (rt.conditionParams[c] < 0) rt.conditionParams[c] = rt.FindParam(cond.parameter);
        ++c;
      }
    for (size_t s = 0; s < layers[l].states.size(); ++s) {
      const auto& name = layers[l].states[s].cycleOffsetParameter;
      auto& sb = rt.states[l][s];
      if (!name.empty() && sb.cycleParam < 0) sb.cycleParam = rt.FindParam(name);
    }
  }
}

void Bind(Animator& self, Animator::Runtime& rt) {
  using R = Animator::Runtime;
  rt.bound = true;
  ++rt.generation;
  // Slots and channels are rebuilt from nothing, since the indices held by curves and masks refer
  // to them.
  rt.slots.clear();
  rt.floats.clear();
  rt.states.clear();
  rt.transitions.clear();
  rt.conditionParams.clear();
  rt.slotMask.clear();
  rt.floatMask.clear();
  // Layers that already exist are kept, so a Play made before the first Evaluate is not lost.
  if (rt.layers.empty()) ResetLayers(rt);
  if (!rt.controller) return;
  GameObject& root = self.gameObject();
  const std::string who = "Animator on '" + root.name() + "': ";
  Content* content = self.engine() ? Content::Of(*self.engine()) : nullptr;

  // Finds or adds the slot for a path. Layers and states that drive the same object share it, and
  // the pose the object has at this moment becomes its rest pose.
  auto slotOf = [&](const std::string& path, GameObject& target) {
    for (size_t i = 0; i < rt.slots.size(); ++i)
      if (rt.slots[i].path == path) return static_cast<int>(i);
    R::Slot s;
    s.transform = &target.transform();
    s.path = path;
    s.bindPosition = target.transform().localPosition();
    s.bindRotation = target.transform().localRotation();
    s.bindEuler = EulerFromQuat(s.bindRotation);
    s.bindScale = target.transform().localScale();
    rt.slots.push_back(std::move(s));
    return static_cast<int>(rt.slots.size() - 1);
  };
  // Channels are matched by component and property, so curves of different states that drive the
  // same value blend into one channel. It keeps the path of the first curve that asked for it.
  auto floatOf = [&](const std::string& path, const std::string& property,
                     const AnimationBindings::Bound& b) {
    for (size_t i = 0; i < rt.floats.size(); ++i)
      if (rt.floats[i].bound.target.get() == b.target.get() &&
          rt.floats[i].bound.property == b.property)
        return static_cast<int>(i);
    (void)property;
    rt.floats.push_back({b, path, b.Get()});
    return static_cast<int>(rt.floats.size() - 1);
  };

  // The same message from several clips or layers is logged once per binding.
  std::vector<std::string> warnedHere;
  auto warn = [&](const std::string& text) {
    if (std::find(warnedHere.begin(), warnedHere.end(), text) != warnedHere.end()) return;
    warnedHere.push_back(text);
    Log::Warning(who + text);
  };

  const auto& layers = rt.controller->layers;
  rt.states.resize(layers.size());
  for (size_t l = 0; l < layers.size(); ++l) {
    rt.states[l].resize(layers[l].states.size());
    for (size_t s = 0; s < layers[l].states.size(); ++s) {
      const AnimationClip* clip = layers[l].states[s].clip.get();
      // A state without a clip keeps an empty binding and leaves the values below it as they are.
      if (!clip) continue;
      R::StateBinding& sb = rt.states[l][s];
      for (const auto& c : clip->curves) {
        GameObject* target = FindPath(root, c.path);
        // A curve that cannot be bound is left out, and the clip's other curves still play.
        if (!target) {
          warn("clip '" + clip->label() + "' drives a missing object '" + c.path + "'");
          continue;
        }
        int group = 0, axis = 0;
        if (AnimationBindings::TransformChannel(c.property, group, axis)) {
          const int slot = slotOf(c.path, *target);
          R::Kind kind = group == 0   ? R::Kind::Position
                         : group == 1 ? R::Kind::Euler
                         : axis < 0   ? R::Kind::UniformScale
                                      : R::Kind::Scale;
          if (group == 0) rt.slots[slot].position = true;
          if (group == 1) rt.slots[slot].rotation = true;
          if (group == 2) rt.slots[slot].scale = true;
          sb.curves.push_back({kind, slot, axis, &c.curve});
          // Listed once per state, though up to three curves may drive the slot's angles, so Apply
          // converts the rotation once.
          if (group == 1 &&
              std::find(sb.eulerSlots.begin(), sb.eulerSlots.end(), slot) == sb.eulerSlots.end())
            sb.eulerSlots.push_back(slot);
          continue;
        }
        AnimationBindings::Bound b;
        bool known = false;
        if (!AnimationBindings::Bind(*target, c.property, b, &known)) {
          warn("clip '" + clip->label() + "' drives " +
               (known ? "'" + c.property + "', which '" + target->name() + "' lacks"
                      : "an unknown property '" + c.property + "'"));
          continue;
        }
        sb.curves.push_back({R::Kind::Float, floatOf(c.path, c.property, b), 0, &c.curve});
      }
      // Events look only at the animator's own object. The first component whose method has the
      // name and can take the argument is used; otherwise the event is dropped with a warning.
      for (const auto& e : clip->events) {
        R::EventRef ref;
        ref.time = e.time;
        for (Component* comp : root.components()) {
          const MethodInfo* m = content ? content->types().FindMethod(*comp, e.method) : nullptr;
          if (m && ReadArgument(e.argument, *m, ref.argument)) {
            ref.target = comp;
            ref.method = m;
            break;
          }
        }
        if (!ref.method) {
          warn("clip '" + clip->label() + "' calls '" + e.method + "', which no component of '" +
               root.name() + "' offers with that argument");
          continue;
        }
        sb.events.push_back(std::move(ref));
      }
    }
  }
  // The states and parameters the transitions name.
  rt.transitions.resize(layers.size());
  for (size_t l = 0; l < layers.size(); ++l) {
    const auto& layer = layers[l];
    // States with equal names get the same id. For Idle, Run, Run the ids are 0, 1, 1, so a
    // transition from "Run" applies in either Run state, while one to "Run" always enters the
    // first.
    for (size_t s = 0; s < layer.states.size(); ++s)
      rt.states[l][s].nameId = FindState(layer, layer.states[s].name);
    for (const auto& t : layer.transitions) {
      R::TransitionBinding tb;
      tb.any = t.from == "Any";
      const int from = tb.any ? -1 : FindState(layer, t.from);
      tb.fromName = from >= 0 ? rt.states[l][from].nameId : -1;
      tb.to = FindState(layer, t.to);
      tb.firstCondition = static_cast<int>(rt.conditionParams.size());
      // Reserves one entry per condition, still unknown; ResolveParameters fills them in.
      rt.conditionParams.insert(rt.conditionParams.end(), t.conditions.size(), -1);
      rt.transitions[l].push_back(tb);
    }
  }
  // Must follow the loop above, which sizes conditionParams, and needs the state bindings for the
  // cycle offsets.
  ResolveParameters(rt);
  // Masks of the override layers.
  rt.allSlots.assign(rt.slots.size(), 1);
  rt.allFloats.assign(rt.floats.size(), 1);
  rt.slotMask.assign(layers.size(), std::vector<char>(rt.slots.size(), 1));
  rt.floatMask.assign(layers.size(), std::vector<char>(rt.floats.size(), 1));
  for (size_t l = 0; l < layers.size(); ++l) {
    // A layer without a mask keeps the ones set above and affects every channel.
    if (layers[l].mask.empty()) continue;
    auto under = [&](const std::string& path) {
      for (const auto& m : layers[l].mask)
        if (PathUnder(path, m)) return true;
      return false;
    };
    for (size_t i = 0; i < rt.slots.size(); ++i) rt.slotMask[l][i] = under(rt.slots[i].path);
    for (size_t i = 0; i < rt.floats.size(); ++i) rt.floatMask[l][i] = under(rt.floats[i].path);
  }
  // Transitions that could never wait for anything are refused once.
  for (const auto& layer : layers)
    for (const auto& t : layer.transitions)
      if (t.conditions.empty() && !t.hasExitTime)
        warn("transition '" + t.from + "' -> '" + t.to +
             "' has neither conditions nor an exit time; ignored");

  R::Pose& bp = rt.bindPose;
  bp.position.resize(rt.slots.size());
  bp.rotation.resize(rt.slots.size());
  bp.scale.resize(rt.slots.size());
  bp.floats.resize(rt.floats.size());
  for (size_t i = 0; i < rt.slots.size(); ++i) {
    bp.position[i] = rt.slots[i].bindPosition;
    bp.rotation[i] = rt.slots[i].bindRotation;
    bp.scale[i] = rt.slots[i].bindScale;
  }
  for (size_t i = 0; i < rt.floats.size(); ++i) bp.floats[i] = rt.floats[i].bindValue;
  // Gives all working poses the same sizes now, so the copies made each frame can reuse their
  // storage.
  rt.result = bp;
  rt.a = bp;
  rt.b = bp;
  rt.eulerScratch.resize(rt.slots.size());
  rt.pending.reserve(16);
}

// Writes one state's clip at its time over `pose` (which holds the values below it).
// A clip that drives any Euler angle of an object sets its whole rotation, the angles it does not
// drive at their rest values.
void Apply(Animator::Runtime& rt, int layer, const Animator::Runtime::Play& play,
           Animator::Runtime::Pose& pose) {
  using R = Animator::Runtime;
  if (play.state < 0) return;
  const auto& state = rt.controller->layers[layer].states[play.state];
  if (!state.clip) return;
  const R::StateBinding& sb = rt.states[layer][play.state];
  const float t = state.clip->LocalTime(play.time);
  // Starts from the rest angles, so undriven ones keep them: with a rest of (10, 0, 0) and a curve
  // that sets y to 90, the result is (10, 90, 0).
  for (int slot : sb.eulerSlots) rt.eulerScratch[slot] = rt.slots[slot].bindEuler;
  for (const R::CurveRef& c : sb.curves) {
    const float v = c.curve->Evaluate(t);
    switch (c.kind) {
      case R::Kind::Position:
        pose.position[c.index][c.axis] = v;
        break;
      case R::Kind::Euler:
        rt.eulerScratch[c.index][c.axis] = v;
        break;
      case R::Kind::Scale:
        pose.scale[c.index][c.axis] = v;
        break;
      case R::Kind::UniformScale:
        pose.scale[c.index] = glm::vec3(v);
        break;
      case R::Kind::Float:
        pose.floats[c.index] = v;
        break;
    }
  }
  for (int slot : sb.eulerSlots) {
    R::Slot& s = rt.slots[slot];
    const glm::vec3& e = rt.eulerScratch[slot];
    // Compares the bytes, so an unchanged NaN counts as equal and is not converted again. The
    // cache holds one value per slot; during a blend of two states with different angles both are
    // converted each frame.
    if (!s.converted || std::memcmp(&e, &s.convertedEuler, sizeof e) != 0) {
      s.converted = true;
      s.convertedEuler = e;
      s.convertedRotation = QuatFromEuler(e);
    }
    // Written after all curves, because the angles of one object arrive through up to three of
    // them.
    pose.rotation[slot] = s.convertedRotation;
  }
}

// out = lerp(out, with, w) on the channels of the mask.
void Mix(Animator::Runtime::Pose& out, const Animator::Runtime::Pose& with, float w,
         const std::vector<char>& slotMask, const std::vector<char>& floatMask) {
  // A weight of 0 or less, and also any above 1 after the clamp, never pushes a value beyond the
  // two poses. Mixing 2 with 6 at 0.25 gives 3.
  if (w <= 0) return;
  w = std::min(w, 1.0f);
  for (size_t i = 0; i < out.position.size(); ++i) {
    if (!slotMask[i]) continue;
    out.position[i] += (with.position[i] - out.position[i]) * w;
    out.scale[i] += (with.scale[i] - out.scale[i]) * w;
    // At full weight the rotation is taken as it is, without the rounding of a blend.
    out.rotation[i] = w >= 1 ? with.rotation[i] : Nlerp(out.rotation[i], with.rotation[i], w);
  }
  for (size_t i = 0; i < out.floats.size(); ++i)
    if (floatMask[i]) out.floats[i] += (with.floats[i] - out.floats[i]) * w;
}

bool ConditionHolds(const Animator::Runtime& rt, const AnimatorController::Condition& c, int i) {
  // A parameter not known yet counts as 0, so IfNot holds and If does not.
  const float v = i >= 0 ? rt.params[i].value : 0.0f;
  switch (c.mode) {
    case ConditionMode::If:
      return v != 0;
    case ConditionMode::IfNot:
      return v == 0;
    case ConditionMode::Greater:
      return v > c.threshold;
    case ConditionMode::Less:
      return v < c.threshold;
    case ConditionMode::Equals:
      // Rounds both sides, so a float of 2.4 equals a threshold of 2.
      return std::lround(v) == std::lround(c.threshold);
    case ConditionMode::NotEqual:
      return std::lround(v) != std::lround(c.threshold);
  }
  return false;
}

// Gives the time at which a state is entered. Only the fraction of the offset counts: with a clip
// of 2 seconds, 1.25 starts at 0.5 and -0.25 at 1.5.
double StartTime(const Animator::Runtime& rt, int l, int state) {
  const AnimatorController::State& s = rt.controller->layers[l].states[state];
  if (!s.clip) return 0;
  float offset = s.cycleOffset;
  // A known parameter replaces the authored offset, read at the moment of entry.
  if (const int i = rt.states[l][state].cycleParam; i >= 0) offset = rt.params[i].value;
  return static_cast<double>(offset - std::floor(offset)) * s.clip->length;
}

// Fires the first transition that holds (any-state ones first), using up its triggers.
void CheckTransitions(Animator::Runtime& rt, int l) {
  const auto& layer = rt.controller->layers[l];
  Animator::Runtime::LayerRun& run = rt.layers[l];
  // During a blend the incoming state is the one to leave from, so a transition can interrupt a
  // blend.
  const Animator::Runtime::Play& from = run.blending ? run.next : run.current;
  const auto& bindings = rt.transitions[l];
  // -2 for no state, as -1 is the mark of a transition whose source was not found, and the two
  // must not match.
  const int fromName = from.state >= 0 ? rt.states[l][from.state].nameId : -2;
  // The first pass looks at transitions from any state, the second at the rest; within a pass the
  // authored order decides.
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t ti = 0; ti < layer.transitions.size(); ++ti) {
      const auto& t = layer.transitions[ti];
      const Animator::Runtime::TransitionBinding& tb = bindings[ti];
      const bool any = tb.any;
      if (any != (pass == 0)) continue;
      if (t.conditions.empty() && !t.hasExitTime) continue;
      if (!any && tb.fromName != fromName) continue;
      const int to = tb.to;
      if (to < 0) continue;
      // Without this, an any-state transition whose conditions stay true would restart its own
      // state every frame.
      if (any && to == from.state && !t.canTransitionToSelf) continue;
      if (t.hasExitTime) {
        const auto* clip = from.state >= 0 ? layer.states[from.state].clip.get() : nullptr;
        const double len = clip && clip->length > 0 ? clip->length : 1.0;
        // The exit time is in clip lengths: with a length of 2 and an exit time of 0.75 it is
        // reached at 1.5 seconds. As the time is not wrapped, it stays reached on later loops.
        if (from.time / len < t.exitTime) continue;
      }
      const int* params = rt.conditionParams.data() + tb.firstCondition;
      bool ok = true;
      for (size_t c = 0; c < t.conditions.size(); ++c)
        ok = ok && ConditionHolds(rt, t.conditions[c], params[c]);
      if (!ok) continue;
      // Triggers are used up only once every condition holds, so a transition that fails leaves
      // them set. Layers share the parameters and are checked in order, so a trigger taken by one
      // layer is gone for those after it.
      for (size_t c = 0; c < t.conditions.size(); ++c) {
        const int i = params[c];
        if (i >= 0 && rt.params[i].type == ParameterType::Trigger) rt.params[i].value = 0;
      }
      const Animator::Runtime::Play dest{to, StartTime(rt, l, to)};
      if (t.duration <= 0) {
        run.current = dest;
        run.blending = false;
      } else {
        // The incoming state becomes the outgoing one before next is overwritten. The new blend
        // starts from that state's pose alone, not from the mixture shown so far.
        if (run.blending) run.current = run.next;
        run.next = dest;
        run.blending = true;
        run.blendTime = 0;
        run.blendDuration = t.duration;
      }
      // At most one transition fires per layer and frame.
      return;
    }
  }
}

// Notes the events a state crosses from `t0` (exclusive; inclusive at the state's start) to `t1`.
void CollectEvents(Animator::Runtime& rt, int l, const Animator::Runtime::Play& play, double t0,
                   double t1) {
  // Time that stands still or runs backwards crosses no events.
  if (play.state < 0 || !(t1 > t0)) return;
  const auto& state = rt.controller->layers[l].states[play.state];
  const AnimationClip* clip = state.clip.get();
  const auto& events = rt.states[l][play.state].events;
  if (!clip || events.empty() || !(clip->length > 0)) return;
  const double len = clip->length;
  const bool repeats = clip->wrapMode == AnimationClip::WrapMode::Loop ||
                       clip->wrapMode == AnimationClip::WrapMode::PingPong;
  // The time after which the same events come round again; a ping-pong clip needs two lengths.
  const double period = clip->wrapMode == AnimationClip::WrapMode::PingPong ? 2 * len : len;
  const bool fromStart = t0 <= 0;
  for (size_t e = 0; e < events.size(); ++e) {
    // An event authored past the end fires at the end, and one before the start at 0.
    const double at = std::clamp(static_cast<double>(events[e].time), 0.0, len);
    int count = 0;
    const double spots[2] = {at, 2 * len - at};
    // A ping-pong clip passes an inner event on the way out and on the way back: with length 1, an
    // event at 0.25 is met at 0.25 and 1.75. At the far end both fall together and count once.
    const int nSpots = clip->wrapMode == AnimationClip::WrapMode::PingPong && at < len ? 2 : 1;
    // For repeating clips the difference of two floors counts the passes. With period 1 and an
    // event at 0.25, going from 0.2 to 2.3 gives floor(2.05) - floor(-0.05) = 3, for 0.25, 1.25
    // and 2.25.
    for (int k = 0; k < nSpots; ++k) {
      const double p = spots[k];
      if (!repeats) {
        if ((p > t0 || (fromStart && p == 0)) && p <= t1) ++count;
        continue;
      }
      // Crossings of p + n * period in (t0, t1].
      double n = std::floor((t1 - p) / period) - std::floor((t0 - p) / period);
      if (fromStart && std::fmod(p, period) == 0 && t0 == 0) n += 1;
      // The cap limits the calls after a very long step or with a very short clip, and keeps the
      // value in the range of an int.
      count += static_cast<int>(std::min(n, 1000.0));
    }
    if (count > 0) rt.pending.push_back({l, play.state, static_cast<int>(e), count});
  }
}

// Says that a layer's pose can no longer change by time alone. Only Once clips end, so a layer on
// a Loop, PingPong or ClampForever clip never settles.
bool Settled(const Animator::Runtime& rt, int l) {
  const auto& run = rt.layers[l];
  if (run.blending) return false;
  if (run.current.state < 0) return true;
  const auto* clip = rt.controller->layers[l].states[run.current.state].clip.get();
  return !clip || clip->Ended(run.current.time);
}

}  // namespace

// Jumps to a state at once, ending any blend and ignoring transitions. An unknown state or layer
// changes nothing and is warned about once per state name.
void Animator::Play(std::string_view state, int layer, float normalizedTime) {
  Runtime& rt = runtime();
  if (rt.layers.empty()) ResetLayers(rt);
  const int s =
      rt.controller && layer >= 0 && layer < static_cast<int>(rt.controller->layers.size())
          ? FindState(rt.controller->layers[layer], state)
          : -1;
  if (s < 0) {
    const std::string key = "state:" + std::string(state);
    if (std::find(rt.warned.begin(), rt.warned.end(), key) == rt.warned.end()) {
      rt.warned.push_back(key);
      Log::Warning("Animator on '" + gameObject().name() + "': no state '" + std::string(state) +
                   "' in layer " + std::to_string(layer));
    }
    return;
  }
  const auto* clip = rt.controller->layers[layer].states[s].clip.get();
  // The start is given in clip lengths: 0.5 of a 2 second clip begins at 1 second. A state without
  // a clip counts as 1 second long.
  rt.layers[layer].current = {s,
                              static_cast<double>(normalizedTime) * (clip ? clip->length : 1.0f)};
  rt.layers[layer].blending = false;
}

// Names the incoming state during a blend. The view points into the controller, so it must not
// outlive it.
std::string_view Animator::currentState(int layer) const {
  const Runtime& rt = runtime();
  if (!rt.controller || layer < 0 || layer >= static_cast<int>(rt.layers.size())) return {};
  const int s =
      rt.layers[layer].blending ? rt.layers[layer].next.state : rt.layers[layer].current.state;
  return s >= 0 ? std::string_view(rt.controller->layers[layer].states[s].name)
                : std::string_view();
}

// Grows past 1 on a looping state: 2.5 means halfway through the third pass. Without a usable clip
// length it counts in seconds.
float Animator::normalizedTime(int layer) const {
  const Runtime& rt = runtime();
  if (!rt.controller || layer < 0 || layer >= static_cast<int>(rt.layers.size())) return 0;
  const auto& play = rt.layers[layer].blending ? rt.layers[layer].next : rt.layers[layer].current;
  if (play.state < 0) return 0;
  const auto* clip = rt.controller->layers[layer].states[play.state].clip.get();
  return static_cast<float>(play.time / (clip && clip->length > 0 ? clip->length : 1.0f));
}

bool Animator::IsInTransition(int layer) const {
  const Runtime& rt = runtime();
  return layer >= 0 && layer < static_cast<int>(rt.layers.size()) && rt.layers[layer].blending;
}

// Looks at the base layer only. A Once clip that has run out gives an empty view, unless a blend
// is still in progress.
std::string_view Animator::playingClip() const {
  const Runtime& rt = runtime();
  if (rt.layers.empty() || !rt.controller) return {};
  const auto& run = rt.layers[0];
  const auto& play = run.blending ? run.next : run.current;
  if (play.state < 0) return {};
  const auto* clip = rt.controller->layers[0].states[play.state].clip.get();
  if (!clip || (!run.blending && clip->Ended(play.time))) return {};
  return clip->label();
}

void Animator::Evaluate(float deltaTime) {
  Runtime& rt = runtime();
  // Bound here and not on enabling, so the rest pose is what the objects hold just before the
  // first frame is applied. Disabling and enabling again keeps it.
  if (!rt.bound) Bind(*this, rt);
  if (!rt.controller || rt.layers.empty()) return;
  if (rt.params.size() != rt.paramsResolved) ResolveParameters(rt);
  // A negative, NaN or infinite delta, or one of 0, stops the clock. Transitions are still checked
  // then, so a parameter set while paused can change the state.
  const double step =
      std::isfinite(deltaTime) && deltaTime > 0 ? static_cast<double>(deltaTime) * speed : 0.0;
  const auto& layers = rt.controller->layers;
  rt.pending.clear();

  // Times, events, the ends of blends, then the transitions.
  for (size_t l = 0; l < layers.size(); ++l) {
    Runtime::LayerRun& run = rt.layers[l];
    const int li = static_cast<int>(l);
    // Scales the step by the state's own speed and notes the events passed on the way.
    auto advance = [&](Runtime::Play& play, bool entering) {
      if (play.state < 0) return;
      const double t0 = play.time;
      play.time += step * layers[l].states[play.state].speed;
      if (step > 0) CollectEvents(rt, li, play, entering && t0 <= 0 ? 0.0 : t0, play.time);
    };
    if (step > 0) {
      // The outgoing state keeps running while it fades, and its events still fire.
      advance(run.current, false);
      if (run.blending) {
        advance(run.next, false);
        // Blend time follows the animator's speed but not the speeds of the two states.
        run.blendTime += static_cast<float>(step);
        if (run.blendTime >= run.blendDuration) {
          // The incoming state has already been advanced this frame, so it carries on without a
          // jump.
          run.current = run.next;
          run.blending = false;
        }
      }
    }
    // Comes after the advance, so exit times see this frame's time; a state entered here starts
    // moving in the next frame.
    CheckTransitions(rt, li);
  }

  // The pose: the base layer over the rest pose, each override layer over what is below it.
  bool settled = true;
  for (size_t l = 0; l < layers.size(); ++l) settled = settled && Settled(rt, static_cast<int>(l));
  // The frame in which the last layer settles is still written, since the previous one was not
  // settled. After that the pose is left alone until something moves.
  if (!(settled && rt.lastSettled)) {
    for (size_t l = 0; l < layers.size(); ++l) {
      const Runtime::LayerRun& run = rt.layers[l];
      const bool base = l == 0;
      const Runtime::Pose& below = base ? rt.bindPose : rt.result;
      // The base layer writes straight into the result; an override layer beside it.
      Runtime::Pose& layerPose = base ? rt.result : rt.a;
      // Both states of a blend start from the same values below, so a channel that only one of
      // them drives blends towards what lies beneath the layer.
      if (run.blending) rt.b = below;
      layerPose = below;
      Apply(rt, static_cast<int>(l), run.current, layerPose);
      if (run.blending) {
        Apply(rt, static_cast<int>(l), run.next, rt.b);
        const float w = run.blendDuration > 0 ? run.blendTime / run.blendDuration : 1.0f;
        Mix(layerPose, rt.b, w, rt.allSlots, rt.allFloats);
      }
      // Weight and mask apply to override layers only. The layer's pose began as a copy of the
      // result, so channels it does not drive come out unchanged.
      if (!base) Mix(rt.result, rt.a, layers[l].weight, rt.slotMask[l], rt.floatMask[l]);
    }
    for (size_t i = 0; i < rt.slots.size(); ++i) {
      const Runtime::Slot& s = rt.slots[i];
      Transform* t = s.transform.get();
      if (!t) continue;
      // A part that some clip drives is written even when the playing one does not drive it; it
      // then returns to its rest value.
      if (s.position) t->SetLocalPosition(rt.result.position[i]);
      if (s.rotation) t->SetLocalRotation(rt.result.rotation[i]);
      if (s.scale) t->SetLocalScale(rt.result.scale[i]);
    }
    for (size_t i = 0; i < rt.floats.size(); ++i) rt.floats[i].bound.Set(rt.result.floats[i]);
  }
  rt.lastSettled = settled;

  // Events last, outside the walk over the layers: a method may set parameters or rebind.
  const int generation = rt.generation;
  // Calls run in the order noted, by layer, with the outgoing state before the incoming one, then
  // by place in the clip's list.
  for (size_t p = 0; p < rt.pending.size(); ++p) {
    const Runtime::PendingEvent pe = rt.pending[p];
    for (int n = 0; n < pe.count; ++n) {
      // Checked before every call: after a rebind the indices in the pending entry may no longer
      // fit the new tables, so the remaining events are dropped.
      if (!runtime_ || rt.generation != generation || !rt.bound) return;
      Runtime::EventRef& e = rt.states[pe.layer][pe.state].events[pe.event];
      Object* target = e.target.get();
      if (!target) break;
      if (e.argument.kind == ConstantArg::Kind::None) {
        e.method->invoke(target, nullptr);
      } else {
        // Passed as an array of pointers to the arguments; binding made sure that there is exactly
        // one and that its type fits.
        void* args[1] = {e.argument.data()};
        e.method->invoke(target, args);
      }
    }
  }
}

void Animator::OnEnable() {
  Runtime& rt = runtime();
  // Enabling starts every layer afresh, which also undoes a Play made while disabled. Parameters
  // other than triggers keep their values.
  ResetLayers(rt);
  // A trigger set before or during the disabled time would otherwise fire at once.
  for (auto& p : rt.params)
    if (p.type == ParameterType::Trigger) p.value = 0;
  if (Engine* e = engine()) AnimatorSystem::Of(*e).Add(*this);
}

void Animator::OnDisable() {
  if (Engine* e = engine()) AnimatorSystem::Of(*e).Remove(*this);
}

}  // namespace eng
