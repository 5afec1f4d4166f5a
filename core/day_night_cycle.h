#pragma once
// The clock of a match: days for building, nights for the waves, and the listeners that hear
// dusk and dawn in a fixed order.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
}  // namespace eng

namespace vostamar {

class DayNightCycle : public eng::Behaviour {
 public:
  enum class Timestate { Day = 0, Night = 1 };

  /// Listener of dusk and dawn. Implementors must be engine objects (components), so that a
  /// destroyed listener is noticed and dropped instead of called.
  class IDaytimeSensitive {
   public:
    virtual ~IDaytimeSensitive() = default;
    virtual void OnDuskEarly() = 0;
    virtual void OnDusk() = 0;
    virtual void OnDawn_AfterSunrise() = 0;
    virtual void OnDawn_BeforeSunrise() = 0;
  };

  static eng::Ref<DayNightCycle> instance;
  /// Called whenever a cycle becomes `instance`, for listeners that wait for one.
  static std::function<void()> InstanceCreated;

  float sunriseTime = 2.5f;  ///< Wait between the two dawn calls, scaled seconds. Default 2.5.
  Timestate currentTimestate = Timestate::Day;  ///< Time of day. Default Day.
  float currentNightLength = 0;                 ///< Scaled seconds since the current night began.
  bool afterSunrise = true;          ///< The last dawn has finished its after-sunrise step.
  bool automatedDaytime = false;     ///< Days end by themselves. Default false.
  float autoDayCycleLength = 0;      ///< Length of an automatic day, scaled seconds. Default 0.
  float remainingAutoDayTime = 0;    ///< Time left of the current automatic day, seconds.
  bool automatedNighttime = false;   ///< Nights end by themselves. Default false.
  float autoNightCycleLength = 0;    ///< Length of an automatic night, scaled seconds. Default 0.
  float remainingAutoNightTime = 0;  ///< Time left of the current automatic night, seconds.
  eng::Event<> OnTimeChange;         ///< Raised when night begins and when a day has fully dawned.
  bool currentlySwitchingToDay = false;  ///< A switch to day is in progress.

  static void Describe(eng::Fields<DayNightCycle>& f);

  Timestate CurrentTimestate() const { return currentTimestate; }
  float CurrentNightLength() const { return currentNightLength; }
  bool AfterSunrise() const { return afterSunrise; }
  bool AutomatedDaytime() const { return automatedDaytime; }
  float RemainingAutoDayTime() const { return remainingAutoDayTime; }
  bool AutomatedNighttime() const { return automatedNighttime; }
  float RemainingAutoNightTime() const { return remainingAutoNightTime; }
  /// Coins still to come from the buildings: spawner coins left plus harvestable income.
  int CoinCountToBeHarvested() const;

  /// Appends the listener (no duplicate check). A listener that is not an engine object is
  /// refused with an error, because its death could not be noticed.
  void RegisterDaytimeSensitiveObject(IDaytimeSensitive* obj);
  /// Removes the first registration of `obj`; safe while a walk is running.
  void UnregisterDaytimeSensitiveObject(IDaytimeSensitive* obj);
  int RegisteredListenerCount() const;

  void SwitchToNight();
  void SwithToDay();
  void ToggleDaytime();
  void SetToAutoDayLength(float cycleLength);
  void SetToAutoNightLength(float cycleLength);

  void Awake() override;
  void Update() override;

  const char* typeName() const override { return "DayNightCycle"; }

 private:
  struct Listener {
    IDaytimeSensitive* target = nullptr;
    eng::Ref<eng::Object> owner;
    bool registered = true;
  };
  using Call = void (IDaytimeSensitive::*)();

  void WalkListeners(Call call, const char* callName);
  void DuskCall();
  void DawnCallBeforeSunrise();
  void DawnCallAfterSunrise();
  eng::Coroutine SwitchToDaySequence();
  void StartSwitchToDay();

  // Reaches into the rest of the level (spawner, tags, hit points, economy, audio).
  bool NightFightingIsOver() const;
  bool CastleCenterRegistered() const;
  bool LastWaveHasPassed() const;
  void CancelWaitingUpgradeChoice();
  void DropDawnInvulnerability();
  void ReviveKnockedOutDefenders();
  void AppendNetworthToLevelRecord();
  int HeroNetworth() const;
  void SendFreeCoinsToHero();
  /// The night-survived sound before sunrise, the repair sound after it.
  void PlayDawnSound(bool beforeSunrise);

  std::vector<std::shared_ptr<Listener>> listeners_;
};

/// Switches the level's cycle to timed days (and optionally nights) once the level is up.
class AutoDayNight : public eng::Behaviour {
 public:
  bool autoDayLength = true;     ///< Days end by themselves. Default true.
  float dayLength = 15;          ///< Length of an automatic day, scaled seconds. Default 15.
  bool autoNightLength = false;  ///< Nights end by themselves. Default false.
  float nightLength = 15;        ///< Length of an automatic night, scaled seconds. Default 15.
  /// Countdown display created under the night-score display; may be none.
  eng::Template countdownTemplate;

  static void Describe(eng::Fields<AutoDayNight>& f);
  void Start() override;
  const char* typeName() const override { return "AutoDayNight"; }

 private:
  eng::Coroutine ApplyAfterLevelIsUp();
};

/// Clears the field at dawn so that no enemy outlives the night.
class AutoKillAllEnemiesBeforeSunrise : public eng::Behaviour,
                                        public DayNightCycle::IDaytimeSensitive {
 public:
  static void Describe(eng::Fields<AutoKillAllEnemiesBeforeSunrise>& f);
  void Start() override;
  void OnDuskEarly() override {}
  void OnDusk() override {}
  void OnDawn_AfterSunrise() override {}
  void OnDawn_BeforeSunrise() override;
  const char* typeName() const override { return "AutoKillAllEnemiesBeforeSunrise"; }
};

/// Shows `target` only by day or only by night.
class DaytimeSensitiveActivation : public eng::Behaviour, public DayNightCycle::IDaytimeSensitive {
 public:
  DayNightCycle::Timestate activeTime = DayNightCycle::Timestate::Day;  ///< When it shows.
  eng::Ref<eng::GameObject> target;  ///< The object shown and hidden; none does nothing.

  static void Describe(eng::Fields<DaytimeSensitiveActivation>& f);
  void Start() override;
  void OnDuskEarly() override {}
  void OnDusk() override;
  void OnDawn_AfterSunrise() override;
  void OnDawn_BeforeSunrise() override {}
  const char* typeName() const override { return "DaytimeSensitiveActivation"; }

 private:
  void Show(bool visible);
};

}  // namespace vostamar
