#pragma once
// The one place the game's short sounds are raised: named sound events, with or without a world
// position, and the layered coin-payment sound.
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace vostamar {

class VostamarAudioManager : public eng::Behaviour {
 public:
  enum class AudioOneShot : int32_t {
    BuildingBuild = 0,
    BuildingUpgrade = 1,
    CoinslotFill = 2,
    CoinslotInteractionStart = 3,
    LastCoinslotFill = 4,
    CoinFillCancel = 5,
    NightSurvived = 6,
    BuildingRepair = 7,
    EismolochAppear = 8,
    EismolochSpawn = 9,
    ButtonSelect = 10,
    ButtonApply = 11,
    ButtonApplyHero = 12,
    CoinCollect = 13,
    BuildingStandardProjectile = 14,
    BallistaProjectile = 15,
    PlayerSwordBigHit = 16,
    EnemySpawn = 17,
    ShowWaveCount = 18,
    CloseWaveCount = 19,
    ShowTooltip = 20,
    None = 21,
    PlayerLightningWandActive = 22,
    PlayerTrapPlace = 23,
    PlayerTrapHit = 24,
    PlayerPotionHit = 25,
    PlayerPotionActive = 26,
    PlayerAxeActive = 27,
    BloodwandActive = 28,
    WardrobeOpen = 29,
    WardrobeClose = 30,
    WardrobeApplyCrown = 31,
    WardrobeApplyArmour = 32,
    WardrobeApplyCape = 33,
    WardrobeApplyLocked = 34,
    WardrobeHover = 35,
  };
  static constexpr int kAudioOneShotCount = 36;

  /// The process's audio manager; none before it wakes (cleared when destroyed).
  static VostamarAudioManager* instance;
  static VostamarAudioManager* Instance() { return instance; }

  bool muted = false;  ///< While true every sound event is dropped. Default false.
  float coinslotTotalFillTime =
      1;  ///< Seconds over which the payment sound's pitch rises. Default 1.
  /// Sound events accepted by this manager, for the audio back end and for tests.
  int oneshotsPlayed = 0;
  AudioOneShot lastOneshot = AudioOneShot::None;

  const char* typeName() const override { return "VostamarAudioManager"; }
  void Awake() override;
  void OnDestroy() override;

  /// Plays a sound event without a position; logs "No Audio Manager" when there is none.
  static void Oneshot(AudioOneShot oneshot);
  /// The same at a world position.
  static void WorldSpaceOneShot(AudioOneShot oneshot, const glm::vec3& position);
  static void SetCoinDisplayFillTime(float time);
  void MakeSureCoinFillSoundIsNotPlayingAnymore() {}

 private:
  void Play(AudioOneShot oneshot, bool worldspace, const glm::vec3& position);
};

}  // namespace vostamar
