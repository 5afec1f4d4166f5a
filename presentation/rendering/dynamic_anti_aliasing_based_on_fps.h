#pragma once
// Lowers the multisample anti-aliasing level while the frame rate is low and gives the player's
// choice back when it recovers. The frame rate is measured over a window of the last 50 frames;
// a level is applied at most once every 2 s of real time.
#include <array>

#include "engine/core/component.h"

namespace vostamar {

class DynamicAntiAliasingBasedOnFPS : public eng::Behaviour {
 public:
  static constexpr int kWindow = 50;
  static constexpr float kApplyInterval = 2;  ///< Seconds of real time between applied changes.

  float _fps = 0;            ///< The last frame rate, rounded (halves to even).
  int lastFrameIndex = 0;    ///< Next slot of the window.
  int passedFrames = 0;      ///< Frames since the start or since focus returned.
  std::array<float, kWindow> frameDeltaTimeArray{};  ///< Unscaled frame times.
  int _currentAntiAliasingLevel = 4;  ///< The level wanted: 1 (none), 2, 4 or 8.
  bool isChanged = false;             ///< The last evaluation changed the wanted level.
  float _lastChangeTime = 0;          ///< Real time of the last applied change.

  /// The level last handed to the settings.
  int appliedAntiAliasingLevel() const { return applied_; }

  void Awake() override;
  void Update() override;
  void OnApplicationFocus(bool focused) override;

  /// 50 over the sum of the window; 0 while the window holds no time.
  float CalculateFPS() const;
  /// Decides the wanted level from `_fps`; applies it when it differs from the applied one and
  /// the last applied change is more than 2 s old.
  void UpdateAntiAliasingLevel();

  const char* typeName() const override { return "DynamicAntiAliasingBasedOnFPS"; }

 private:
  static int PlayersLevel();
  void Apply(int level);
  int applied_ = 4;
};

}  // namespace vostamar
