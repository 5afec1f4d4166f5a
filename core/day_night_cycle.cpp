/*
 * Holds the level's day or night state and tells registered listeners when it changes. Update
 * watches for the end of the fighting and for the optional timers, then calls SwitchToNight or
 * starts SwitchToDaySequence. Dusk happens at once, while that sequence splits dawn into a call
 * before sunrise and one after it, sunriseTime seconds apart. The companions at the end find the
 * cycle through its static instance, so it must be awake before they look for it.
 */
#include "core/day_night_cycle.h"

#include <exception>
#include <string>

#include "combat/hp.h"
#include "core/levels/level_data.h"
#include "core/levels/level_progress_manager.h"
#include "core/local_gamestate.h"
#include "core/tag_manager.h"
#include "core/tagged_object.h"
#include "economy/building_interactor.h"
#include "economy/choice_manager.h"
#include "economy/coin.h"
#include "economy/coin_spawner.h"
#include "economy/player_interaction.h"
#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "menus/hud/nightscore_ui.h"
#include "presentation/audio/vostamar_audio_manager.h"
#include "ui/ui_frame_manager.h"
#include "waves/enemy_spawner.h"

namespace vostamar {

eng::Ref<DayNightCycle> DayNightCycle::instance;
std::function<void()> DayNightCycle::InstanceCreated;

void DayNightCycle::Describe(eng::Fields<DayNightCycle>& f) {
  f.Field("sunriseTime", &DayNightCycle::sunriseTime);
  f.Field("currentTimestate", &DayNightCycle::currentTimestate);
  f.Field("automatedDaytime", &DayNightCycle::automatedDaytime);
  f.Field("autoDayCycleLength", &DayNightCycle::autoDayCycleLength);
  f.Field("automatedNighttime", &DayNightCycle::automatedNighttime);
  f.Field("autoNightCycleLength", &DayNightCycle::autoNightCycleLength);
  f.Field("OnTimeChange", &DayNightCycle::OnTimeChange);
  f.Method("SwitchToNight", &DayNightCycle::SwitchToNight);
  f.Method("SwithToDay", &DayNightCycle::SwithToDay);
  f.Method("ToggleDaytime", &DayNightCycle::ToggleDaytime);
  f.Method("SetToAutoDayLength", &DayNightCycle::SetToAutoDayLength);
  f.Method("SetToAutoNightLength", &DayNightCycle::SetToAutoNightLength);
}

void AutoDayNight::Describe(eng::Fields<AutoDayNight>& f) {
  f.Field("autoDayLength", &AutoDayNight::autoDayLength);
  f.Field("dayLength", &AutoDayNight::dayLength);
  f.Field("autoNightLength", &AutoDayNight::autoNightLength);
  f.Field("nightLength", &AutoDayNight::nightLength);
  f.Field("countdownTemplate", &AutoDayNight::countdownTemplate);
}

void AutoKillAllEnemiesBeforeSunrise::Describe(eng::Fields<AutoKillAllEnemiesBeforeSunrise>&) {}

void DaytimeSensitiveActivation::Describe(eng::Fields<DaytimeSensitiveActivation>& f) {
  f.Field("activeTime", &DaytimeSensitiveActivation::activeTime);
  f.Field("target", &DaytimeSensitiveActivation::target);
}

void DayNightCycle::Awake() {
  // A second cycle removes only its own component and never announces itself; an instance that is
  // no longer alive is replaced.
  if (instance && instance != this && instance->alive()) {
    eng::Destroy(this);
    return;
  }
  instance = this;
  // Runs after instance is set, so the callback can already use it.
  if (InstanceCreated) InstanceCreated();
}

// ---- Listeners ---------------------------------------------------------------------------

void DayNightCycle::RegisterDaytimeSensitiveObject(IDaytimeSensitive* obj) {
  if (!obj) return;
  // The interface alone cannot tell whether its object still exists, so each entry also keeps the
  // eng::Object behind it; a listener that is none is refused.
  auto* owner = dynamic_cast<eng::Object*>(obj);
  if (!owner) {
    eng::Log::Error("A day/night listener must be a scene component; registration refused.", this);
    return;
  }
  // Entries are shared between the list and the snapshots of running walks, so clearing the
  // registered flag reaches both. Registering an object twice makes two entries and two calls, and
  // unregistering removes one of them.
  auto entry = std::make_shared<Listener>();
  entry->target = obj;
  entry->owner = owner;
  listeners_.push_back(std::move(entry));
}

void DayNightCycle::UnregisterDaytimeSensitiveObject(IDaytimeSensitive* obj) {
  for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
    // Dead entries are skipped: a new listener may live at a destroyed one's address.
    if ((*it)->registered && (*it)->target == obj && (*it)->owner) {
      // Flagged first: a walk that holds this entry in its snapshot must not call it again.
      (*it)->registered = false;
      listeners_.erase(it);
      return;
    }
  }
}

int DayNightCycle::RegisteredListenerCount() const {
  int n = 0;
  for (auto& l : listeners_) n += (l->registered && l->owner) ? 1 : 0;
  return n;
}

void DayNightCycle::WalkListeners(Call call, const char* callName) {
  // The walk runs over a snapshot so that listeners may register or unregister themselves or
  // others while it runs: a new one first hears the next call, a removed one is not called again
  // and nothing is skipped or called twice.
  const std::vector<std::shared_ptr<Listener>> snapshot = listeners_;
  // Goes backwards, so the latest registered listener is called first. The test reads i before the
  // decrement, which lets the unsigned index visit 2, 1, 0 for three entries and stop without
  // wrapping.
  for (size_t i = snapshot.size(); i-- > 0;) {
    Listener& l = *snapshot[i];
    if (!l.registered) continue;
    eng::Object* owner = l.owner.get();
    if (!owner) continue;  // destroyed: pruned below
    // An exception is logged and swallowed for each listener, so one that fails does not keep the
    // rest from hearing the call.
    try {
      (l.target->*call)();
    } catch (const std::exception& e) {
      eng::Log::Error(
          std::string("Exception in ") + callName + " of " + owner->name() + ": " + e.what(),
          owner);
    } catch (...) {
      eng::Log::Error(std::string("Exception in ") + callName + " of " + owner->name() + ".",
                      owner);
    }
  }
  // Destroyed listeners leave the list here as well, so the list does not grow with the dead.
  std::erase_if(listeners_, [](const std::shared_ptr<Listener>& l) {
    if (l->owner) return false;
    l->registered = false;
    return true;
  });
}

// ---- Frame -------------------------------------------------------------------------------

void DayNightCycle::Update() {
  // Outside a match neither the night's length nor the automatic timers advance.
  if (!LocalGamestate::InMatch()) return;
  const float dt = eng::Time::deltaTime();

  if (currentTimestate == Timestate::Night) {
    currentNightLength += dt;
    if (NightFightingIsOver() && gameObject().activeInHierarchy()) StartSwitchToDay();
  }

  // The day timer stands still until an object tagged as castle centre is registered.
  if (CastleCenterRegistered() && automatedDaytime && currentTimestate == Timestate::Day) {
    remainingAutoDayTime -= dt;
    if (remainingAutoDayTime <= 0) {
      remainingAutoDayTime = 0;
      // A choice still open is cancelled before the dusk calls go out, so the night does not begin
      // behind its frame.
      CancelWaitingUpgradeChoice();
      SwitchToNight();
    }
  }

  if (automatedNighttime && currentTimestate == Timestate::Night) {
    remainingAutoNightTime -= dt;
    if (remainingAutoNightTime <= 0) {
      remainingAutoNightTime = 0;
      StartSwitchToDay();
    }
  }
}

// ---- Dusk and dawn -----------------------------------------------------------------------

void DayNightCycle::SwitchToNight() {
  // A repeated request is ignored, so listeners do not hear dusk twice for one night.
  if (currentTimestate == Timestate::Night) return;
  currentTimestate = Timestate::Night;
  // The event fires ahead of the dusk listeners here, but after the dawn listeners in
  // SwitchToDaySequence and after either set in ToggleDaytime.
  OnTimeChange.Invoke();
  DuskCall();
}

void DayNightCycle::SwithToDay() {
  if (currentTimestate == Timestate::Night) StartSwitchToDay();
}

// Flips the state on the spot: both dawn calls run back to back, without the sunrise wait or the
// victory check of SwitchToDaySequence.
void DayNightCycle::ToggleDaytime() {
  if (currentTimestate == Timestate::Night) {
    currentTimestate = Timestate::Day;
    DawnCallBeforeSunrise();
    DawnCallAfterSunrise();
  } else {
    currentTimestate = Timestate::Night;
    DuskCall();
  }
  OnTimeChange.Invoke();
}

void DayNightCycle::SetToAutoDayLength(float cycleLength) {
  autoDayCycleLength = cycleLength;
  // Sets the running countdown as well as the stored length, so the new length applies to the
  // current day; each later dawn refills it from autoDayCycleLength.
  remainingAutoDayTime = cycleLength;
  automatedDaytime = true;
}

void DayNightCycle::SetToAutoNightLength(float cycleLength) {
  autoNightCycleLength = cycleLength;
  // Takes effect on the current night too; DuskCall refills the countdown for later ones.
  remainingAutoNightTime = cycleLength;
  automatedNighttime = true;
}

void DayNightCycle::DuskCall() {
  eng::Log::Info("Dusk: the night begins.", this);
  afterSunrise = false;
  currentNightLength = 0;
  remainingAutoNightTime = autoNightCycleLength;
  // Player units lose their invulnerability before a listener hears of the night.
  DropDawnInvulnerability();
  // These are two complete walks, so each OnDuskEarly has run before the first OnDusk. A listener
  // registered during the first walk still hears the second.
  WalkListeners(&IDaytimeSensitive::OnDuskEarly, "OnDuskEarly");
  WalkListeners(&IDaytimeSensitive::OnDusk, "OnDusk");
}

void DayNightCycle::StartSwitchToDay() {
  // The guard is checked here as well as in the sequence: starting a sequence that stops at once
  // would still cost a routine per frame.
  if (currentlySwitchingToDay) return;
  StartCoroutine(SwitchToDaySequence());
}

eng::Coroutine DayNightCycle::SwitchToDaySequence() {
  if (currentlySwitchingToDay) co_return;
  // Stays set across the sunrise wait, so further requests are turned away until the sequence has
  // finished.
  currentlySwitchingToDay = true;
  if (currentTimestate == Timestate::Day) {
    currentlySwitchingToDay = false;
    co_return;
  }
  // The state turns to Day before the wait. Update therefore stops counting the night and already
  // runs the day timer during sunrise: a 60 second day with a 2 second sunrise leaves about 58
  // seconds afterwards.
  currentTimestate = Timestate::Day;
  DawnCallBeforeSunrise();
  co_await eng::WaitForSeconds(sunriseTime);
  DawnCallAfterSunrise();
  OnTimeChange.Invoke();
  // Victory is checked only after the second dawn call, so revival, the net worth entry and the
  // coins are dealt with before the match state changes.
  if (LastWaveHasPassed() && LocalGamestate::instance) {
    LocalGamestate::instance->SetState(LocalGamestate::State::AfterMatchVictory);
  }
  currentlySwitchingToDay = false;
}

void DayNightCycle::DawnCallBeforeSunrise() {
  eng::Log::Info("Dawn: the night is over.", this);
  // Tells the two parts of the day apart: the state is already Day, but the flag stays false until
  // the sunrise wait is over.
  afterSunrise = false;
  remainingAutoDayTime = autoDayCycleLength;
  WalkListeners(&IDaytimeSensitive::OnDawn_BeforeSunrise, "OnDawn_BeforeSunrise");
  PlayDawnSound(true);
}

void DayNightCycle::DawnCallAfterSunrise() {
  afterSunrise = true;
  // Defenders are revived before the walk, so listeners to the second dawn call run after the
  // revival.
  ReviveKnockedOutDefenders();
  WalkListeners(&IDaytimeSensitive::OnDawn_AfterSunrise, "OnDawn_AfterSunrise");
  PlayDawnSound(false);
  // The net worth is recorded before the free coins are sent off, so they are counted while still
  // lying in the level.
  AppendNetworthToLevelRecord();
  SendFreeCoinsToHero();
}

// ---- The rest of the level ---------------------------------------------------------------

int DayNightCycle::CoinCountToBeHarvested() const {
  // Adds the coins the spawners still have to release to the income of the buildings that can be
  // harvested now.
  int count = CoinSpawner::AllCoinsLeftToBeSpawned();
  if (const TagManager* tags = TagManager::instance.get()) {
    for (const eng::Ref<BuildingInteractor>& ref : tags->playerBuildingInteractors)
      if (const BuildingInteractor* b = ref.get(); b && b->canBeHarvested()) count += b->GoldIncome();
  }
  return count;
}

bool DayNightCycle::NightFightingIsOver() const {
  const EnemySpawner* spawner = EnemySpawner::instance.get();
  // Checking spawningInProgress keeps an empty map from ending the night while a wave is still
  // being released. Without a tag manager or spawner the fighting never counts as over, and the
  // night ends only by its timer or an outside call.
  return TagManager::instance.get() && spawner && !spawner->spawningInProgress &&
         spawner->numberOfEnemiesOnTheMap <= 0;
}

bool DayNightCycle::CastleCenterRegistered() const {
  const TagManager* tags = TagManager::instance.get();
  return tags && tags->CountObjectsWithTag(ETag::CastleCenter) > 0;
}

bool DayNightCycle::LastWaveHasPassed() const {
  const EnemySpawner* spawner = EnemySpawner::instance.get();
  // With 10 waves this holds from wavenumber 9 on; without a spawner no wave counts as the last.
  return spawner && spawner->wavenumber >= spawner->WaveCount() - 1;
}
void DayNightCycle::CancelWaitingUpgradeChoice() {
  // Only an open choice can be waiting for the player: the manager also reports "waiting"
  // before the level's first choice, when there is nothing to cancel or close.
  ChoiceManager* choices = ChoiceManager::instance.get();
  if (!choices || !choices->ChoiceRunning() || !choices->ChoiceWaiting()) return;
  choices->CancelChoice();
  if (UIFrameManager::instance) UIFrameManager::instance->CloseAllFrames();
}
void DayNightCycle::DropDawnInvulnerability() {
  const ETag mustHave[] = {ETag::PlayerOwned};
  // Units with this tag are left out and keep whatever invulnerability they have.
  const ETag mayNotHave[] = {ETag::AUTO_NoReviveNextMorning};
  Hp::SetAllUnitsWithTagInvulnerable(mustHave, mayNotHave, false);
}
void DayNightCycle::ReviveKnockedOutDefenders() {
  Hp::ReviveAllKnockedOutPlayerUnitsAndBuildings();
}
void DayNightCycle::AppendNetworthToLevelRecord() {
  // Scenes that are not levels (names starting with "_") have no record to append to.
  LevelProgressManager* levels = LevelProgressManager::instance();
  std::shared_ptr<LevelData> record = levels ? levels->GetLevelDataForActiveScene() : nullptr;
  if (!record) return;
  const TagManager* tags = TagManager::instance.get();
  const int freeCoins = tags ? static_cast<int>(tags->freeCoins.size()) : 0;
  // Each free coin counts as one: a hero worth 40 with 5 coins lying about and 12 to harvest adds
  // an entry of 57.
  record->dayToDayNetworth.push_back(HeroNetworth() + freeCoins + CoinCountToBeHarvested());
}
void DayNightCycle::SendFreeCoinsToHero() {
  TagManager* tags = TagManager::instance.get();
  if (!tags) return;
  const auto& heroes = tags->FindAllTaggedObjectsWithTagDirect_UseWithCare(ETag::Player);
  // The coins go to the first object tagged as player; without one they stay where they are.
  if (heroes.empty() || !heroes.front()) return;
  PlayerInteraction* hero = heroes.front()->GetComponent<PlayerInteraction>();
  if (!hero) return;
  for (const eng::Ref<Coin>& ref : tags->freeCoins) {
    if (Coin* coin = ref.get(); coin && coin->IsFree()) coin->SetTarget(hero);
  }
}
void DayNightCycle::PlayDawnSound(bool beforeSunrise) {
  VostamarAudioManager::Oneshot(beforeSunrise ? VostamarAudioManager::AudioOneShot::NightSurvived
                                              : VostamarAudioManager::AudioOneShot::BuildingRepair);
}
int DayNightCycle::HeroNetworth() const {
  return PlayerInteraction::instance ? PlayerInteraction::instance->networth : 0;
}

// ---- Small companions --------------------------------------------------------------------

void AutoDayNight::Start() { StartCoroutine(ApplyAfterLevelIsUp()); }

eng::Coroutine AutoDayNight::ApplyAfterLevelIsUp() {
  // Two frames let the cycle and the HUD of a freshly loaded level wake first.
  co_await eng::NextFrame{};
  co_await eng::NextFrame{};
  DayNightCycle* cycle = DayNightCycle::instance.get();
  if (!cycle) co_return;
  // Each length has its own switch, so a level can time its days and still let the nights end with
  // the fighting.
  if (autoDayLength) cycle->SetToAutoDayLength(dayLength);
  if (autoNightLength) cycle->SetToAutoNightLength(nightLength);
  if (countdownTemplate && NightscoreUI::instance) {
    eng::Instantiate(countdownTemplate, &NightscoreUI::instance->transform());
  }
}

void AutoKillAllEnemiesBeforeSunrise::Start() {
  if (DayNightCycle::instance) DayNightCycle::instance->RegisterDaytimeSensitiveObject(this);
}

// Enemies left over when a timer ends the night die here, ahead of the sunrise wait and the
// revival of the defenders.
void AutoKillAllEnemiesBeforeSunrise::OnDawn_BeforeSunrise() { Hp::KillAllEnemyUnits(); }

void DaytimeSensitiveActivation::Start() {
  DayNightCycle* cycle = DayNightCycle::instance.get();
  if (!cycle) return;
  cycle->RegisterDaytimeSensitiveObject(this);
  // Applied at once, because the listener calls come only when the time changes. Without a cycle
  // the target keeps its authored state.
  Show(activeTime == cycle->currentTimestate);
}

void DaytimeSensitiveActivation::OnDusk() { Show(activeTime == DayNightCycle::Timestate::Night); }

// Only the second dawn call switches the target, so night objects stay visible through the sunrise
// and day objects appear after it.
void DaytimeSensitiveActivation::OnDawn_AfterSunrise() {
  Show(activeTime == DayNightCycle::Timestate::Day);
}

void DaytimeSensitiveActivation::Show(bool visible) {
  if (eng::GameObject* t = target.get()) t->SetActive(visible);
}

}  // namespace vostamar
