#pragma once
// A model's or a widget's animator: the parameters game code sets, and the controller whose
// states play clips on the animator's object and its descendants (see AnimatorController and
// AnimationClip). Animators are evaluated once a frame after the timed sequences and before
// LateUpdate, so a LateUpdate (a facer, a swing) sees this frame's pose and may add to it.
//
// Without a controller asset, the authored `clips` make one: each clip is a state that a trigger
// of its name plays once from any state, holding its last values afterwards.
//
// The pose at bind (the first evaluation after the animator is enabled) is the rest pose: a value
// that some clips drive and the playing one does not takes it, and blends lerp against it
// (rotations by normalised quaternion interpolation). Only the properties some clip drives are
// written, so other code may move the rest.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/animation_curve.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/render/animator_controller.h"

namespace eng {

class Animator : public Behaviour {
 public:
  struct BoolParameter {
    std::string name;    ///< Parameter name, as the model's animation reads it.
    bool value = false;  ///< Value at start (false).
    static void Describe(Fields<BoolParameter>& f);
  };

  struct Track {
    std::string path;      ///< Descendant by names below the animator's object ("" itself).
    std::string property;  ///< Property name (see AnimationClip).
    AnimationCurve curve;  ///< Value over the clip's time in seconds.
    static void Describe(Fields<Track>& f);
  };

  struct Clip {
    std::string name;  ///< The trigger that plays it ("Drop").
    float length = 1;  ///< Seconds; the tracks hold their last value afterwards (1).
    std::vector<Track> tracks;
    static void Describe(Fields<Clip>& f);
  };

  std::shared_ptr<AnimatorController> controller;  ///< Asset by path; none: `clips` make one.
  std::vector<BoolParameter> bools;                ///< Bools set at start (empty).
  std::vector<Clip> clips;    ///< Clips played by their trigger, without a controller (empty).
  bool unscaledTime = false;  ///< Runs on unscaled time (false: scaled).
  float speed = 1;            ///< Multiplies the frame time (1).

  Animator();
  ~Animator() override;

  /// Parameters. A name the controller does not declare warns once and is kept as set.
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  /// Sets a trigger: it stays set until a transition that names it fires (and so uses it up).
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  /// Switches a layer to a state now, at a fraction of its length; an unknown state warns once.
  void Play(std::string_view state, int layer = 0, float normalizedTime = 0);

  /// The base layer's state (empty before the first evaluation).
  std::string_view currentState(int layer = 0) const;
  /// Time of the layer's state in its clip's lengths since it began (not wrapped).
  float normalizedTime(int layer = 0) const;
  bool IsInTransition(int layer = 0) const;
  /// The clip the base layer plays, empty when none plays (none, or a Once clip that ended).
  std::string_view playingClip() const;
  bool isPlaying() const { return !playingClip().empty(); }

  /// One step of `deltaTime` seconds: times, events, transitions and the pose. The engine calls
  /// it once a frame; tests may call it directly.
  void Evaluate(float deltaTime);
  /// Forgets the binding: the next evaluation binds again and takes the pose then as rest.
  void Rebind();

  static void Describe(Fields<Animator>& f);
  void OnEnable() override;
  void OnDisable() override;
  const char* typeName() const override { return "Animator"; }

  struct Runtime;       ///< Parameters, layer states and the binding (animator.cpp).
  int systemSlot = -1;  ///< The animator list's bookkeeping.

 private:
  Runtime& runtime() const;
  std::unique_ptr<Runtime> runtime_;
};

}  // namespace eng
