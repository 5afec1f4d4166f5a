/*
 * Keeps the running match score. Each dawn, before sunrise, it gathers the night's length, the
 * last spawn duration and the state of the tagged buildings, turns them into points with
 * ScoreNight, adds them to currentScore, announces the parts and updates the level's record. The
 * end-of-match bonuses are computed on request from currentScore and are not added to it here.
 * Start must have registered the manager with the day-night cycle before dawn calls can arrive.
 */
#include "core/score_manager.h"

#include <cmath>
#include <memory>
#include <typeinfo>

#include "core/levels/level_data.h"
#include "core/levels/level_info.h"
#include "core/levels/level_progress_manager.h"
#include "core/perk_system/equippable.h"
#include "core/perk_system/perk_manager.h"
#include "core/save_load/match_save_load_handler.h"
#include "core/tagged_object.h"
#include "economy/building_interactor.h"
#include "economy/player_interaction.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "waves/enemy_spawner.h"

namespace vostamar {

eng::Ref<ScoreManager> ScoreManager::instance;

namespace {
constexpr const char* kScoreIdentifier = "currentScore";
}  // namespace

void ScoreManager::Describe(eng::Fields<ScoreManager>& f) {
  f.Field("baseScorePerNight", &ScoreManager::baseScorePerNight);
  f.Field("protectionScorePerNight", &ScoreManager::protectionScorePerNight);
  f.Field("timeScorePerNight", &ScoreManager::timeScorePerNight);
  f.Field("timeBonusMinTime", &ScoreManager::timeBonusMinTime);
  f.Field("timeBonusMaxTime", &ScoreManager::timeBonusMaxTime);
  f.Field("scoreExponent", &ScoreManager::scoreExponent);
  f.Field("noRetryScoreMultiplier", &ScoreManager::noRetryScoreMultiplier);
  f.Field("noRetryScoreMultiplierInMiniModes", &ScoreManager::noRetryScoreMultiplierInMiniModes);
  f.Field("buildingTags", &ScoreManager::buildingTags);
  f.Field("OnNightScoreAdd", &ScoreManager::OnNightScoreAdd);
  f.Field("victoryGoldBonusMultiplyer", &ScoreManager::victoryGoldBonusMultiplyer);
  f.Method("AddDebugPoints", &ScoreManager::AddDebugPoints);
}

// The newest manager wins: an older live one is destroyed and instance moves to this object.
void ScoreManager::Awake() {
  if (instance && instance != this && instance->alive()) {
    eng::Log::Warning("More than one Scoremanger in Scene. Old Scoremanager destroyed.", this);
    eng::Destroy(instance.get());
  }
  instance = this;
}

void ScoreManager::OnDestroy() {
  if (DayNightCycle::instance) DayNightCycle::instance->UnregisterDaytimeSensitiveObject(this);
}

void ScoreManager::Start() {
  FindEnemySpawner();
  if (DayNightCycle::instance) DayNightCycle::instance->RegisterDaytimeSensitiveObject(this);
}

int ScoreManager::MaxScorePerNight() const {
  return baseScorePerNight + protectionScorePerNight + timeScorePerNight;
}

// A multiplier of 1 gives 0, so callers need no special case for a neutral one.
int ScoreManager::MultiplierBonus(float multiplier, int sum) {
  // Both factors are single precision on purpose: 1.1f - 1 is a little above 0.1, which is what
  // makes a 1000-point match earn 101 and not 100.
  const float factor = multiplier - 1.0f;
  const float product = factor * static_cast<float>(sum);
  return eng::CeilToInt(product);
}

ScoreManager::NightScore ScoreManager::ScoreNight(float nightLength, float lastSpawnPeriodDuration,
                                                  int buildings, int knockedOut) const {
  NightScore s;
  s.base = baseScorePerNight;

  // a is the night length at which the time bonus reaches 0, b the length up to which it is full.
  // With the defaults and 60 s of spawning, a = 180 and b = 70; a 125 s night gives t = (125 -
  // 180) / (70 - 180) = 0.5, and 0.5^2 x 200 = 50 points.
  const float a = lastSpawnPeriodDuration + timeBonusMaxTime;
  const float b = lastSpawnPeriodDuration + timeBonusMinTime;
  // Equal limits would divide by zero; t is then 0, which earns no time bonus while scoreExponent
  // is positive.
  const float t = a == b ? 0.0f : eng::Clamp01((nightLength - a) / (b - a));
  s.timeBonus = eng::RoundToInt(std::pow(t, scoreExponent) * static_cast<float>(timeScorePerNight));

  // With 2 of 10 buildings down, k = 0.2 and the default bonus is 0.8^2 x 200 = 128. The clamp
  // keeps the base of pow between 0 and 1.
  const float k = buildings > 0
                      ? eng::Clamp01(static_cast<float>(knockedOut) / static_cast<float>(buildings))
                      : 0.0f;
  s.protectedShare = 1.0f - k;
  s.protectionBonus = eng::RoundToInt(std::pow(1.0f - k, scoreExponent) *
                                      static_cast<float>(protectionScorePerNight));
  return s;
}

void ScoreManager::OnDawn_BeforeSunrise() {
  int buildings = 0, knockedOut = 0;
  CountBuildings(buildings, knockedOut);
  const float nightLength =
      DayNightCycle::instance ? DayNightCycle::instance->currentNightLength : 0.0f;
  const NightScore s = ScoreNight(nightLength, LastSpawnPeriodDuration(), buildings, knockedOut);
  // Added before the event and the level record, so that listeners reading CurrentScore and the
  // record both get the total including this night.
  currentScore += s.Total();
  OnNightScoreAdd.Invoke(s.base, s.timeBonus, s.protectedShare, s.protectionBonus);
  WriteNightToLevelRecord();
}

int ScoreManager::VictoryGoldBonus() const {
  return eng::CeilToInt(victoryGoldBonusMultiplyer * static_cast<float>(HeroTrueBalance()));
}

// The victory bonuses stack in the order gold, mutators, no retry, each taken on the sum so far.
// With 1000 points, 50 coins at 10 points each and a mutator multiplier of 1.5, gold gives 500,
// mutators give 0.5 x 1500 = 750, and no retry at 1.1f works on 2250 and rounds up to 226.
int ScoreManager::VictoryMutatorBonus() const {
  return MultiplierBonus(MutatorMultiplier(), currentScore + VictoryGoldBonus());
}

int ScoreManager::VictoryNoRetryBonus() const {
  if (MatchHadRestarts()) return 0;
  return MultiplierBonus(NoRetryMultiplier(),
                         currentScore + VictoryGoldBonus() + VictoryMutatorBonus());
}

// Works on currentScore alone; gold and mutators do not count in a lost match.
int ScoreManager::DefeatNoRetryBonus() const {
  if (MatchHadRestarts()) return 0;
  return MultiplierBonus(NoRetryMultiplier(), currentScore);
}

void ScoreManager::OnSave(const std::string& guid) {
  MatchSaveLoadHandler::SaveValue(guid, kScoreIdentifier, currentScore);
}

void ScoreManager::OnLoad(const std::string& guid) {
  MatchSaveLoadHandler::TryLoadValue(guid, kScoreIdentifier, currentScore);
  MarkRestartUnlessSingleWave();
}

// ---- The rest of the level ---------------------------------------------------------------

void ScoreManager::FindEnemySpawner() { enemySpawner = EnemySpawner::instance; }

// Called on load, so resuming a match sets both no-retry bonuses to 0, except in levels with at
// most one wave. Without a spawner the restart is marked as well.
void ScoreManager::MarkRestartUnlessSingleWave() {
  const EnemySpawner* spawner = EnemySpawner::instance.get();
  if (spawner && spawner->WaveCount() <= 1) return;
  if (MatchSave* save = MatchSaveLoadHandler::CurrentSave()) save->hadRestarts = true;
}

// With no tag manager both counts stay 0, which ScoreNight treats as full protection. A building
// must carry all of buildingTags; an empty tag list finds none.
void ScoreManager::CountBuildings(int& buildings, int& knockedOut) const {
  buildings = 0;
  knockedOut = 0;
  const TagManager* tags = TagManager::instance.get();
  if (!tags) return;
  std::vector<TaggedObject*> found;
  tags->FindAllTaggedObjectsWithTags(found, buildingTags, {});
  for (TaggedObject* building : found) {
    ++buildings;
    if (BuildingKnockedOutTonight(*building)) ++knockedOut;
  }
}

// The spawner may have been absent when Start looked for it, so the current instance is tried as a
// fallback.
float ScoreManager::LastSpawnPeriodDuration() const {
  const EnemySpawner* spawner = enemySpawner.get();
  if (!spawner) spawner = EnemySpawner::instance.get();
  return spawner ? spawner->lastSpawnPeriodDuration : 0.0f;
}

int ScoreManager::HeroTrueBalance() const {
  return PlayerInteraction::instance ? PlayerInteraction::instance->TrueBalance() : 0;
}

// Multipliers compound: 1.5 and 2 give 3. With no mutation equipped the result stays 1 and the
// bonus is 0.
float ScoreManager::MutatorMultiplier() const {
  float m = 1;
  const PerkManager* perks = PerkManager::instance();
  if (!perks) return m;
  for (const auto& item : perks->CurrentlyEquipped()) {
    // Exactly mutations: a subclass of one is not a mutator.
    if (item && typeid(*item) == typeid(EquippableMutation)) {
      m *= static_cast<const EquippableMutation&>(*item).scoreMultiplyerOnWin;
    }
  }
  return m;
}

// Falls back to the campaign multiplier when the scene has no level info.
float ScoreManager::NoRetryMultiplier() const {
  const LevelProgressManager* levels = LevelProgressManager::instance();
  const std::shared_ptr<LevelInfo> info =
      levels ? levels->GetLevelInfoFromCurrentSceneName() : nullptr;
  if (info && info->contribution == LevelInfo::ProgressionContribution::Stars) {
    return noRetryScoreMultiplierInMiniModes;
  }
  return noRetryScoreMultiplier;
}

bool ScoreManager::MatchHadRestarts() const {
  const MatchSave* save = MatchSaveLoadHandler::CurrentSave();
  return save && save->hadRestarts;
}

void ScoreManager::WriteNightToLevelRecord() const {
  // Scenes that are not levels have no record; the score still counts for the end screen.
  LevelProgressManager* levels = LevelProgressManager::instance();
  std::shared_ptr<LevelData> record = levels ? levels->GetLevelDataForActiveScene() : nullptr;
  if (!record) return;
  // Both fields take running totals: nights worth 300 and 250 append 300 and then 550, not 250.
  record->highscore = currentScore;
  record->dayToDayScore.push_back(currentScore);
}

bool ScoreManager::BuildingKnockedOutTonight(const TaggedObject& building) const {
  // The interactor sits beside the building under their common parent; a building at the root
  // of its scene is searched on its own object instead.
  eng::Transform* parent = building.transform().parent();
  const eng::GameObject& root = parent ? parent->gameObject() : building.gameObject();
  const BuildingInteractor* interactor = root.GetComponentInChildren<BuildingInteractor>(true);
  return interactor && interactor->knockedOutTonight;
}

}  // namespace vostamar
