#pragma once
// An animator controller: the parameters game code sets, and layers of states that play clips
// with the transitions between them. The first layer is the base; each later layer overrides the
// layers below it on the objects under its mask (paths below the animator's object; empty: all),
// by its weight. A layer's state without a clip lets the layers below show through.
#include <memory>
#include <string>
#include <vector>

#include "engine/content/asset.h"
#include "engine/content/fields_fwd.h"
#include "engine/render/animation_clip.h"

namespace eng {

class AnimatorController : public Asset {
 public:
  enum class ParameterType { Bool, Trigger, Float, Int };
  /// If/IfNot: a bool or trigger is set/unset; Greater/Less: a float or int against the
  /// threshold; Equals/NotEqual: an int against it.
  enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

  struct Parameter {
    std::string name;
    ParameterType type = ParameterType::Bool;
    float defaultValue = 0;  ///< Bools and triggers: set when not 0 (0).
    static void Describe(Fields<Parameter>& f);
  };

  struct State {
    std::string name;
    std::shared_ptr<AnimationClip> clip;  ///< None: the layers below show through.
    float speed = 1;                      ///< Clip seconds per second (1).
    std::string cycleOffsetParameter;     ///< A float: where in the cycle the state begins (0-1).
    float cycleOffset = 0;                ///< Used without the parameter (0).
    static void Describe(Fields<State>& f);
  };

  struct Condition {
    std::string parameter;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
    static void Describe(Fields<Condition>& f);
  };

  struct Transition {
    std::string from;  ///< A state's name, or "Any" for any state.
    std::string to;
    std::vector<Condition> conditions;  ///< All must hold.
    bool hasExitTime = false;
    float exitTime = 1;               ///< Fraction of the source's length it must have run (1).
    float duration = 0;               ///< Seconds of blending into the destination (0).
    bool canTransitionToSelf = true;  ///< From "Any": may restart the current state (true).
    static void Describe(Fields<Transition>& f);
  };

  struct Layer {
    std::string name;
    float weight = 1;               ///< How much it overrides the layers below (1).
    std::vector<std::string> mask;  ///< Paths it drives, with their descendants (empty: all).
    std::string defaultState;       ///< Empty: the first state.
    std::vector<State> states;
    std::vector<Transition> transitions;
    static void Describe(Fields<Layer>& f);
  };

  std::vector<Parameter> parameters;
  std::vector<Layer> layers;

  /// Index of a parameter, -1 when none has that name.
  int FindParameter(std::string_view name) const;

  static void Describe(Fields<AnimatorController>& f);
};

}  // namespace eng
