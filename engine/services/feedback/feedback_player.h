#pragma once
// Feedback effects: a FeedbackPlayer plays an authored list of steps (position and rotation
// shakes, a scale punch, a colour flash, a sound, a haptic pulse), each after its own delay, on
// the player's object or another target (and a scale-to, which sets a new scale). Shakes and punches add an offset to the target's local
// pose and take it away again, so they compose with each other and with whatever else moves the
// target; a flash returns the colour it found. Stopping, disabling or destroying the player ends
// its effects where they are and restores the targets (a scale-to keeps the scale it reached). The effects run on tweens (scaled time
// unless the player runs on unscaled time), and a destroyed target ends its effects silently.
#include <functional>
#include <string>
#include <vector>

#include "engine/content/color.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/services/tween.h"

namespace eng {

class GameObject;
class TypeRegistry;

enum class FeedbackKind {
  PositionShake,  ///< Local position jitters by up to `strength` per axis, fading out.
  RotationShake,  ///< Local rotation jitters by up to `strength` degrees per axis, fading out.
  ScalePunch,     ///< Local scale swings by up to `strength` per axis, fading out.
  ColorFlash,     ///< The target's colour jumps to `color` and fades back.
  Sound,          ///< `sound` goes to the sound handler.
  HapticPulse,    ///< A haptic pulse of `intensity` for `duration`.
  ScaleTo,        ///< Local scale goes from where it is to `strength`, eased; it stays there.
  SetActive,      ///< The target is shown (`active`) or hidden after the step's delay.
};

struct FeedbackStep {
  FeedbackKind kind = FeedbackKind::PositionShake;  ///< What the step does.
  Ref<GameObject> target;  ///< The object affected; none: the player's own object.
  float delay = 0;         ///< Seconds after Play; 0.
  float duration = 0.3f;   ///< Seconds; 0.3.
  glm::vec3 strength{0.2f, 0.2f, 0.2f};  ///< Shake/punch size per axis (units, degrees, scale).
  float frequency = 15;    ///< Shake changes or punch swings per second; 15.
  Ease ease = Ease::Linear;  ///< How a shake, punch or flash fades out; linear.
  Color color = Color::White();  ///< Flash colour; white.
  std::string sound;       ///< Sound name for the sound handler; empty.
  float volume = 1;        ///< Sound volume; 1.
  float pitch = 1;         ///< Sound pitch; 1.
  float intensity = 0.5f;  ///< Haptic strength 0..1; 0.5.
  bool active = true;      ///< What SetActive makes of the target; shown.

  static void Describe(Fields<FeedbackStep>& f);
};

/// A sound step as the sound handler receives it.
struct FeedbackSound {
  std::string sound;
  float volume = 1;
  float pitch = 1;
  glm::vec3 position{0};  ///< World position of the step's target.
};

class FeedbackPlayer : public Behaviour {
 public:
  std::vector<FeedbackStep> steps;  ///< Played in parallel, each after its delay; empty.
  bool playOnEnable = false;        ///< Plays whenever the player is enabled; false.
  bool unscaledTime = false;        ///< Runs on unscaled time (UI); false.
  Event<> OnPlay;                   ///< Raised by Play, before the first step.
  Event<> OnComplete;               ///< Raised when the last step has ended.

  /// Plays every step; a player that is playing stops (restoring its targets) and starts over.
  void Play();
  /// Ends the running effects where they are and restores the targets.
  void Stop();
  bool isPlaying() const;
  /// Seconds from Play to the end of the last step.
  float totalDuration() const;

  /// The global switch for position shakes (the settings' screen-shake option). While off,
  /// position shakes move nothing; the other steps play. On by default.
  static void SetPositionShakesAllowed(bool allowed);
  static bool positionShakesAllowed();
  /// Where sound steps go (the audio back end plugs in here); without one they do nothing.
  static void SetSoundHandler(std::function<void(const FeedbackSound&)> handler);

  void OnEnable() override;
  void OnDisable() override;
  static void Describe(Fields<FeedbackPlayer>& f);
  const char* typeName() const override { return "FeedbackPlayer"; }

 private:
  void PlayStep(const FeedbackStep& step, int index);
  std::vector<Tween> running_;
  uint32_t plays_ = 0;
};

/// Registers FeedbackPlayer, FeedbackStep and the FeedbackKind and Ease names.
void RegisterFeedbackTypes(TypeRegistry& r);

}  // namespace eng
