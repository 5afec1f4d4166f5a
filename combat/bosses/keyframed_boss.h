#pragma once
// A boss that does not walk: it glides between authored poses, one for each stage of its health,
// and summons its wave over and over, bleeding hit points while it summons. Each pose change
// makes it untouchable for the glide; the entrance glides in, holds while the scene clears what
// it lists, and settles into the first stage's pose.
#include <memory>
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "waves/wave.h"

namespace eng {
class AudioSource;
class Transform;
}  // namespace eng

namespace vostamar {

class AudioSet;
class DestroyOrDisableOnEnable;
class HealthbarMulti;
class Hp;
class VostamarAudioManager;
class WigglerAnimationState;

class KeyframedBoss : public eng::Behaviour {
 public:
  /// Chance that a summoning also screams.
  static constexpr float kScreamChance = 0.33f;

  eng::Ref<HealthbarMulti> hpBarMulti;        ///< The segmented boss bar (none).
  eng::Ref<Hp> hp;                            ///< Default: the object's.
  eng::Ref<eng::Transform> stratKeyframe;     ///< The pose at creation (none: as placed).
  eng::Ref<eng::Transform> cutsceneKeyframe;  ///< The pose of the entrance (none: as placed).
  float cutsceneHoldPosition = 4;             ///< Seconds held in the entrance pose (4).
  std::vector<eng::Ref<eng::Transform>> mainKeyframes;          ///< One pose per stage.
  std::vector<eng::Ref<eng::Transform>> transitionalKeyframes;  ///< Passed on the way to each.
  float animationDuration = 2;          ///< Seconds of a stage change, in two halves (2).
  float cutsceneAnimationDuration = 2;  ///< Seconds of the move into the entrance pose (2).
  eng::Ref<DestroyOrDisableOnEnable> disablerComponent;  ///< Enabled at the entrance (none).
  int bossStage = 0;                                     ///< Current stage (internal).
  bool sequenceRunning = false;  ///< A pose change or the entrance runs (internal).
  eng::Ref<WigglerAnimationState> wigglerAnimationState;  ///< 1 while summoning (none).
  float spawnWarningTime = 2;             ///< Seconds before a summoning it already shows (2).
  Wave waveToSpawn;                       ///< Summoned again and again.
  float waveToSpawnInterval = 10;         ///< First pause of a stage, seconds (10).
  float waveToSpawnIntervalIncrease = 2;  ///< Growth of the pause per summoning (2).
  float waveToSpawnIntervalCurrent = 0;   ///< The next pause (internal).
  float cooldownToEnemySpawn = 0;         ///< Seconds to the next summoning (0).
  bool waveRunning = false;               ///< A summoning is under way (internal).
  bool cutSceneAnimation = false;         ///< The entrance hold runs (internal).
  eng::Ref<eng::AudioSource> audioSourceSpawnsAndScream;  ///< (none: silent).
  eng::Ref<VostamarAudioManager> audioManager;            ///< Default: the scene's.
  std::shared_ptr<AudioSet> audioSet;                     ///< Default: the manager's.
  float takeDamageDuringEnemySpawn = 100;  ///< Hit points per second lost while summoning (100).

  static void Describe(eng::Fields<KeyframedBoss>& f);
  const char* typeName() const override { return "KeyframedBoss"; }

  /// Number of stages (the main poses).
  int StageCount() const { return static_cast<int>(mainKeyframes.size()); }
  /// The health fraction at or below which stage `stage` gives way to the next; 0 for the last.
  float StageThreshold(int stage) const;
  /// The entrance or a pose change runs.
  bool SequenceRunning() const { return sequenceRunning; }
  /// The look the model shows (1 summoning or about to, 0 otherwise); -1 before the first frame.
  int Look() const { return look_; }
  /// Refused (no poses, or fewer transitional than main poses): the boss does nothing.
  bool Refused() const { return refused_; }

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  eng::Coroutine Entrance();
  eng::Coroutine StageChange(int stage);
  /// Glides to `pose` over `duration`; with `settle`, the boss is vulnerable again at the end.
  eng::Coroutine Glide(eng::Transform* pose, float duration, bool settle);
  void BeginSequence();
  void EndSequence();
  void RefreshBar();
  void SetLook(int look, bool summoningLook);

  eng::CoroutineHandle sequence_;
  int look_ = -1;
  bool refused_ = false;
};

}  // namespace vostamar
