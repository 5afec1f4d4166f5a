/*
 * Records each frame's time in a ring of 50 slots, turns the sum into a frame rate and picks an
 * anti-aliasing level from fixed rate bands. The wanted and the applied level are kept apart, so a
 * decision held back by the 2 s interval is tried again on later frames. Regaining focus skips
 * that interval and applies the player's level at once.
 */
#include "presentation/rendering/dynamic_anti_aliasing_based_on_fps.h"

#include <cmath>
#include <numeric>

#include "engine/core/time.h"
#include "engine/render/render_settings.h"
#include "ui/settings/settings_manager.h"

namespace vostamar {

int DynamicAntiAliasingBasedOnFPS::PlayersLevel() {
  if (SettingsManager* s = SettingsManager::Instance()) return static_cast<int>(s->AntiAliasing());
  return std::max(1, eng::QualitySettings::antiAliasing);
}

void DynamicAntiAliasingBasedOnFPS::Apply(int level) {
  applied_ = level;
  const auto quality = static_cast<SettingsManager::MsaaQuality>(level);
  if (SettingsManager* s = SettingsManager::Instance())
    s->SetAntiAliasingWithoutSave(quality);
  else
    eng::QualitySettings::antiAliasing = level;
}

void DynamicAntiAliasingBasedOnFPS::Awake() {
  frameDeltaTimeArray.fill(0);
  _currentAntiAliasingLevel = applied_ = PlayersLevel();
}

float DynamicAntiAliasingBasedOnFPS::CalculateFPS() const {
  const float sum = std::accumulate(frameDeltaTimeArray.begin(), frameDeltaTimeArray.end(), 0.0f);
  return sum > 0 ? static_cast<float>(kWindow) / sum : 0;
}

void DynamicAntiAliasingBasedOnFPS::Update() {
  frameDeltaTimeArray[static_cast<size_t>(lastFrameIndex)] = eng::Time::unscaledDeltaTime();
  lastFrameIndex = (lastFrameIndex + 1) % kWindow;
  // Near 2^30 the counter falls back to 50 and not to 0, so it cannot overflow and the full-window
  // check still passes.
  passedFrames = passedFrames + 1 >= (1 << 30) ? kWindow : passedFrames + 1;
  const float fps = CalculateFPS();
  // A window without time says nothing about the frame rate.
  if (!(fps > 0)) return;
  _fps = std::nearbyint(fps);
  UpdateAntiAliasingLevel();
}

void DynamicAntiAliasingBasedOnFPS::UpdateAntiAliasingLevel() {
  if (passedFrames < kWindow) return;
  isChanged = false;
  const int user = PlayersLevel();
  int& current = _currentAntiAliasingLevel;
  if (user < current) {
    current = user;
    isChanged = true;
  }
  // Rates from 30 to 40 match no branch, so the level holds there instead of flipping around a
  // single threshold.
  if (_fps > 40 && current != user) {
    current = user;
    isChanged = true;
  } else if (_fps > 25 && _fps < 30 && current != 4 && user > 3) {
    current = 4;
    isChanged = true;
  } else if (_fps > 18 && _fps < 25 && current != 2 && user > 1) {
    current = 2;
    isChanged = true;
  } else if (_fps < 18 && current != 1) {
    // Halving moves one step per evaluation: 8 becomes 4, then 2, then 1, where the condition
    // stops it.
    current = current / 2;
    isChanged = true;
  }
  // A level decided within 2 s of the last applied change waits for the interval to pass,
  // rather than staying unapplied until some later change.
  if (current == applied_) return;
  const float now = eng::Time::realtimeSinceStartup();
  if (now - _lastChangeTime <= kApplyInterval) return;
  _lastChangeTime = now;
  Apply(current);
}

void DynamicAntiAliasingBasedOnFPS::OnApplicationFocus(bool focused) {
  if (!focused) return;
  // Counting from -20 delays the next evaluation to the 70th update, when the 50 slots hold only
  // frames measured since focus returned.
  passedFrames = -20;
  _currentAntiAliasingLevel = PlayersLevel();
  Apply(_currentAntiAliasingLevel);
}

}  // namespace vostamar
