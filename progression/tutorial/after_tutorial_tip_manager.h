#pragma once
// The contextual tips of ordinary levels: every 1.5 s of unscaled time (the first check 3 s after
// the level starts) a check picks the first tip that applies to the match, shows it in the tip
// panel and runs it as a timed sequence until the player has done what it suggests, the time of
// day has changed or the hero is frozen. A done tip's key is stored in the profile's list of
// shown tips (written at every dusk), so no tip shows twice; with more than 13 keys stored the
// manager switches itself off.
//
// No check starts while the hero is frozen (a menu is open), so a tip is never shown and stored
// unseen behind a menu. A level loaded without the level catalogue keeps its own list for the
// match.
#include <optional>
#include <string>
#include <vector>

#include "core/day_night_cycle.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/object.h"

namespace vostamar {

class CommandUnits;
class EnemySpawner;
class LevelProgressManager;
class PlayerInteraction;
class TaggedObject;
class TagManager;
class TipManager;

class AfterTutorialTipManager : public eng::Behaviour, public DayNightCycle::IDaytimeSensitive {
 public:
  /// How a shown tip runs and when its key is stored.
  enum class Sequence {
    Build,          ///< Until a building is added, night falls or the hero freezes; always stored.
    HotkeyDay,      ///< Until the action is held (stored), night falls or the hero freezes.
    HotkeyNight,    ///< Until the action is held (stored), day comes or the hero freezes.
    BuildOptions,   ///< "Preview Build Options" by day; "prev".
    SmartCommand,   ///< "Smart Command Units" by day with 8 followers; "smrtc".
    HoldPosition,   ///< By day with followers, until a unit holds its position; "holdp".
  };
  /// The tip a check picked.
  struct Tip {
    std::string key;
    Sequence sequence = Sequence::Build;
    std::string header;  ///< Text keys.
    std::string body;
    std::string action;  ///< The input action a hotkey tip waits for.
  };

  static constexpr int kMaxStoredKeysBeforeStop = 13;  ///< More keys stored: no more tips.
  static constexpr float kLockTargetHp = 175;          ///< Strongest enemy for the lock tip.
  static constexpr int kSelectionTipUnits = 16;
  static constexpr int kFollowersForCommandTips = 3;
  static constexpr int kFollowersForSmartCommand = 8;

  static eng::Ref<AfterTutorialTipManager> instance;
  float updateRate = 1.5f;   ///< Seconds of unscaled time between checks.
  float nextUpdateIn = 3;    ///< Seconds until the next check.
  eng::CoroutineHandle runningTip;  ///< The tip sequence running.
  eng::Ref<TagManager> tagManager;  ///< The level's references, taken when it starts.
  eng::Ref<PlayerInteraction> playerInteraction;
  eng::Ref<DayNightCycle> dayNightCycle;
  eng::Ref<EnemySpawner> enemySpawner;
  eng::Ref<TipManager> tipManager;
  eng::Ref<CommandUnits> command;
  bool inProgress = false;  ///< A check or a tip sequence is running.
  bool dontShowAnotherStartupTip = false;
  bool dontShowAnotherUnitHotkeyTip = false;
  std::vector<TaggedObject*> enemies;  ///< Scratch of the enemy search.

  /// The keys of the tips already done: the profile's list (LevelProgressManager's own), or the
  /// match's list when the level runs without the catalogue.
  std::vector<std::string>& tipsShown();
  bool IsStored(const std::string& key);
  /// Appends a key not yet stored.
  void Store(const std::string& key);
  /// Picks the first tip that applies now, setting the once-per-match flags on the way; none
  /// when no tip applies (or the manager has switched itself off).
  std::optional<Tip> ChooseTip();
  /// Shows a tip and starts its sequence.
  void RunTip(const Tip& tip);

  /// Marks a tip as done so that it never shows; nothing without a tip manager.
  static void AddPostTutorialTipAsComplete(const std::string& tipKey);

  static void Describe(eng::Fields<AfterTutorialTipManager>& f);
  const char* typeName() const override { return "AfterTutorialTipManager"; }
  void Awake() override { instance = this; }
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // Day/night listener: the profile is written at every dusk.
  void OnDuskEarly() override {}
  void OnDusk() override;
  void OnDawn_AfterSunrise() override {}
  void OnDawn_BeforeSunrise() override {}

 private:
  bool IsDay() const;
  bool HeroFrozen() const;
  bool Held(const char* action) const;
  int Wavenumber() const;
  int CountTag(int tag) const;
  int Followers() const;
  std::optional<Tip> ChooseStartupTip();
  std::optional<Tip> ChooseUnitSelectionTip();
  std::optional<Tip> ChooseCommandTip();
  bool NextWaveHasSpecialEnemies();
  float StrongestEnemyMaxHp();
  void Register(bool on);
  void EndTip();

  eng::Coroutine DisplayUntilBuild(Tip tip);
  eng::Coroutine DisplayUntilHotkey(Tip tip, bool byDay);
  eng::Coroutine DisplaySmartCommandTip(Tip tip);
  eng::Coroutine DisplayRangedHoldPositionTip(Tip tip);

  eng::Ref<LevelProgressManager> levels_;
  std::vector<std::string> ownTips_;  // the match's list without the catalogue
  bool started_ = false;
  bool registered_ = false;
};

}  // namespace vostamar
