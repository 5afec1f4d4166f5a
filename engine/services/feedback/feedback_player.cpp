/*
 * Plays a list of timed effects on game objects. Play ends the previous run, turns each step into
 * a tween and adds a closing call that fires OnComplete; running_ holds the handles so Stop can
 * kill them together. Shakes and punches remember the offset they last applied and replace only
 * that, which lets other code move the same target meanwhile. The sound handler and the switch for
 * position shakes are shared by all players.
 */
#include "engine/services/feedback/feedback_player.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/content/fields.h"
#include "engine/content/type_registry.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/platform/haptics.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/graphic.h"

namespace eng {

namespace {

// Read on each update of a shake, so switching it off mid-shake removes the offset at the next
// update.
bool g_positionShakes = true;
// A function-local static exists from its first use, so a handler may be set during static
// initialisation.
std::function<void(const FeedbackSound&)>& SoundHandler() {
  static std::function<void(const FeedbackSound&)> h;
  return h;
}

// A value in [-1, 1] from a hash of (seed, k, axis): the shake's own noise, so effects never draw
// from the gameplay generator.
float Noise(uint32_t seed, int64_t k, uint32_t axis) {
  // Each input gets its own multiplier so that seed, step and axis do not simply cancel. The + 1
  // keeps axis 0 from contributing nothing. The rounds below spread the differences over the whole
  // word, so neighbouring k values give unrelated results.
  uint64_t x = seed * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(k) * 0xBF58476D1CE4E5B9ull ^
               (axis + 1) * 0x94D049BB133111EBull;
  x ^= x >> 30;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 27;
  x *= 0x94D049BB133111EBull;
  x ^= x >> 31;
  // The top 24 bits fit a float exactly. Dividing by 2^23 gives 0 up to just under 2, then 1 is
  // subtracted: 8388608 becomes 0, and 1 itself is not reached.
  return static_cast<float>(x >> 40) / static_cast<float>(1 << 23) - 1.0f;
}

// Smooth jitter: random points `frequency` times a second, blended between.
glm::vec3 Jitter(uint32_t seed, float phase) {
  // Phase 2.5 gives k = 2 and f = 0.5, so s = 0.5 and the result lies midway between points 2 and
  // 3. The next interval starts from the same point 3, and the blend is flat at both ends, so
  // there is no jump or kink.
  const double k = std::floor(phase);
  const float f = phase - static_cast<float>(k);
  const float s = f * f * (3 - 2 * f);
  glm::vec3 out;
  for (uint32_t a = 0; a < 3; ++a) {
    const float p0 = Noise(seed, static_cast<int64_t>(k), a);
    const float p1 = Noise(seed, static_cast<int64_t>(k) + 1, a);
    out[a] = p0 + (p1 - p0) * s;
  }
  return out;
}

// Keeps NaN and infinity in authored numbers from reaching a transform, where they would persist
// through the add-and-subtract of offsets.
float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace

void FeedbackStep::Describe(Fields<FeedbackStep>& f) {
  f.Field("kind", &FeedbackStep::kind);
  f.Field("target", &FeedbackStep::target);
  f.Field("delay", &FeedbackStep::delay);
  f.Field("duration", &FeedbackStep::duration);
  f.Field("strength", &FeedbackStep::strength);
  f.Field("frequency", &FeedbackStep::frequency);
  f.Field("ease", &FeedbackStep::ease);
  f.Field("color", &FeedbackStep::color);
  f.Field("sound", &FeedbackStep::sound);
  f.Field("volume", &FeedbackStep::volume);
  f.Field("pitch", &FeedbackStep::pitch);
  f.Field("intensity", &FeedbackStep::intensity);
  f.Field("active", &FeedbackStep::active);
}

void FeedbackPlayer::Describe(Fields<FeedbackPlayer>& f) {
  f.Field("steps", &FeedbackPlayer::steps);
  f.Field("playOnEnable", &FeedbackPlayer::playOnEnable);
  f.Field("unscaledTime", &FeedbackPlayer::unscaledTime);
  f.Field("OnPlay", &FeedbackPlayer::OnPlay);
  f.Field("OnComplete", &FeedbackPlayer::OnComplete);
  f.Method("Play", &FeedbackPlayer::Play);
  f.Method("Stop", &FeedbackPlayer::Stop);
}

void FeedbackPlayer::SetPositionShakesAllowed(bool allowed) { g_positionShakes = allowed; }
bool FeedbackPlayer::positionShakesAllowed() { return g_positionShakes; }
// An empty function silences sound steps, which test the handler before calling it.
void FeedbackPlayer::SetSoundHandler(std::function<void(const FeedbackSound&)> handler) {
  SoundHandler() = std::move(handler);
}

void FeedbackPlayer::OnEnable() {
  if (playOnEnable) Play();
}

// The closing call is killed with the rest, so a player disabled midway does not fire OnComplete.
void FeedbackPlayer::OnDisable() { Stop(); }

// Handles stay in the list after their tweens finish, so its size says nothing. The closing call
// counts too, which keeps this true until the longest step is over.
bool FeedbackPlayer::isPlaying() const {
  return std::any_of(running_.begin(), running_.end(), [](const Tween& t) { return t.active(); });
}

// The latest end of any step, with the same clamping as PlayStep. A shake with delay 0.1 and
// duration 0.5 beside a sound with delay 0.3 gives 0.6. Only Sound ignores its duration; on a
// SetActive step it still postpones OnComplete.
float FeedbackPlayer::totalDuration() const {
  float end = 0;
  for (const FeedbackStep& s : steps)
    end = std::max(end, std::max(0.0f, Finite(s.delay, 0)) +
                            (s.kind == FeedbackKind::Sound ? 0.0f : std::max(0.0f, Finite(s.duration, 0))));
  return end;
}

void FeedbackPlayer::Stop() {
  // Taken out of the member first, so a kill handler that leads back into Play or Stop does not
  // change the list being walked.
  auto running = std::move(running_);
  running_.clear();
  for (Tween& t : running) t.Kill();  // each effect's kill handler restores its target
}

void FeedbackPlayer::Play() {
  if (!isActiveAndEnabled()) return;
  // Must come before the new steps: a flash reads the colour it returns to from its target, and
  // would otherwise remember a half-flashed one.
  Stop();
  // Part of the noise seed, so repeated plays do not shake identically.
  ++plays_;
  OnPlay.Invoke();
  // A listener of OnPlay may have destroyed this player.
  if (!alive()) return;
  for (size_t i = 0; i < steps.size(); ++i) PlayStep(steps[i], static_cast<int>(i));
  Tween end = Tweens::DelayedCall(this, totalDuration(), [this] {
    // Cleared before the event, so isPlaying() is false for listeners and one that calls Play
    // again keeps its new handles.
    running_.clear();
    OnComplete.Invoke();
  });
  // Must use the same clock as the steps, or the end would drift from them when time is scaled.
  end.SetUnscaled(unscaledTime);
  running_.push_back(end);
}

void FeedbackPlayer::PlayStep(const FeedbackStep& step, int index) {
  // An authored target that has been destroyed skips its step (it never falls back to the
  // player's own object).
  if (step.target.generation() != 0 && !step.target) return;
  GameObject* go = step.target ? step.target.get() : &gameObject();
  Transform* tr = &go->transform();
  // Bad or negative timings become 0. Strength below is only checked for being finite, since a
  // negative value is a valid direction.
  const float delay = std::max(0.0f, Finite(step.delay, 0));
  const float duration = std::max(0.0f, Finite(step.duration, 0));
  const float frequency = std::max(0.0f, Finite(step.frequency, 0));
  const glm::vec3 strength(Finite(step.strength.x, 0), Finite(step.strength.y, 0),
                           Finite(step.strength.z, 0));
  // Copied out of the step because the callbacks run after this function returns, when `steps` may
  // have been edited or reallocated.
  const Ease ease = step.ease;
  // Mixes player, play count and step index, so two shakes on one target do not move in lockstep.
  // Unsigned arithmetic makes wrapping harmless.
  const uint32_t seed = static_cast<uint32_t>(GetInstanceID()) * 31u + plays_ * 7919u +
                        static_cast<uint32_t>(index);
  // How much of the effect is left at progress t.
  auto left = [ease](float t) { return 1.0f - EaseValue(ease, t); };
  Tween tween;

  switch (step.kind) {
    case FeedbackKind::PositionShake: {
      // Shared because the update and kill callbacks each capture a copy and must see the same
      // last offset.
      auto applied = std::make_shared<glm::vec3>(0.0f);
      tween = Tweens::Value(tr, 0, 1, duration, [=](float t) {
        glm::vec3 off(0);
        // t * duration is the elapsed seconds: halfway through 0.5 seconds at frequency 20 the
        // phase is 5. At t = 1 the offset is exactly zero, so the target ends at rest.
        if (g_positionShakes && t < 1) off = Jitter(seed, t * duration * frequency) * strength * left(t);
        // Swaps the old offset for the new one. At 3.0 with 0.2 applied and -0.1 next, the result
        // is 2.7, and movement by others is kept.
        tr->SetLocalPosition(tr->localPosition() - *applied + off);
        *applied = off;
      });
      tween.OnKill([tr, applied] {
        tr->SetLocalPosition(tr->localPosition() - *applied);
        *applied = glm::vec3(0);
      });
      break;
    }
    case FeedbackKind::RotationShake: {
      auto applied = std::make_shared<glm::quat>(1, 0, 0, 0);
      tween = Tweens::Value(tr, 0, 1, duration, [=](float t) {
        glm::quat off(1, 0, 0, 0);
        if (t < 1) off = QuatFromEuler(Jitter(seed, t * duration * frequency) * strength * left(t));
        // The offset sits on the right of the rotation, so its inverse must be multiplied there
        // too before the next one goes on. Normalising stops rounding errors from building up over
        // many updates.
        tr->SetLocalRotation(glm::normalize(tr->localRotation() * glm::inverse(*applied) * off));
        *applied = off;
      });
      tween.OnKill([tr, applied] {
        tr->SetLocalRotation(glm::normalize(tr->localRotation() * glm::inverse(*applied)));
        *applied = glm::quat(1, 0, 0, 0);
      });
      break;
    }
    case FeedbackKind::ScalePunch: {
      auto applied = std::make_shared<glm::vec3>(0.0f);
      tween = Tweens::Value(tr, 0, 1, duration, [=](float t) {
        glm::vec3 off(0);
        if (t < 1) {
          // Frequency counts full swings per second: at 4, the first peak comes after 0.0625
          // seconds. A frequency of 0 gives no punch at all.
          const float swing = std::sin(t * duration * frequency * 2.0f * 3.14159265f);
          off = strength * swing * left(t);
        }
        tr->SetLocalScale(tr->localScale() - *applied + off);
        *applied = off;
      });
      tween.OnKill([tr, applied] {
        tr->SetLocalScale(tr->localScale() - *applied);
        *applied = glm::vec3(0);
      });
      break;
    }
    case FeedbackKind::ScaleTo: {
      // Here `strength` is the scale to reach, not an offset: from 1 to 2, an eased value of 0.5
      // gives 1.5. The start is read when the tween starts, so it includes changes made since
      // Play. No kill handler is set, so nothing here puts the old scale back.
      auto from = std::make_shared<glm::vec3>(1.0f);
      tween = Tweens::Value(tr, 0, 1, duration, [=](float t) {
        tr->SetLocalScale(*from + (strength - *from) * EaseValue(ease, t));
      });
      tween.OnStart([tr, from] { *from = tr->localScale(); });
      break;
    }
    case FeedbackKind::ColorFlash: {
      const Color flash = step.color;
      // An object with both components flashes only its Graphic.
      if (auto* g = go->GetComponent<Graphic>()) {
        auto original = std::make_shared<Color>();
        tween = Tweens::Value(g, 0, 1, duration, [=](float t) {
          // Starts at the flash colour and eases back to the original, the reverse of a fade
          // towards it.
          g->color = detail::Interpolate(flash, *original, EaseValue(ease, t));
        });
        tween.OnStart([g, original] { *original = g->color; });
        tween.OnKill([g, original] { g->color = *original; });
      } else if (auto* mr = go->GetComponent<MeshRenderer>()) {
        struct Saved {
          bool hadColor = false;
          glm::vec4 color{1};
        };
        auto saved = std::make_shared<Saved>();
        tween = Tweens::Value(mr, 0, 1, duration, [=](float t) {
          // Edits a copy of the current block, so the renderer's other overrides stay in place.
          MaterialPropertyBlock block = mr->propertyBlock();
          block.SetColor("_Color", detail::Interpolate(flash.vec4(), saved->color, EaseValue(ease, t)));
          mr->SetPropertyBlock(block);
        });
        tween.OnStart([mr, saved] {
          // Remembers whether the colour was an override or came from the material (white without
          // one), because the two are restored differently.
          saved->hadColor = mr->propertyBlock().HasProperty("_Color");
          auto m = mr->sharedMaterial();
          saved->color = saved->hadColor ? mr->propertyBlock().GetColor("_Color")
                                         : (m ? m->color() : glm::vec4(1));
        });
        tween.OnKill([mr, saved] {
          MaterialPropertyBlock block = mr->propertyBlock();
          // An earlier override is put back. Otherwise the property is removed, since leaving the
          // old colour as an override would hide later changes to the material.
          if (saved->hadColor)
            block.SetColor("_Color", saved->color);
          else
            block.Remove("_Color");
          mr->SetPropertyBlock(block);
        });
      } else {
        Log::Warning("FeedbackPlayer: colour flash on '" + go->name() +
                         "', which has no Graphic or MeshRenderer",
                     this);
        // Leaves before the shared code at the end, so no empty tween is stored; the remaining
        // steps still play.
        return;
      }
      break;
    }
    case FeedbackKind::Sound: {
      FeedbackSound sound{step.sound, step.volume, step.pitch, {}};
      // Handler and position are looked up when the sound fires, so a delayed sound plays where
      // the target is by then. The lambda is mutable because it fills in its own copy.
      tween = Tweens::DelayedCall(go, 0, [sound, tr]() mutable {
        auto& handler = SoundHandler();
        if (!handler) return;
        sound.position = tr->position();
        handler(sound);
      });
      break;
    }
    case FeedbackKind::SetActive: {
      // Timed on the player's own object: the target may be hidden (or go) meanwhile.
      Ref<GameObject> target(go);
      const bool active = step.active;
      tween = Tweens::DelayedCall(&gameObject(), 0, [target, active] {
        // The reference gives null once the target is destroyed, and the comparison skips a call
        // that would change nothing.
        if (GameObject* t = target.get(); t && t->activeSelf() != active) t->SetActive(active);
      });
      break;
    }
    case FeedbackKind::HapticPulse: {
      const float intensity = Finite(step.intensity, 0);
      tween = Tweens::DelayedCall(go, 0, [intensity, duration] { Haptics::Pulse(intensity, duration); });
      break;
    }
  }
  // The delay is added here for all kinds, which is why the instant ones above are built as calls
  // after 0 seconds.
  tween.SetDelay(delay).SetUnscaled(unscaledTime);
  running_.push_back(tween);
}

// A kind added to the switch in PlayStep also needs a name here before content can select it by
// name.
void RegisterFeedbackTypes(TypeRegistry& r) {
  r.Enum<FeedbackKind>({{"PositionShake", FeedbackKind::PositionShake},
                        {"RotationShake", FeedbackKind::RotationShake},
                        {"ScalePunch", FeedbackKind::ScalePunch},
                        {"ColorFlash", FeedbackKind::ColorFlash},
                        {"Sound", FeedbackKind::Sound},
                        {"HapticPulse", FeedbackKind::HapticPulse},
                        {"ScaleTo", FeedbackKind::ScaleTo},
                        {"SetActive", FeedbackKind::SetActive}});
  // Registered along with the feedback types because a step has an Ease field.
  r.Enum<Ease>({{"Linear", Ease::Linear},         {"InQuad", Ease::InQuad},
                {"OutQuad", Ease::OutQuad},       {"InOutQuad", Ease::InOutQuad},
                {"InCubic", Ease::InCubic},       {"OutCubic", Ease::OutCubic},
                {"InOutCubic", Ease::InOutCubic}, {"InQuart", Ease::InQuart},
                {"OutQuart", Ease::OutQuart},     {"InOutQuart", Ease::InOutQuart},
                {"InQuint", Ease::InQuint},       {"OutQuint", Ease::OutQuint},
                {"InOutQuint", Ease::InOutQuint}, {"InSine", Ease::InSine},
                {"OutSine", Ease::OutSine},       {"InOutSine", Ease::InOutSine},
                {"InExpo", Ease::InExpo},         {"OutExpo", Ease::OutExpo},
                {"InOutExpo", Ease::InOutExpo},   {"InCirc", Ease::InCirc},
                {"OutCirc", Ease::OutCirc},       {"InOutCirc", Ease::InOutCirc},
                {"InBack", Ease::InBack},         {"OutBack", Ease::OutBack},
                {"InOutBack", Ease::InOutBack},   {"InElastic", Ease::InElastic},
                {"OutElastic", Ease::OutElastic}, {"InOutElastic", Ease::InOutElastic},
                {"InBounce", Ease::InBounce},     {"OutBounce", Ease::OutBounce},
                {"InOutBounce", Ease::InOutBounce}});
  r.Record<FeedbackStep>("FeedbackStep");
  r.Component<FeedbackPlayer>("FeedbackPlayer");
}

}  // namespace eng
