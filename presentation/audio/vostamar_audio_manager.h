#pragma once
// The one place the game's short sounds are played: a persistent manager with a fixed pool of
// sources and a fixed table of named sound events, each with its clip, volume, pitch, priority
// and placement; and the layered sound of paying coins into a build slot (a rising tick per coin
// over a background whose pitch rises over the whole payment).
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "presentation/audio/audio_set.h"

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
  /// The event names as content files write them, by value.
  static const char* const kAudioOneShotNames[kAudioOneShotCount];

  /// A pooled source: a child object's audio source and whether it may be handed out.
  struct OneshotSource {
    eng::Ref<eng::AudioSource> aSource;  ///< The source on the child object.
    bool available = true;  ///< Cleared when handed out; set by a recycle pass once it is silent.
  };

  static constexpr float kPoolMinDistance = 1;      ///< Pooled sources: full volume up to here.
  static constexpr float kPoolMaxDistance = 80;     ///< Pooled sources: silent from here (linear).
  static constexpr float kBackgroundVolume = 0.2f;  ///< Payment background volume.
  static constexpr float kBackgroundStartPitch = 0.75f;  ///< Payment background pitch at start.
  static constexpr float kBackgroundPitchRise = 0.25f;   ///< Pitch added over the whole payment.

  /// The process's audio manager; none before it wakes or once it is destroyed.
  static eng::Ref<VostamarAudioManager> instance;

  // Authored fields.
  float oneshotAudioPoolSize = 15;  ///< Pooled sources made at wake-up (a count). Default 15.
  float onshotAudioPoolRecycleTick = 0.3f;        ///< Unscaled seconds between recycle passes; 0.3.
  std::shared_ptr<AudioSet> audioContent;         ///< Every clip of the game; none.
  std::shared_ptr<eng::AudioMixerGroup> mgMusic;  ///< Music group (held only); none.
  std::shared_ptr<eng::AudioMixerGroup> mgSFX;    ///< Default group of every sound; none.
  std::shared_ptr<eng::AudioMixerGroup> mgEnvironment;  ///< Ambience group (held only); none.
  float coinslotFillPitchIncrease = 0.025f;  ///< Added to the tick pitch after each coin; 0.025.
  float coinslotTotalFillTime = 1;  ///< Seconds over which the payment background rises; 1.

  /// Raised by BuildingBuild before its sound, also while muted (the civilisation ambience
  /// counts builds on it).
  eng::Event<> onBuildingBuild;

  // Run-time state.
  float oneshotSourceRecycleClock = 0;           ///< Unscaled seconds since the last recycle pass.
  std::vector<OneshotSource> oneshotSourcePool;  ///< The pool, in creation order.
  OneshotSource* bufferOneshotSource = nullptr;  ///< The source handed out most recently.
  bool muted = false;                            ///< While true every sound event is dropped.
  float coinslotFillPitch = 1;                   ///< Pitch of the next CoinslotFill tick.
  /// The payment background's own source: a child outside the pool, so no other sound can take
  /// it while it is held and its pitch ramp and stop reach nothing else.
  OneshotSource paymentBackgroundSource;
  OneshotSource* coinslotFillBackground = nullptr;  ///< The held background; none when idle.
  float coinslotFillBackgroundClock = 0;  ///< Scaled seconds since the background started.

  static void Describe(eng::Fields<VostamarAudioManager>& f);
  const char* typeName() const override { return "VostamarAudioManager"; }
  void Awake() override;
  void Update() override;

  /// Plays an event with no position (a placed event plays at the world origin); logs
  /// "No Audio Manager" without a manager.
  static void Oneshot(AudioOneShot oneshot);
  /// Plays an event at a world position (used by placed events only); the same failure.
  static void WorldSpaceOneShot(AudioOneShot oneshot, const glm::vec3& position);
  /// The manager's sound set; none without a manager or a set.
  static const AudioSet* Sounds();
  static void Mute();
  static void Unmute();
  /// The cost display's total fill time: the seconds the payment background rises over.
  static void SetCoinDisplayFillTime(float time);
  /// Event name to value; false for a name that is none of them.
  static bool ParseAudioOneShot(std::string_view name, AudioOneShot& out);

  /// Plays an event by the table (nothing while muted or for a value outside 0..35).
  void ProcessOneShotEvent(AudioOneShot oneshot, const glm::vec3& position);
  /// Plays a clip once on a pooled source and answers it; none (and no source taken) without a
  /// clip. A missing group means `mgSFX`; priority 0 is the most important.
  OneshotSource* PlaySoundAsOneShot(const std::shared_ptr<eng::AudioClip>& clip, float volume,
                                    float pitch, const std::shared_ptr<eng::AudioMixerGroup>& group,
                                    int priority, bool worldspace, const glm::vec3& position);
  /// The same with one random variant of a set; none without a source taken for an empty set.
  OneshotSource* PlaySoundAsOneShot(const AudioSet::ClipArray* clips, float volume, float pitch,
                                    const std::shared_ptr<eng::AudioMixerGroup>& group,
                                    int priority, bool worldspace, const glm::vec3& position);
  /// Stops the payment background, also while muted.
  void MakeSureCoinFillSoundIsNotPlayingAnymore() { StopPaymentBackground(); }

 private:
  OneshotSource* GetSource();
  void RecyclePass();
  void StartPaymentBackground();
  void StopPaymentBackground();
  eng::AudioSource* MakeChildSource(const std::string& name);
};

}  // namespace vostamar
