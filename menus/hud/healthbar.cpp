/*
 * Turns hit point events into a bar and animates it per frame. OnHpChange leads to UpdateDisplay,
 * which sets the fill and through ShowOrHide switches the canvas and this component on or off
 * together. Update then runs only while the bar shows, drags delayedFill after fill, and handles
 * the bump, the flash and the end of a downed target. HealthbarMulti replaces just UpdateDisplay
 * and shares the animation. The connections stay live while the component is disabled, which is
 * how a hidden bar wakes up.
 */
#include "menus/hud/healthbar.h"

#include <algorithm>
#include <cmath>

#include "combat/hp.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/graphic.h"
#include "presentation/color_management/color_and_light_manager.h"

namespace vostamar {

namespace {
bool Approximately(float a, float b) {
  return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1e-6f);
}

// Colours count as equal when the squared distance of their channels is below 1e-10.
bool SameColor(const eng::Color& a, const eng::Color& b) {
  const glm::vec4 d = a.vec4() - b.vec4();
  return glm::dot(d, d) < 1e-10f;
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

float Fraction(const Hp& hp) { return hp.maxHp > 0 ? hp.hp / hp.maxHp : 0; }
}  // namespace

void Healthbar::Describe(eng::Fields<Healthbar>& f) {
  f.Field("canvasParent", &Healthbar::canvasParent);
  f.Field("fill", &Healthbar::fill);
  f.Field("delayedFill", &Healthbar::delayedFill);
  f.Field("target", &Healthbar::target);
  f.Field("deathFillColor", &Healthbar::deathFillColor);
  f.Field("flashWhenBelowThreshold", &Healthbar::flashWhenBelowThreshold);
  f.Field("flashThreshhold", &Healthbar::flashThreshhold);
  f.Field("flashInterval", &Healthbar::flashInterval);
  f.Field("flashColor", &Healthbar::flashColor);
  f.Field("flashTarget", &Healthbar::flashTarget);
  f.Field("damageFlashSize", &Healthbar::damageFlashSize);
  f.Field("isenemy", &Healthbar::isenemy);
  f.Field("finalDrainSpeed", &Healthbar::finalDrainSpeed);
  f.Field("maxDrainSpeed", &Healthbar::maxDrainSpeed);
  f.Field("minDrainSpeed", &Healthbar::minDrainSpeed);
  f.Method("UpdateDisplay", &Healthbar::UpdateDisplay);
  f.Method("UpdateColor", &Healthbar::UpdateColor);
  f.Method("UnparentItself", &Healthbar::UnparentItself);
}

Hp* Healthbar::Target() const { return target.get(); }

bool Healthbar::TargetDown() const {
  const Hp* hp = target.get();
  return !hp || hp->KnockedOut();
}

void Healthbar::Start() {
  Hp* hp = target.get();
  if (hp) hpChange_ = hp->OnHpChange.Connect(this, [this] { UpdateDisplay(); });
  // Read before UpdateDisplay, whose ColorDelayedFill may paint this image with the stored
  // default; read later, the scene's own colour would be lost.
  if (eng::Image* lag = delayedFill.get()) defaultDelayedFillColor = lag->color;
  UpdateDisplay();
  if (eng::Image* lag = delayedFill.get(); lag && fill) lag->SetFillAmount(fill->fillAmount);
  hpLast = 1;
  shouldUnparentAndDestroyOnDeath = hp && !hp->getsKnockedOutInsteadOfDying;
  if (hp && shouldUnparentAndDestroyOnDeath)
    killed_ = hp->OnKillOrKnockout.Connect(this, [this] { UnparentItself(); });
  if (flashWhenBelowThreshold)
    if (eng::Image* flash = flashTarget.get()) flashDefaultColor = flash->color;
  UpdateColor();
  if (ColorAndLightManager* colors = ColorAndLightManager::instance.get())
    colorChange_ = colors->OnColorChange.Connect(this, [this] { UpdateColor(); });
  // A static event, so it can be joined even when no manager exists yet; UpdateColor looks the
  // manager up at each call.
  schemeSwitched_ = ColorAndLightManager::schemeSwitched.Connect(this, [this] { UpdateColor(); });
}

void Healthbar::OnDestroy() {
  hpChange_.Disconnect();
  killed_.Disconnect();
  colorChange_.Disconnect();
  schemeSwitched_.Disconnect();
}

void Healthbar::UpdateColor() {
  if (!isenemy) return;
  const ColorAndLightManager* colors = ColorAndLightManager::instance.get();
  if (eng::Image* bar = fill.get(); bar && colors) bar->color = colors->enemyHealthBarColor;
}

void Healthbar::UnparentItself() { transform().SetParent(nullptr, true); }

bool Healthbar::ShowOrHide() {
  const Hp* hp = target.get();
  // A target without a maximum has nothing to show.
  const bool show = hp && hp->maxHp > 0 && Fraction(*hp) != 1;
  if (eng::GameObject* canvas = canvasParent.get(); canvas && canvas->activeSelf() != show)
    canvas->SetActive(show);
  if (enabled() != show) SetEnabled(show);
  if (!show) {
    // Resets both trails to full, so the next damage drains and bumps from a whole bar instead of
    // from an old value.
    hpLast = 1;
    if (eng::Image* lag = delayedFill.get()) lag->SetFillAmount(1);
  }
  return show;
}

void Healthbar::ColorDelayedFill() {
  if (eng::Image* lag = delayedFill.get())
    lag->color = TargetDown() ? deathFillColor : defaultDelayedFillColor;
}

void Healthbar::UpdateDisplay() {
  ShowOrHide();
  const Hp* hp = target.get();
  if (eng::Image* bar = fill.get(); bar && hp) bar->SetFillAmount(std::clamp(Fraction(*hp), 0.0f, 1.0f));
  ColorDelayedFill();
}

void Healthbar::Update() {
  eng::Image* bar = fill.get();
  eng::Image* lag = delayedFill.get();
  if (!bar || !lag) return;
  const float dt = eng::Time::deltaTime();
  hpNow = bar->fillAmount;
  const bool down = TargetDown();
  if (!Approximately(lag->fillAmount, bar->fillAmount)) {
    const float s = down ? finalDrainSpeed : minDrainSpeed;
    // Drain speed rises with the gap. A standing target with the lag at 1 and the fill at 0.5
    // gives 0.1 + 0.5 * 0.9 = 0.55 bars a second under the default speeds. After healing the lag
    // is below the fill, the gap clamps to 0, and it climbs at the base speed.
    const float gap = std::clamp(lag->fillAmount - bar->fillAmount, 0.0f, 1.0f);
    lag->SetFillAmount(MoveTowards(lag->fillAmount, bar->fillAmount, dt * (s + gap * (maxDrainSpeed - s))));
  }
  if (hpLast > hpNow) damageFlash = 2;
  // Done only once the target is down: a living target whose current fill reads 0 (a segment
  // boundary) keeps its bar.
  if (down && lag->fillAmount < kDoneBelow) {
    // Only a bar meant to leave its target destroys its object; a knocked-out target's bar is
    // merely switched off, so that the next OnHpChange can show it again.
    if (shouldUnparentAndDestroyOnDeath) {
      eng::Destroy(&gameObject());
    } else {
      if (eng::GameObject* canvas = canvasParent.get()) canvas->SetActive(false);
      SetEnabled(false);
    }
    return;
  }
  if (flashWhenBelowThreshold) {
    if (eng::Image* flash = flashTarget.get()) {
      // A fill of 0 does not flash. Outside the range the clock rests at 0, so the first frame
      // inside toggles at once, then every flashInterval seconds.
      if (hpNow > 0 && hpNow <= flashThreshhold) {
        flashClock -= dt;
        if (flashClock <= 0) {
          flashClock = flashInterval;
          flash->color = SameColor(flash->color, flashColor) ? flashDefaultColor : flashColor;
        }
      } else {
        if (!SameColor(flash->color, flashDefaultColor)) flash->color = flashDefaultColor;
        flashClock = 0;
      }
    }
  }
  // The strength starts at 2 but is clamped to 1 here, so the full size holds for about 0.1 s,
  // until 2 * 0.1^(3t) falls below 1, and shrinks after that.
  transform().SetLocalScale(glm::vec3(1 + (damageFlashSize - 1) * std::clamp(damageFlash, 0.0f, 1.0f)));
  // Raising the base to the frame time makes the decay the same at any frame rate.
  damageFlash *= std::pow(kBumpDecayBase, 3 * dt);
  hpLast = hpNow;
}

void HealthbarMulti::Describe(eng::Fields<HealthbarMulti>& f) {
  f.Base<Healthbar>();
  f.Field("segments", &HealthbarMulti::segments);
  f.Field("lifes", &HealthbarMulti::lifes);
}

int HealthbarMulti::FullSegments(float fraction, int segments) {
  if (segments <= 0) return 0;
  // A hair of slack so that 70 % of 10 segments is 7, not 6.99999.
  return std::clamp(static_cast<int>(std::floor(fraction * static_cast<float>(segments) + 1e-4f)), 0, segments);
}

float HealthbarMulti::SegmentFill(float fraction, int segments) {
  if (segments <= 0) return 0;
  const float scaled = std::max(0.0f, fraction) * static_cast<float>(segments);
  // The slack in FullSegments can round 6.99999 up to 7, which makes this difference slightly
  // negative; the clamp turns it into an empty segment.
  return std::clamp(scaled - static_cast<float>(FullSegments(fraction, segments)), 0.0f, 1.0f);
}

// A health fraction of 0.73 with 10 segments lights the first seven children of lifes and fills
// the current segment to 0.3.
void HealthbarMulti::UpdateDisplay() {
  const Hp* hp = target.get();
  const float f = hp && hp->maxHp > 0 ? hp->hp / hp->maxHp : 0;
  const int full = FullSegments(f, segments);
  if (eng::GameObject* parent = lifes.get()) {
    int i = 0;
    for (eng::Transform* child : parent->transform().children()) {
      const bool lit = i++ < full;
      if (child->gameObject().activeSelf() != lit) child->gameObject().SetActive(lit);
    }
  }
  ShowOrHide();
  // An invulnerable target shows a full current segment whatever its hit points; the lit children
  // still follow them.
  if (eng::Image* bar = fill.get(); bar && hp)
    bar->SetFillAmount(hp->invulnerable ? 1 : SegmentFill(f, segments));
  ColorDelayedFill();
}

}  // namespace vostamar
