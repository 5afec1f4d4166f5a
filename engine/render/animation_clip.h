#pragma once
// An animation clip: curves over a length of time, each driving one property of the animating
// object or of a descendant by its path of names below it ("Model/Left Arm"), and events that call
// an authored method on the animator's object at their time.
//
// Properties (see AnimationBindings): "localPosition.x/y/z", "localEulerAngles.x/y/z" (degrees),
// "localScale.x/y/z" and "localScale" (uniform), "active" (shown above 0.5),
// "material.<name>" (a float of the renderer's property block, "material._Color.r/g/b/a" a colour
// channel), and those other engine libraries register ("anchoredPosition.x", "alpha", ...).
#include <memory>
#include <string>
#include <vector>

#include "engine/content/animation_curve.h"
#include "engine/content/asset.h"
#include "engine/content/fields_fwd.h"

namespace eng {

class AnimationClip : public Asset {
 public:
  /// How the clip's time runs past its length. Once: it ends and holds its last pose;
  /// Loop: it starts again; PingPong: it runs back and forth; ClampForever: it holds its last
  /// pose and never counts as ended.
  enum class WrapMode { Once, Loop, PingPong, ClampForever };

  struct Curve {
    std::string path;      ///< Descendant by names below the animator's object ("" itself).
    std::string property;  ///< What it drives (see above).
    AnimationCurve curve;  ///< Value over the clip's time in seconds.
    static void Describe(Fields<Curve>& f);
  };

  struct Event {
    float time = 0;        ///< Seconds into the clip.
    std::string method;    ///< A method registered by a component on the animator's object.
    std::string argument;  ///< Its constant ("" for none): read as the method's parameter type.
    static void Describe(Fields<Event>& f);
  };

  std::string name;                    ///< Shown in messages; the file name when empty.
  float length = 1;                    ///< Seconds (1).
  WrapMode wrapMode = WrapMode::Once;  ///< (Once)
  std::vector<Curve> curves;
  std::vector<Event> events;

  /// The clip's own time at `time` seconds since it began: wrapped into 0..length.
  float LocalTime(double time) const;
  /// True once a Once clip has run its length.
  bool Ended(double time) const { return wrapMode == WrapMode::Once && time >= length; }
  const std::string& label() const { return name.empty() ? path() : name; }

  static void Describe(Fields<AnimationClip>& f);
};

}  // namespace eng
