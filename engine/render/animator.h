#pragma once
// A model's or a widget's animator: the named parameters that game code sets and that the
// animation reads, and named clips that a trigger plays. A clip is a few tracks over its length,
// each a curve driving one property of the animator's object or of a descendant ("Icon/Glyph").
// Properties are looked up by name: the transform's own ("localScale", "localScale.x",
// "localPosition.y", "active") and those other engine libraries add with RegisterProperty (the UI
// toolkit adds "anchoredPosition.x/y", "sizeDelta.x/y", "alpha").
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/animation_curve.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"

namespace eng {

class GameObject;

class Animator : public Behaviour {
 public:
  struct BoolParameter {
    std::string name;    ///< Parameter name, as the model's animation reads it.
    bool value = false;  ///< Current value (false).
    static void Describe(Fields<BoolParameter>& f);
  };

  struct Track {
    std::string path;      ///< Descendant by names below the animator's object ("" itself).
    std::string property;  ///< Property name (see above).
    AnimationCurve curve;  ///< Value over the clip's time in seconds.
    static void Describe(Fields<Track>& f);
  };

  struct Clip {
    std::string name;  ///< The trigger that plays it ("Drop").
    float length = 1;  ///< Seconds; the tracks hold their last value afterwards (1).
    std::vector<Track> tracks;
    static void Describe(Fields<Clip>& f);
  };

  /// Sets a property of an object to a value; false when the object lacks what it drives.
  using PropertySetter = std::function<bool(GameObject&, float)>;

  std::vector<BoolParameter> bools;  ///< Bool parameters; one is added on its first set (empty).
  std::vector<Clip> clips;           ///< Clips played by their trigger (empty).
  bool unscaledTime = false;         ///< Clips run on unscaled time (false: scaled).

  /// Sets (adding when new) the named bool.
  void SetBool(std::string_view name, bool value);
  /// The named bool; false when it was never set.
  bool GetBool(std::string_view name) const;

  /// Plays the clip of that name from its start, cutting the one playing; a name without a clip
  /// does nothing.
  void SetTrigger(std::string_view name);
  /// The clip playing, empty when none.
  std::string_view playingClip() const;
  bool isPlaying() const { return playing_ >= 0; }
  /// Writes the playing clip's tracks at its current time (done every frame while it plays).
  void Sample();

  /// Adds or replaces a named property for clip tracks.
  static void RegisterProperty(std::string name, PropertySetter setter);

  static void Describe(Fields<Animator>& f);
  void OnDisable() override;
  void Update() override;
  const char* typeName() const override { return "Animator"; }

 private:
  int playing_ = -1;
  float time_ = 0;
  bool warned_ = false;
};

}  // namespace eng
