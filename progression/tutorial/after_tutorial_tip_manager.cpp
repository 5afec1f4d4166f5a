/*
 * Turns the state of the match into at most one running hint. Update counts down and asks
 * ChooseTip for a candidate, RunTip puts it on the panel and starts the matching coroutine, and
 * the coroutine stores the key if its condition is met and calls EndTip. The inProgress flag ties
 * these steps together: it holds Update back until EndTip or OnDisable clears it. Stored keys go
 * through tipsShown(), which changes from the match's own list to the profile's once Start has
 * found the level manager.
 */
#include "progression/tutorial/after_tutorial_tip_manager.h"

#include <algorithm>
#include <array>

#include "combat/command_units.h"
#include "combat/hp.h"
#include "combat/pathfind_movement_playerunit.h"
#include "core/castle_center.h"
#include "core/levels/level_progress_manager.h"
#include "core/local_gamestate.h"
#include "core/save_load/save_load_manager.h"
#include "core/tag_manager.h"
#include "core/tagged_object.h"
#include "economy/build_slot.h"
#include "economy/player_interaction.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "progression/tutorial/tip_manager.h"
#include "waves/enemy_spawner.h"

namespace vostamar {

eng::Ref<AfterTutorialTipManager> AfterTutorialTipManager::instance;

namespace {
using Tip = AfterTutorialTipManager::Tip;
using Sequence = AfterTutorialTipManager::Sequence;

// The header and action stay empty: the panel then shows the body alone, and DisplayUntilBuild
// reads no input.
Tip BuildTip(const char* key, const char* body) { return {key, Sequence::Build, "", body, ""}; }
Tip HotkeyDayTip(const char* key, const char* header, const char* body, const char* action) {
  return {key, Sequence::HotkeyDay, header, body, action};
}
bool Contains(const std::string& name, const char* part) {
  return name.find(part) != std::string::npos;
}
}  // namespace

void AfterTutorialTipManager::Describe(eng::Fields<AfterTutorialTipManager>& f) {
  f.Field("updateRate", &AfterTutorialTipManager::updateRate);
  f.Field("nextUpdateIn", &AfterTutorialTipManager::nextUpdateIn);
}

// The list is looked up on each call because levels_ is empty until Start. Don't keep the returned
// reference across Start, or keys would go to the wrong list.
std::vector<std::string>& AfterTutorialTipManager::tipsShown() {
  LevelProgressManager* levels = levels_.get();
  return levels ? levels->tipsShown : ownTips_;
}

bool AfterTutorialTipManager::IsStored(const std::string& key) {
  const std::vector<std::string>& keys = tipsShown();
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Adding no duplicates matters beyond tidiness: ChooseTip compares the size of this list with
// kMaxStoredKeysBeforeStop.
void AfterTutorialTipManager::Store(const std::string& key) {
  if (!IsStored(key)) tipsShown().push_back(key);
}

// May be called between Awake and Start. The key then waits in ownTips_ and Start moves it to the
// profile's list.
void AfterTutorialTipManager::AddPostTutorialTipAsComplete(const std::string& tipKey) {
  if (instance) instance->Store(tipKey);
}

void AfterTutorialTipManager::Start() {
  // Any of these may still be empty here. ChooseTip tries the tag manager, spawner and command
  // again, RunTip tries the panel again, and IsDay falls back to the cycle's own instance.
  tagManager = TagManager::instance.get();
  playerInteraction = PlayerInteraction::instance.get();
  dayNightCycle = DayNightCycle::instance.get();
  enemySpawner = EnemySpawner::instance.get();
  tipManager = TipManager::instance.get();
  command = CommandUnits::instance.get();
  if (TipManager* panel = tipManager.get()) panel->Clear();
  if (LevelProgressManager* levels = LevelProgressManager::instance()) {
    // Must be set before the loop. Without it Store would search ownTips_ itself, find each key
    // there and add nothing, and the clear below would lose them.
    levels_ = levels;
    for (const std::string& key : ownTips_) Store(key);  // marked done before the start
    ownTips_.clear();
  } else {
    eng::Log::Warning(
        "No LevelProgressManager: the tips done in this match are not kept in the profile.", this);
  }
  // OnEnable does nothing until this is set, so the first registration comes from Start and later
  // ones from enabling the component again.
  started_ = true;
  Register(true);
}

void AfterTutorialTipManager::OnEnable() {
  if (started_) Register(true);
}

// A tip cut off here is not stored, because its key is written only at the end of its sequence.
void AfterTutorialTipManager::OnDisable() {
  if (TipManager* panel = tipManager.get()) panel->Clear();
  Register(false);
  inProgress = false;  // the running sequence stops with the behaviour
  runningTip = {};
}

// registered_ makes repeated calls harmless: a second "on" adds no second listener. If there is no
// cycle yet the flag stays false, so the next enabling tries again.
void AfterTutorialTipManager::Register(bool on) {
  DayNightCycle* cycle = DayNightCycle::instance.get();
  if (on && !registered_ && cycle) {
    cycle->RegisterDaytimeSensitiveObject(this);
    registered_ = true;
  } else if (!on && registered_) {
    if (cycle) cycle->UnregisterDaytimeSensitiveObject(this);
    registered_ = false;
  }
}

void AfterTutorialTipManager::OnDusk() {
  if (SaveLoadManager* save = SaveLoadManager::instance()) save->SaveGame();
}

// ---- The level as the checks see it ------------------------------------------------------------

bool AfterTutorialTipManager::IsDay() const {
  // A level without a cycle counts as permanent day, which keeps the day tips available.
  const DayNightCycle* cycle = dayNightCycle ? dayNightCycle.get() : DayNightCycle::instance.get();
  return !cycle || cycle->currentTimestate == DayNightCycle::Timestate::Day;
}

bool AfterTutorialTipManager::HeroFrozen() const {
  return LocalGamestate::instance && LocalGamestate::instance->PlayerFrozen();
}

bool AfterTutorialTipManager::Held(const char* action) const {
  return eng::Input::player().GetButton(action);
}

// Without a spawner the result is -1, the same value ChooseTip tests for its startup tips.
int AfterTutorialTipManager::Wavenumber() const {
  return enemySpawner ? enemySpawner->wavenumber : -1;
}

// Gives 0 without a tag manager. ChooseTip then sees no castle and skips the finale, startup and
// zoom tips.
int AfterTutorialTipManager::CountTag(int tag) const {
  return tagManager ? tagManager->CountObjectsWithTag(static_cast<ETag>(tag)) : 0;
}

// Counts only references that still resolve, so the result can be smaller than the list while
// destroyed units remain in it.
int AfterTutorialTipManager::Followers() const {
  const CommandUnits* c = command.get();
  if (!c) return 0;
  return static_cast<int>(std::count_if(c->playerUnitsCommanding.begin(),
                                        c->playerUnitsCommanding.end(),
                                        [](const auto& unit) { return unit.get() != nullptr; }));
}

// Looks at maximum, not current, hit points, so a wounded enemy counts in full. Enemies with 60,
// 180 and 90 give 180, which reaches kLockTargetHp (175); no enemies give 0.
float AfterTutorialTipManager::StrongestEnemyMaxHp() {
  float strongest = 0;
  if (!tagManager) return strongest;
  enemies.clear();
  tagManager->FindAllTaggedObjectsWithTag(enemies, ETag::EnemyOwned);
  for (TaggedObject* enemy : enemies)
    if (Hp* hp = enemy ? enemy->Hp() : nullptr) strongest = std::max(strongest, hp->maxHp);
  // Leaves no raw enemy pointers behind between checks, when the objects may be destroyed.
  enemies.clear();
  return strongest;
}

bool AfterTutorialTipManager::NextWaveHasSpecialEnemies() {
  const EnemySpawner* spawner = enemySpawner.get();
  if (!spawner) return false;
  // By day the coming wave is one past the current number, at night it is the current one. With 10
  // waves, wavenumber 4 by day looks at index 5, while 9 gives 10, which is out of range and ends
  // the search.
  const int next = IsDay() ? spawner->wavenumber + 1 : spawner->wavenumber;
  if (next < 0 || next >= spawner->WaveCount()) return false;  // no next wave
  static constexpr std::array<ETag, 3> kSpecial{ETag::Flying, ETag::Boss, ETag::FastMoving};
  for (const Spawn& spawn : spawner->waves[static_cast<size_t>(next)].spawns)
    if (spawner->EnemyCarriesAnyTag(spawn, kSpecial)) return true;
  return false;
}

// ---- The check -----------------------------------------------------------------------------

void AfterTutorialTipManager::Update() {
  // Returning before the countdown stops the timer while a tip runs, so a full updateRate passes
  // between the end of one tip and the next check.
  if (inProgress) return;
  nextUpdateIn -= eng::Time::unscaledDeltaTime();
  if (nextUpdateIn > 0) return;
  // Set anew rather than added to, so the overshoot of a long frame is dropped. It also comes
  // before the frozen test: a check that meets a frozen hero is skipped and the next one waits a
  // full interval.
  nextUpdateIn = updateRate;
  if (HeroFrozen()) return;  // behind a menu a tip would be shown and stored unseen
  inProgress = true;
  if (std::optional<Tip> tip = ChooseTip())
    RunTip(*tip);
  else
    inProgress = false;
}

std::optional<Tip> AfterTutorialTipManager::ChooseTip() {
  // With 13 keys the check still goes on; the 14th switches the component off. The empty result
  // lets Update clear inProgress.
  if (static_cast<int>(tipsShown().size()) > kMaxStoredKeysBeforeStop) {
    SetEnabled(false);
    return std::nullopt;
  }
  if (!tagManager) tagManager = TagManager::instance.get();
  if (!enemySpawner) enemySpawner = EnemySpawner::instance.get();
  if (!command) command = CommandUnits::instance.get();
  // Night has a single tip and returns either way, so everything below may assume day. The order
  // of the tests from here on is the priority of the tips.
  if (!IsDay()) {
    if (!IsStored("locktrg") && StrongestEnemyMaxHp() >= kLockTargetHp)
      return Tip{"locktrg", Sequence::HotkeyNight, "NewTutorial/tipLockTargetA",
                 "NewTutorial/tipLockTargetB", "Lock Target"};
    return std::nullopt;
  }
  const bool castle = CountTag(static_cast<int>(ETag::CastleCenter)) > 0;
  const int wave = Wavenumber();
  if (!IsStored("finale") && castle && enemySpawner &&
      enemySpawner->WaveBeforeFinalWaveComingUp(wave))
    return BuildTip("finale", "NewTutorial/almostLastWave");
  if (!IsStored("edescri") && wave > 1 && NextWaveHasSpecialEnemies())
    return BuildTip("edescri", "NewTutorial/getEnemyInfo");
  if (!dontShowAnotherStartupTip && wave == -1 && castle) {
    // Set before the choice, so the slots are examined once per match even if no startup tip comes
    // of it.
    dontShowAnotherStartupTip = true;
    if (std::optional<Tip> tip = ChooseStartupTip()) return tip;
  }
  if (!IsStored("zoom") && wave == 0 && castle)
    return HotkeyDayTip("zoom", "Controls/Zoom", "NewTutorial/tipZoom", "Zoom");
  if (!dontShowAnotherUnitHotkeyTip && wave >= 0) {
    if (std::optional<Tip> tip = ChooseUnitSelectionTip()) {
      // Unlike the startup flag, this one is set only when a tip was found. Until the army is
      // large enough the selection tips are tried again at each check.
      dontShowAnotherUnitHotkeyTip = true;
      return tip;
    }
  }
  return ChooseCommandTip();
}

std::optional<Tip> AfterTutorialTipManager::ChooseStartupTip() {
  // The slot above the castle centre: the slots it activates are the first ones to build.
  BuildSlot* castleSlot = CastleCenter::castleBuilding.get();
  if (!castleSlot && CastleCenter::instance)
    castleSlot = CastleCenter::instance->GetComponentInParent<BuildSlot>();
  if (!castleSlot) return std::nullopt;
  bool house = false, mill = false, mine = false, tower = false, hut = false;
  for (const eng::Ref<BuildSlot>& ref : castleSlot->isActivatorOf) {
    const BuildSlot* slot = ref.get();
    // Slots that are gone, cannot be upgraded or have an activatorLevel above 0 do not count as a
    // choice the player has now.
    if (!slot || !slot->CanBeUpgraded() || slot->activatorLevel > 0) continue;
    const std::string& name = slot->gameObject().name();
    // The flags add up over all slots, and the match is a case-sensitive part of the object's
    // name. A slot named "House 1" and another named "Mine Shaft" together meet the condition for
    // "mines".
    house = house || Contains(name, "House");
    mill = mill || Contains(name, "Mill");
    mine = mine || Contains(name, "Mine Shaft");
    tower = tower || Contains(name, "Defense Tower");
    hut = hut || Contains(name, "Archer Hut") || Contains(name, "Swordsmen Hut");
  }
  // Needs none of the flags above, so it comes first until its key is stored. With one startup tip
  // per match, the others get their turn in later matches.
  if (!IsStored("prev"))
    return Tip{"prev", Sequence::BuildOptions, "NewTutorial/previewBuildOptionsA",
               "NewTutorial/previewBuildOptionsB", "Preview Build Options"};
  if (!IsStored("mines") && house && mine) return BuildTip("mines", "NewTutorial/goldMines");
  if (!IsStored("mills") && house && mill) return BuildTip("mills", "NewTutorial/mills");
  if (!IsStored("towrs") && tower && hut) return BuildTip("towrs", "NewTutorial/towers");
  if (!IsStored("alone")) return BuildTip("alone", "NewTutorial/defendAlone");
  return std::nullopt;
}

std::optional<Tip> AfterTutorialTipManager::ChooseUnitSelectionTip() {
  if (!tagManager) return std::nullopt;
  const int f = tagManager->CountObjectsWithTag(ETag::PlayerUnit);
  const int m = tagManager->CountAllTaggedObjectsWithTag(ETag::PlayerUnit, ETag::MeeleFighter,
                                                         ETag::PlayerHeroUnit);
  const int r = tagManager->CountAllTaggedObjectsWithTag(ETag::PlayerUnit, ETag::RangedFighter,
                                                         ETag::PlayerHeroUnit);
  const int h = tagManager->CountObjectsWithTag(ETag::PlayerHeroUnit);
  constexpr const char* kBody = "NewTutorial/selectArmyB";
  if (!IsStored("allarmy") && f >= kSelectionTipUnits)
    return HotkeyDayTip("allarmy", "NewTutorial/selectArmyA", kBody, "Select All Army");
  // The melee and ranged tips also ask for at least one unit of the other kind. With allarmy
  // stored, m = 18 and r = 0 gives neither, while m = 18 and r = 1 gives allmelee.
  if (!IsStored("allmelee") && m >= kSelectionTipUnits && r > 0)
    return HotkeyDayTip("allmelee", "NewTutorial/selectMelee", kBody, "Select All Melee");
  if (!IsStored("allranged") && m > 0 && r >= kSelectionTipUnits)
    return HotkeyDayTip("allranged", "NewTutorial/selectRanged", kBody, "Select All Ranged");
  if (!IsStored("allhero") && h > 0)
    return HotkeyDayTip("allhero", "NewTutorial/selectHeroes", kBody, "Select All Heroes");
  return std::nullopt;
}

std::optional<Tip> AfterTutorialTipManager::ChooseCommandTip() {
  const int followers = Followers();
  // Also guards the use of command below: Followers() returns 0 when it is empty, so passing this
  // test means it is set.
  if (followers < kFollowersForCommandTips) return std::nullopt;
  bool melee = false, ranged = false;
  for (const eng::Ref<PathfindMovementPlayerunit>& ref : command->playerUnitsCommanding) {
    const PathfindMovementPlayerunit* unit = ref.get();
    const TaggedObject* tags = unit ? unit->gameObject().GetComponent<TaggedObject>() : nullptr;
    if (!tags) continue;
    melee = melee || tags->Contains(ETag::MeeleFighter);
    ranged = ranged || tags->Contains(ETag::RangedFighter);
  }
  // Five archers alone lead to holdp. Five archers and three melee units make 8 followers and lead
  // to smrtc. Melee units alone lead to neither.
  if (!melee && ranged && !IsStored("holdp"))
    return Tip{"holdp", Sequence::HoldPosition, "NewTutorial/unitCommandG",
               "NewTutorial/holdArchersTip", "Command Units"};
  if (melee && ranged && !IsStored("smrtc") && followers >= kFollowersForSmartCommand)
    return Tip{"smrtc", Sequence::SmartCommand, "NewTutorial/smartCommandA",
               "NewTutorial/smartCommandB", "Smart Command Units"};
  return std::nullopt;
}

// ---- The tip sequences -------------------------------------------------------------------------

void AfterTutorialTipManager::RunTip(const Tip& tip) {
  inProgress = true;
  if (!tipManager) tipManager = TipManager::instance.get();
  // The false marks the tip as not the tutorial's, so the panel blanks it while extra tips are
  // off.
  if (TipManager* panel = tipManager.get()) panel->UpdateTipLocalized(tip.header, tip.body, false);
  switch (tip.sequence) {
    case Sequence::Build: runningTip = StartCoroutine(DisplayUntilBuild(tip)); break;
    case Sequence::HotkeyDay:
    case Sequence::BuildOptions:
      runningTip = StartCoroutine(DisplayUntilHotkey(tip, true));
      break;
    case Sequence::HotkeyNight: runningTip = StartCoroutine(DisplayUntilHotkey(tip, false)); break;
    case Sequence::SmartCommand: runningTip = StartCoroutine(DisplaySmartCommandTip(tip)); break;
    case Sequence::HoldPosition:
      runningTip = StartCoroutine(DisplayRangedHoldPositionTip(tip));
      break;
  }
}

// Ends each sequence. Clearing inProgress is what lets Update count down again.
void AfterTutorialTipManager::EndTip() {
  if (TipManager* panel = tipManager.get()) panel->Clear();
  inProgress = false;
}

// Takes the tip by value, as the other sequences do: the coroutine outlives the local tip in
// Update that RunTip refers to.
eng::Coroutine AfterTutorialTipManager::DisplayUntilBuild(Tip tip) {
  // The count at the start is the reference. Any difference ends the tip, a lost building as well
  // as a new one.
  const int buildings = CountTag(static_cast<int>(ETag::Building));
  do {
    co_await eng::NextFrame{};
  } while (CountTag(static_cast<int>(ETag::Building)) == buildings && IsDay() && !HeroFrozen());
  Store(tip.key);  // whatever ended it
  EndTip();
}

eng::Coroutine AfterTutorialTipManager::DisplayUntilHotkey(Tip tip, bool byDay) {
  do {
    co_await eng::NextFrame{};
  } while (!Held(tip.action.c_str()) && IsDay() == byDay && !HeroFrozen());
  // The loop has several exits, so the button is read again in the same frame to tell success from
  // nightfall or a frozen hero. In those cases the key stays unstored and the tip can return.
  if (Held(tip.action.c_str())) Store(tip.key);
  EndTip();
}

eng::Coroutine AfterTutorialTipManager::DisplaySmartCommandTip(Tip tip) {
  // Falling from 8 to 7 followers also ends the tip, without storing it unless the button is held
  // in that frame.
  do {
    co_await eng::NextFrame{};
  } while (!Held(tip.action.c_str()) && IsDay() && Followers() >= kFollowersForSmartCommand &&
           !HeroFrozen());
  if (Held(tip.action.c_str())) Store(tip.key);
  EndTip();
}

eng::Coroutine AfterTutorialTipManager::DisplayRangedHoldPositionTip(Tip tip) {
  // Searches all player units, not just the followers, because a unit told to hold may have left
  // the command list. One that already holds when the tip opens completes it after a frame.
  auto someUnitHolds = [this] {
    if (!tagManager) return false;
    for (TaggedObject* unit :
         tagManager->FindAllTaggedObjectsWithTagDirect_UseWithCare(ETag::PlayerUnit)) {
      const PathfindMovementPlayerunit* mover = unit ? unit->PlayerUnitMovement() : nullptr;
      if (mover && mover->holdPosition) return true;
    }
    return false;
  };
  bool holds = false;
  // A held button keeps the tip open even when the followers drop to 2 or fewer. If 3 followers
  // become 0 while it is down, the loop goes on and a later frame can still see a unit holding.
  do {
    co_await eng::NextFrame{};
    holds = someUnitHolds();
  } while (IsDay() && (Followers() > 2 || Held(tip.action.c_str())) && !HeroFrozen() && !holds);
  if (holds) Store(tip.key);
  EndTip();
}

}  // namespace vostamar
