/*
 * Accumulates frame time in `Update` and, once per tick, has `Check` compare the hero's distance
 * to the border boxes with `fadeInDistance`. `Check` records the wanted state in `fadedIn` and
 * starts a fade only if `currentFade` is empty. `Fade` writes the line colours frame by frame and,
 * when finished, compares `fadedIn` with the direction it ran in, starting the opposite fade if
 * they differ. `fadedIn` and `currentFade` are therefore the link between the checks and the
 * coroutine.
 */
#include "presentation/level/level_border.h"

#include <algorithm>
#include <limits>

#include "economy/player_manager.h"
#include "economy/player_movement.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/render/line_shape.h"

namespace vostamar {

void LevelBorder::Describe(eng::Fields<LevelBorder>& f) {
  f.Field("fadeInDistance", &LevelBorder::fadeInDistance);
  f.Field("boxCol", &LevelBorder::boxCol);
  f.Field("line", &LevelBorder::line);
  f.Field("boxColArray", &LevelBorder::boxColArray);
  f.Field("lineArray", &LevelBorder::lineArray);
  f.Field("tickTime", &LevelBorder::tickTime);
  f.Field("fadeTime", &LevelBorder::fadeTime);
  f.Field("timer", &LevelBorder::timer);
  f.Field("fadedIn", &LevelBorder::fadedIn);
  f.Field("target", &LevelBorder::target);
  f.Field("defaultColor", &LevelBorder::defaultColor);
  f.Field("fadeOutColor", &LevelBorder::fadeOutColor);
  f.Field("arrayMode", &LevelBorder::arrayMode);
}

// Takes the first registered hero and keeps it while the reference holds; with an empty list or no
// player manager the target stays unset.
void LevelBorder::FindTarget() {
  if (target) return;
  PlayerManager* players = PlayerManager::Instance();
  if (!players) return;
  for (PlayerMovement* hero : players->RegisteredPlayers()) {
    target = &hero->transform();
    return;
  }
}

void LevelBorder::Start() {
  FindTarget();
  if (eng::LineShape* l = line.get()) {
    defaultColor = l->color;
  } else {
    // Without `line`, array mode falls back to the first entry of `lineArray` that is set; failing
    // that, the authored `defaultColor` stays.
    eng::LineShape* first = nullptr;
    if (arrayMode)
      for (const auto& candidate : lineArray)
        if ((first = candidate.get())) break;
    if (first) {
      defaultColor = first->color;
      eng::Log::Warning("LevelBorder: no line for the default colour; the first border line's "
                        "colour is used",
                        this);
    } else {
      eng::Log::Warning("LevelBorder: no border line to fade", this);
    }
  }
  // Both colours share red, green and blue, so a fade changes only the alpha.
  fadeOutColor = defaultColor;
  fadeOutColor.a = 0;
  SetLinesColor(fadeOutColor);
}

void LevelBorder::SetLinesColor(const eng::Color& color) {
  if (!arrayMode) {
    if (eng::LineShape* l = line.get()) l->color = color;
    return;
  }
  for (const auto& l : lineArray)
    if (l) l->color = color;
}

float LevelBorder::DistanceToBorder(const glm::vec3& point) const {
  // Starting from infinity lets unset boxes be skipped, and with no box at all the distance
  // exceeds any finite `fadeInDistance`, so the lines stay hidden.
  float best = std::numeric_limits<float>::infinity();
  auto measure = [&](const eng::BoxCollider* box) {
    if (box) best = std::min(best, glm::distance(point, box->ClosestPoint(point)));
  };
  if (arrayMode)
    for (const auto& box : boxColArray) measure(box.get());
  else
    measure(boxCol.get());
  return best;
}

void LevelBorder::Update() {
  timer += eng::Time::deltaTime();
  if (timer < tickTime) return;
  // Time beyond the tick is dropped, so a long frame causes one check, not several.
  timer = 0;
  Check();
}

void LevelBorder::Check() {
  // With no hero yet the lines stay faded; the hero is sought again at the next check.
  FindTarget();
  if (!target) return;
  const float d = DistanceToBorder(target->position());
  // The state is set before a fade starts: a fade of no time ends at once and reads it.
  if (fadedIn && d > fadeInDistance) {
    fadedIn = false;
    if (!currentFade) currentFade = StartCoroutine(FadeOut());
  } else if (!fadedIn && d <= fadeInDistance) {
    fadedIn = true;
    if (!currentFade) currentFade = StartCoroutine(FadeIn());
  }
}

eng::Coroutine LevelBorder::FadeIn() { return Fade(true); }
eng::Coroutine LevelBorder::FadeOut() { return Fade(false); }

eng::Coroutine LevelBorder::Fade(bool in) {
  const eng::Color from = in ? fadeOutColor : defaultColor;
  const eng::Color to = in ? defaultColor : fadeOutColor;
  // A zero fade time sets the colour at once rather than dividing by it.
  if (fadeTime > 0) {
    float t = 0;
    // The last pass steps beyond `fadeTime`, hence the clamp: with 0.75 and a `t` of 0.8 the
    // factor is 1.
    while (t <= fadeTime) {
      t += eng::Time::deltaTime();
      SetLinesColor(eng::Lerp(from, to, std::clamp(t / fadeTime, 0.0f, 1.0f)));
      co_await eng::NextFrame();
    }
  }
  SetLinesColor(to);
  // The handle is cleared before the state is compared, because `Check` reads a set handle as a
  // fade still running.
  currentFade = eng::CoroutineHandle();
  if (in && !fadedIn)
    currentFade = StartCoroutine(FadeOut());
  else if (!in && fadedIn)
    currentFade = StartCoroutine(FadeIn());
}

}  // namespace vostamar
