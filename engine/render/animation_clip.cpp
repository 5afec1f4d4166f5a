/*
 * Tells Fields the members of clips and animator controllers, and turns a clip's running time into
 * a position on its curves. Each Describe lists the members of one type under string keys, and the
 * nested types list their own. LocalTime is what the animator calls with the seconds since a state
 * began, before it evaluates any curve. FindParameter looks up a declared parameter by name.
 */
#include "engine/render/animation_clip.h"

#include <cmath>

#include "engine/content/fields.h"
#include "engine/render/animator_controller.h"

namespace eng {

void AnimationClip::Curve::Describe(Fields<Curve>& f) {
  f.Field("path", &Curve::path);
  f.Field("property", &Curve::property);
  f.Field("curve", &Curve::curve);
}

void AnimationClip::Event::Describe(Fields<Event>& f) {
  f.Field("time", &Event::time);
  f.Field("method", &Event::method);
  f.Field("argument", &Event::argument);
}

void AnimationClip::Describe(Fields<AnimationClip>& f) {
  f.Field("name", &AnimationClip::name);
  f.Field("length", &AnimationClip::length);
  f.Field("wrapMode", &AnimationClip::wrapMode);
  f.Field("curves", &AnimationClip::curves);
  f.Field("events", &AnimationClip::events);
}

// Works in double so that a long-running state keeps its precision, and narrows only the result.
// An empty, negative or NaN length, or a time that is not finite, gives 0 and so avoids a division
// by zero.
float AnimationClip::LocalTime(double time) const {
  if (!(length > 0) || !std::isfinite(time)) return 0;
  const double len = length;
  switch (wrapMode) {
    case WrapMode::Loop: {
      // With length 2, time 5 gives 1; fmod keeps the sign, so -0.5 is shifted to 1.5. Time 2
      // gives 0, the first pose and not the last.
      double t = std::fmod(time, len);
      return static_cast<float>(t < 0 ? t + len : t);
    }
    case WrapMode::PingPong: {
      double t = std::fmod(time, 2 * len);
      // One round trip takes two lengths. With length 2, time 3 lies on the way back and gives 4 -
      // 3 = 1.
      if (t < 0) t += 2 * len;
      return static_cast<float>(t > len ? 2 * len - t : t);
    }
    // Once and ClampForever read the same time here; they differ only in Ended.
    default:
      return static_cast<float>(time < 0 ? 0 : (time > len ? len : time));
  }
}

void AnimatorController::Parameter::Describe(Fields<Parameter>& f) {
  f.Field("name", &Parameter::name);
  f.Field("type", &Parameter::type);
  f.Field("defaultValue", &Parameter::defaultValue);
}

void AnimatorController::State::Describe(Fields<State>& f) {
  f.Field("name", &State::name);
  f.Field("clip", &State::clip);
  f.Field("speed", &State::speed);
  f.Field("cycleOffsetParameter", &State::cycleOffsetParameter);
  f.Field("cycleOffset", &State::cycleOffset);
}

void AnimatorController::Condition::Describe(Fields<Condition>& f) {
  f.Field("parameter", &Condition::parameter);
  f.Field("mode", &Condition::mode);
  f.Field("threshold", &Condition::threshold);
}

void AnimatorController::Transition::Describe(Fields<Transition>& f) {
  f.Field("from", &Transition::from);
  f.Field("to", &Transition::to);
  f.Field("conditions", &Transition::conditions);
  f.Field("hasExitTime", &Transition::hasExitTime);
  f.Field("exitTime", &Transition::exitTime);
  f.Field("duration", &Transition::duration);
  f.Field("canTransitionToSelf", &Transition::canTransitionToSelf);
}

void AnimatorController::Layer::Describe(Fields<Layer>& f) {
  f.Field("name", &Layer::name);
  f.Field("weight", &Layer::weight);
  f.Field("mask", &Layer::mask);
  f.Field("defaultState", &Layer::defaultState);
  f.Field("states", &Layer::states);
  f.Field("transitions", &Layer::transitions);
}

void AnimatorController::Describe(Fields<AnimatorController>& f) {
  f.Field("parameters", &AnimatorController::parameters);
  f.Field("layers", &AnimatorController::layers);
}

// The first match wins and -1 means not declared, so a caller can test for a name before it adds
// one.
int AnimatorController::FindParameter(std::string_view name) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

}  // namespace eng
