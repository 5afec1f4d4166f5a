/*
 * Plays the game's short sounds by looking an event up in a fixed table and handing its clip to a
 * source from a pool. The static calls forward to the single instance, which checks the event's
 * range and the mute flag, reads the row, sets up a pooled source and plays. Update frees sources
 * that have fallen silent and raises the pitch of the payment background. That background has its
 * own source and is started and stopped by the coin events. Awake must have run first, since it
 * sets the instance and builds the pool.
 */
#include "presentation/audio/vostamar_audio_manager.h"

#include <algorithm>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "presentation/audio/one_shot_audio_trigger.h"

namespace vostamar {

eng::Ref<VostamarAudioManager> VostamarAudioManager::instance;

// The position in this list is the event's value, because ParseAudioOneShot casts the index
// straight to the enum. A new event needs its name here, its enumerator and its table row at the
// same position, and the count raised to match.
const char* const VostamarAudioManager::kAudioOneShotNames[kAudioOneShotCount] = {
    "BuildingBuild",
    "BuildingUpgrade",
    "CoinslotFill",
    "CoinslotInteractionStart",
    "LastCoinslotFill",
    "CoinFillCancel",
    "NightSurvived",
    "BuildingRepair",
    "EismolochAppear",
    "EismolochSpawn",
    "ButtonSelect",
    "ButtonApply",
    "ButtonApplyHero",
    "CoinCollect",
    "BuildingStandardProjectile",
    "BallistaProjectile",
    "PlayerSwordBigHit",
    "EnemySpawn",
    "ShowWaveCount",
    "CloseWaveCount",
    "ShowTooltip",
    "None",
    "PlayerLightningWandActive",
    "PlayerTrapPlace",
    "PlayerTrapHit",
    "PlayerPotionHit",
    "PlayerPotionActive",
    "PlayerAxeActive",
    "BloodwandActive",
    "WardrobeOpen",
    "WardrobeClose",
    "WardrobeApplyCrown",
    "WardrobeApplyArmour",
    "WardrobeApplyCape",
    "WardrobeApplyLocked",
    "WardrobeHover",
};

namespace {

using Shot = VostamarAudioManager::AudioOneShot;
using ClipField = std::shared_ptr<eng::AudioClip> AudioSet::*;
using SetField = AudioSet::ClipArray AudioSet::*;

constexpr int kDefaultPriority = eng::AudioSource::kDefaultPriority;

// One row of the event table: the clip (a single clip or one variant of a set), volume, pitch
// range, priority and whether the sound is placed at the event's position.
struct EventRow {
  // A row names a member of AudioSet rather than a clip, so the table can be built before any
  // sound set is loaded and is resolved against `audioContent` at play time. At most one of `clip`
  // and `set` is filled; with both null the row plays nothing.
  ClipField clip = nullptr;
  SetField set = nullptr;
  float volume = 1;
  float pitchMin = 1;
  float pitchMax = 1;
  int priority = kDefaultPriority;
  bool worldspace = false;
};

EventRow Clip(ClipField c, float volume, float pitchMin, float pitchMax, int priority, bool world) {
  return {c, nullptr, volume, pitchMin, pitchMax, priority, world};
}
EventRow Set(SetField s, float volume, float pitchMin, float pitchMax, int priority, bool world) {
  return {nullptr, s, volume, pitchMin, pitchMax, priority, world};
}

constexpr bool k2D = false;
constexpr bool k3D = true;

// The table by event value; None and CoinFillCancel play no clip (their rows are empty).
const EventRow* EventTable() {
  using A = AudioSet;
  // Built once, on the first call, and indexed by event value, so the rows must stay in enum
  // order. A row left out in the middle would still compile, but every later event would play its
  // neighbour's sound and the last row would be empty.
  static const EventRow rows[VostamarAudioManager::kAudioOneShotCount] = {
      Clip(&A::buildingBuild, 1, 0.9f, 1.1f, kDefaultPriority, k2D),
      Clip(&A::buildingUpgrade, 1, 1, 1, kDefaultPriority, k2D),
      Clip(&A::coinslotFill, 1, 1, 1, kDefaultPriority, k2D),  // pitch: the rising tick pitch
      Clip(&A::coinslotInteractionStart, 1, 1, 1, kDefaultPriority, k2D),
      Clip(&A::lastCoinslotFill, 1, 1, 1, kDefaultPriority, k2D),
      EventRow{},  // CoinFillCancel
      Clip(&A::nightSurvived, 0.8f, 1, 1, 0, k2D),
      Clip(&A::buildingRepair, 1, 1, 1, kDefaultPriority, k2D),
      Set(&A::eismolochAppear, 1, 1, 1, kDefaultPriority, k2D),
      Set(&A::eismolochSpawnUnits, 1, 1, 1, 0, k2D),
      Set(&A::buttonSelect, 1, 1, 1, kDefaultPriority, k2D),
      Set(&A::buttonApply, 1, 1, 1, kDefaultPriority, k2D),
      Set(&A::buttonApplyHero, 1, 1, 1, kDefaultPriority, k2D),
      Set(&A::coinCollect, 1, 0.9f, 1.1f, kDefaultPriority, k2D),
      Set(&A::towerShot, 0.5f, 0.95f, 1.05f, 50, k3D),
      Set(&A::ballistaShot, 1, 1, 1, 30, k3D),
      Set(&A::playerSwordBigHit, 1, 1, 1, 1, k2D),
      Clip(&A::enemySpawn, 0.85f, 0.95f, 1.05f, 140, k3D),
      Clip(&A::showWaveCount, 0.5f, 1, 1, kDefaultPriority, k2D),
      Clip(&A::closeWaveCount, 1, 1, 1, kDefaultPriority, k2D),
      Clip(&A::showTooltip, 0.3f, 1, 1, kDefaultPriority, k2D),
      EventRow{},  // None
      Set(&A::playerLightningWandActiveAbility, 0.6f, 1, 1, 1, k3D),
      Set(&A::playerTrapPlace, 0.2f, 0.95f, 1.05f, 1, k3D),
      Set(&A::playerTrapHit, 0.6f, 0.95f, 1.05f, 1, k3D),
      Set(&A::playerPotionHit, 0.75f, 0.95f, 1.05f, 1, k3D),
      Set(&A::playerPotionActive, 0.75f, 0.95f, 1.05f, 1, k2D),
      Set(&A::playerAxeActive, 0.7f, 0.975f, 1.025f, 1, k2D),
      Set(&A::playerBloodwandActive, 0.4f, 0.975f, 1.025f, 1, k2D),
      Set(&A::wardrobeOpen, 1, 1, 1, kDefaultPriority, k2D),
      Set(&A::wardrobeClose, 1, 1, 1, kDefaultPriority, k2D),
      Set(&A::wardrobeEquipCrown, 1, 0.975f, 1.025f, 1, k2D),
      Set(&A::wardrobeEquipArmour, 1, 0.975f, 1.025f, 1, k2D),
      Set(&A::wardrobeEquipCape, 1, 0.975f, 1.025f, 1, k2D),
      Set(&A::wardrobeEquipLocked, 1, 0.975f, 1.025f, 1, k2D),
      Set(&A::wardrobeHover, 1, 0.975f, 1.025f, 1, k2D),
  };
  return rows;
}

}  // namespace

void VostamarAudioManager::Describe(eng::Fields<VostamarAudioManager>& f) {
  f.Field("oneshotAudioPoolSize", &VostamarAudioManager::oneshotAudioPoolSize);
  f.Field("onshotAudioPoolRecycleTick", &VostamarAudioManager::onshotAudioPoolRecycleTick);
  f.Field("audioContent", &VostamarAudioManager::audioContent);
  f.Field("mgMusic", &VostamarAudioManager::mgMusic);
  f.Field("mgSFX", &VostamarAudioManager::mgSFX);
  f.Field("mgEnvironment", &VostamarAudioManager::mgEnvironment);
  f.Field("onBuildingBuild", &VostamarAudioManager::onBuildingBuild);
  f.Field("coinslotFillPitchIncrease", &VostamarAudioManager::coinslotFillPitchIncrease);
  f.Field("coinslotTotalFillTime", &VostamarAudioManager::coinslotTotalFillTime);
}

// The match is exact and case-sensitive, and `out` keeps its old value when no name fits.
bool VostamarAudioManager::ParseAudioOneShot(std::string_view name, AudioOneShot& out) {
  for (int i = 0; i < kAudioOneShotCount; ++i)
    if (name == kAudioOneShotNames[i]) {
      out = static_cast<AudioOneShot>(i);
      return true;
    }
  return false;
}

// Sources are children of the manager, so they persist along with it. They start out flat; the
// distance settings matter once a placed sound raises `spatialBlend` to 1.
eng::AudioSource* VostamarAudioManager::MakeChildSource(const std::string& name) {
  eng::GameObject* child = eng::CreateGameObject(name, &transform());
  auto* s = child->AddComponent<eng::AudioSource>();
  s->playOnAwake = false;
  s->rolloffMode = eng::AudioRolloffMode::Linear;
  s->minDistance = kPoolMinDistance;
  s->maxDistance = kPoolMaxDistance;
  s->spatialBlend = 0;
  return s;
}

void VostamarAudioManager::Awake() {
  // The first manager stays. A later one removes its own object and returns before it can replace
  // the instance or build a second pool.
  if (instance && instance.get() != this) {
    eng::Destroy(&gameObject());
    return;
  }
  instance = this;
  if (eng::Engine* e = gameObject().engine()) e->scenes().DontDestroyOnLoad(gameObject());
  oneshotSourcePool.clear();
  // The size is a float, so a fraction rounds up: 15 makes sources 0 to 14, and 2.5 makes three.
  // Zero or less leaves the pool empty, and then no event sound plays. Callers hold pointers into
  // this vector, so it must not grow after this loop.
  for (int i = 0; static_cast<float>(i) < oneshotAudioPoolSize; ++i)
    oneshotSourcePool.push_back({MakeChildSource("Oneshot Source " + std::to_string(i)), true});
  paymentBackgroundSource = {MakeChildSource("Payment Background Source"), true};
  OneShotAudioTrigger::ConnectFeedbackPlayers();
}

void VostamarAudioManager::Update() {
  // Unscaled time keeps sources coming back while the game is paused. At the default tick, a
  // source that falls silent right after a pass waits about 0.3 seconds to be free again.
  oneshotSourceRecycleClock += eng::Time::unscaledDeltaTime();
  if (oneshotSourceRecycleClock > onshotAudioPoolRecycleTick) {
    RecyclePass();
    oneshotSourceRecycleClock = 0;
  }
  if (coinslotFillBackground) {
    coinslotFillBackgroundClock += eng::Time::deltaTime();
    // Halfway through the fill time `rise` is 0.5 and the pitch 0.75 + 0.25 * 0.5 = 0.875; it ends
    // at 1 and holds there. A fill time of zero or less skips the division and goes straight to
    // the end pitch.
    const float rise =
        coinslotTotalFillTime > 0
            ? std::clamp(coinslotFillBackgroundClock / coinslotTotalFillTime, 0.f, 1.f)
            : 1.f;
    if (eng::AudioSource* s = coinslotFillBackground->aSource.get())
      s->pitch = kBackgroundStartPitch + kBackgroundPitchRise * rise;
  }
}

// This is the only place where pooled sources become available again. A source whose object is
// gone is passed over.
void VostamarAudioManager::RecyclePass() {
  for (OneshotSource& s : oneshotSourcePool)
    if (s.aSource && !s.aSource->isPlaying()) s.available = true;
}

VostamarAudioManager::OneshotSource* VostamarAudioManager::GetSource() {
  if (oneshotSourcePool.empty()) return nullptr;
  for (OneshotSource& s : oneshotSourcePool)
    if (s.available) return &s;
  // With every source taken, the first one is handed out again instead of dropping the new sound.
  // Only an empty pool gives null.
  return &oneshotSourcePool.front();
}

VostamarAudioManager::OneshotSource* VostamarAudioManager::PlaySoundAsOneShot(
    const std::shared_ptr<eng::AudioClip>& clip, float volume, float pitch,
    const std::shared_ptr<eng::AudioMixerGroup>& group, int priority, bool worldspace,
    const glm::vec3& position) {
  if (!clip) return nullptr;
  OneshotSource* source = GetSource();
  if (!source || !source->aSource) return nullptr;
  bufferOneshotSource = source;
  eng::AudioSource& s = *source->aSource;
  // A pooled source still carries the settings of its last sound, so each of them is written again
  // before playing. Leaving out the flat case, for example, would make a menu sound fade with
  // distance after a placed one.
  if (worldspace) {
    s.transform().SetPosition(position);
    s.spatialBlend = 1;
  } else {
    s.spatialBlend = 0;
  }
  s.volume = volume;
  s.pitch = pitch;
  s.outputAudioMixerGroup = group ? group : mgSFX;
  s.priority = priority;
  s.PlayOneShot(clip);
  // Marked as taken only after the sound has started, so the early returns above never use up a
  // source.
  source->available = false;
  return source;
}

VostamarAudioManager::OneshotSource* VostamarAudioManager::PlaySoundAsOneShot(
    const AudioSet::ClipArray* clips, float volume, float pitch,
    const std::shared_ptr<eng::AudioMixerGroup>& group, int priority, bool worldspace,
    const glm::vec3& position) {
  if (!clips || clips->empty()) return nullptr;
  return PlaySoundAsOneShot(clips->GetRandomClip(), volume, pitch, group, priority, worldspace,
                            position);
}

void VostamarAudioManager::StartPaymentBackground() {
  // A new payment ends the one before it, even if the missing clip check below then prevents a new
  // background.
  StopPaymentBackground();
  eng::AudioSource* s = paymentBackgroundSource.aSource.get();
  if (!s || !audioContent || !audioContent->payBackground) return;
  // Looped while held: the pitch ramp needs a sound under it for the whole payment however long
  // the clip is.
  s->clip = audioContent->payBackground;
  s->loop = true;
  s->volume = kBackgroundVolume;
  s->pitch = kBackgroundStartPitch;
  s->outputAudioMixerGroup = mgSFX;
  s->priority = kDefaultPriority;
  s->spatialBlend = 0;
  s->Play();
  paymentBackgroundSource.available = false;
  // This pointer marks the background as running: Update raises the pitch only while it is set,
  // and the clock restarts with it.
  coinslotFillBackground = &paymentBackgroundSource;
  coinslotFillBackgroundClock = 0;
}

void VostamarAudioManager::StopPaymentBackground() {
  // Does nothing when idle, so the last coin, a cancel and an outside stop may arrive in any order
  // or more than once.
  if (!coinslotFillBackground) return;
  coinslotFillBackground->available = true;
  if (eng::AudioSource* s = coinslotFillBackground->aSource.get()) s->Stop();
  coinslotFillBackground = nullptr;
  coinslotFillBackgroundClock = 0;
}

void VostamarAudioManager::ProcessOneShotEvent(AudioOneShot oneshot, const glm::vec3& position) {
  const int value = static_cast<int>(oneshot);
  // Comes before the table lookup, since content or a cast could supply a value with no row.
  if (value < 0 || value >= kAudioOneShotCount) return;
  // A build is counted by the civilisation ambience whether or not its sound plays.
  if (oneshot == Shot::BuildingBuild) onBuildingBuild.Invoke();
  // Muting also skips the switch at the end, so a muted event neither starts nor stops the payment
  // background. MakeSureCoinFillSoundIsNotPlayingAnymore stops it regardless.
  if (muted || !alive()) return;

  const EventRow& row = EventTable()[value];
  if (oneshot == Shot::CoinslotInteractionStart) coinslotFillPitch = 1;
  float pitch =
      row.pitchMin == row.pitchMax ? row.pitchMin : AudioRandomRange(row.pitchMin, row.pitchMax);
  // The tick ignores its row's pitch. After an interaction start resets it to 1, successive coins
  // play at 1, 1.025, 1.05 and so on with the default increase.
  if (oneshot == Shot::CoinslotFill) pitch = coinslotFillPitch;

  // An empty row or missing sound set skips only the playing. Control still reaches the switch,
  // which is how CoinFillCancel, having no clip, ends the background.
  if (audioContent && (row.clip || row.set)) {
    if (row.clip)
      PlaySoundAsOneShot((*audioContent).*row.clip, row.volume, pitch, mgSFX, row.priority,
                         row.worldspace, position);
    else
      PlaySoundAsOneShot(&((*audioContent).*row.set), row.volume, pitch, mgSFX, row.priority,
                         row.worldspace, position);
  }

  switch (oneshot) {
    case Shot::CoinslotFill:
      // Raised after the tick has played, so the first coin sounds at the unraised pitch.
      coinslotFillPitch += coinslotFillPitchIncrease;  // no upper bound
      break;
    case Shot::CoinslotInteractionStart:
      StartPaymentBackground();
      break;
    case Shot::LastCoinslotFill:
    case Shot::CoinFillCancel:
      StopPaymentBackground();
      break;
    default:
      break;
  }
}

void VostamarAudioManager::Oneshot(AudioOneShot oneshot) {
  if (!instance) {
    eng::Log::Error("No Audio Manager");
    return;
  }
  instance->ProcessOneShotEvent(oneshot, glm::vec3(0));
}

void VostamarAudioManager::WorldSpaceOneShot(AudioOneShot oneshot, const glm::vec3& position) {
  if (!instance) {
    eng::Log::Error("No Audio Manager");
    return;
  }
  instance->ProcessOneShotEvent(oneshot, position);
}

// The pointer is borrowed: the manager's `audioContent` holds the set, so callers should copy what
// they need, as UnitAudio does, and not store it.
const AudioSet* VostamarAudioManager::Sounds() {
  const VostamarAudioManager* m = instance.get();
  return m ? m->audioContent.get() : nullptr;
}

void VostamarAudioManager::Mute() {
  // Only events passing through ProcessOneShotEvent are held back. Sounds already playing go on,
  // and so do direct calls to PlaySoundAsOneShot.
  if (instance) instance->muted = true;
}

void VostamarAudioManager::Unmute() {
  if (instance) instance->muted = false;
}

void VostamarAudioManager::SetCoinDisplayFillTime(float time) {
  // Takes effect on a running payment too: one second in, changing the time from 1 to 2 drops
  // `rise` from 1 to 0.5 at the next update. Without a manager the value is lost.
  if (instance) instance->coinslotTotalFillTime = time;
}

}  // namespace vostamar
