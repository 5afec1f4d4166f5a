#pragma once
// The axe's shield effect: Play(duration) runs its particle systems (the ring) and shows its
// visuals for that many seconds of game time, then stops them and hides the visuals; a new Play
// starts the count over. Each Play sounds the axe's activation.
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
class ParticleSystem;
}  // namespace eng

namespace vostamar {

class BattleAxeShieldFX : public eng::Behaviour {
 public:
  std::vector<eng::Ref<eng::ParticleSystem>> particles;  ///< Played for the duration (authored).
  eng::Ref<eng::GameObject> visuals;  ///< Shown for the duration (authored; none).
  float animationTime = 3.5f;         ///< Seconds of the current run. Default 3.5.
  float clock = 0;                    ///< Seconds into the run (internal).

  static void Describe(eng::Fields<BattleAxeShieldFX>& f);
  /// Runs the effect for `duration` seconds from now.
  void Play(float duration);
  bool Showing() const { return running_; }

  void Start() override;
  void Update() override;
  void OnDisable() override;
  const char* typeName() const override { return "BattleAxeShieldFX"; }

 private:
  void Show(bool shown);
  void Finish();
  bool running_ = false;
};

}  // namespace vostamar
