/*
 * Answers time queries from whichever TimeState is current. Every accessor goes through State(),
 * which falls back to a default state kept here while none is set, so reads and writes also work
 * before SetCurrent. While inFixedStep is set, deltaTime() and time() give the fixed-step values,
 * so gameplay code can call them in either phase.
 */
#include "engine/core/time.h"

#include <algorithm>
#include <cmath>

namespace eng {
namespace {
TimeState g_defaultState;
TimeState* g_current = nullptr;
}  // namespace

TimeState& Time::State() { return g_current ? *g_current : g_defaultState; }
// Stores the pointer without taking ownership, so the state must outlive its use here; null goes
// back to the default.
void Time::SetCurrent(TimeState* state) { g_current = state; }

float Time::deltaTime() {
  const TimeState& s = State();
  return s.inFixedStep ? s.fixedDeltaTime : s.deltaTime;
}
float Time::unscaledDeltaTime() { return State().unscaledDeltaTime; }
float Time::fixedDeltaTime() { return State().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float seconds) {
  // The negated test also catches NaN; infinity falls to the same 0.0001 s floor.
  if (!(seconds > 0.0001f) || !std::isfinite(seconds)) seconds = 0.0001f;
  State().fixedDeltaTime = seconds;
}
float Time::time() {
  const TimeState& s = State();
  return static_cast<float>(s.inFixedStep ? s.fixedTime : s.time);
}
double Time::timeAsDouble() {
  const TimeState& s = State();
  return s.inFixedStep ? s.fixedTime : s.time;
}
float Time::unscaledTime() { return static_cast<float>(State().unscaledTime); }
double Time::unscaledTimeAsDouble() { return State().unscaledTime; }
float Time::fixedTime() { return static_cast<float>(State().fixedTime); }
float Time::timeScale() { return State().timeScale; }
void Time::SetTimeScale(float scale) {
  if (!std::isfinite(scale) || scale < 0) scale = 0;
  State().timeScale = scale;
}
float Time::maximumDeltaTime() { return State().maximumDeltaTime; }
float Time::realtimeSinceStartup() { return static_cast<float>(State().realtimeSinceStartup); }
int64_t Time::frameCount() { return State().frameCount; }
bool Time::inFixedTimeStep() { return State().inFixedStep; }

}  // namespace eng
