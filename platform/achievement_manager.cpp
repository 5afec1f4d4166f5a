/*
 * Maps game events to achievements and passes each one to UnlockAchievement, the single place that
 * talks to the phone services and the PC or console backend. Maps are looked up by scene name in a
 * table, crown counts are compared with rising thresholds, and Eternal Trials stages are turned
 * into enum values by an offset. The numeric values of the enum therefore matter: they index the
 * name table and carry the stage arithmetic. No state is kept here, so repeated events send the
 * same unlock again.
 */
#include "platform/achievement_manager.h"

#include <array>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "platform/game_services/game_services_locator.h"
#include "platform/mobile_services/mobile_social_services.h"
#include "platform/mobile_services/rate_us.h"

namespace vostamar {

namespace {
// Indexed by the enum's value, so the order must match the enum exactly: entry 8 is
// "MAXLEVEL_REACHED" because that value is 8. A new achievement needs its enum value, its name at
// the same position and a higher kAchievementCount; a forgotten name would leave an empty entry at
// the end.
constexpr std::array<std::string_view, kAchievementCount> kNames = {"START_TUTORIAL",
                                                                    "COMPLETE_TUTORIAL",
                                                                    "NORDFELS_BEATEN",
                                                                    "NORDFELS_QUESTSCOMPLETE",
                                                                    "DURSTSTEIN_BEATEN",
                                                                    "DURSTSTEIN_QUESTSCOMPLETE",
                                                                    "FROSTSEE_BEATEN",
                                                                    "FROSTSEE_QUESTSCOMPLETE",
                                                                    "MAXLEVEL_REACHED",
                                                                    "UFERWIND_BEATEN",
                                                                    "UFERWIND_QUESTSCOMPLETE",
                                                                    "ET_STAGE_1",
                                                                    "ET_STAGE_2",
                                                                    "ET_STAGE_3",
                                                                    "ET_STAGE_4",
                                                                    "ET_STAGE_5",
                                                                    "ET_STAGE_6",
                                                                    "ET_STAGE_7",
                                                                    "STURMKLAMM_BEATEN",
                                                                    "STURMKLAMM_QUESTSCOMPLETE",
                                                                    "CROWNS_5",
                                                                    "CROWNS_10",
                                                                    "CROWNS_20",
                                                                    "CROWNS_30",
                                                                    "WILDBACH_BEATEN",
                                                                    "WILDBACH_QUESTSCOMPLETE",
                                                                    "MOORWEG_BEATEN",
                                                                    "MOORWEG_QUESTSCOMPLETE",
                                                                    "FREIFORT_BEATEN",
                                                                    "FREIFORT_QUESTSCOMPLETE",
                                                                    "TOTEND_BEATEN",
                                                                    "TOTEND_QUESTSCOMPLETE",
                                                                    "CROWNS_40",
                                                                    "CROWNS_50"};

struct MapAchievements {
  const char* scene;
  Achievements beaten;
  Achievements questsComplete;
};
// One row per map with its own pair of achievements. The tutorial scene has no row, because
// LevelBeaten handles it separately.
constexpr MapAchievements kMaps[] = {
    {"Nordfels", Achievements::NORDFELS_BEATEN, Achievements::NORDFELS_QUESTSCOMPLETE},
    {"Durststein", Achievements::DURSTSTEIN_BEATEN, Achievements::DURSTSTEIN_QUESTSCOMPLETE},
    {"Frostsee", Achievements::FROSTSEE_BEATEN, Achievements::FROSTSEE_QUESTSCOMPLETE},
    {"Uferwind", Achievements::UFERWIND_BEATEN, Achievements::UFERWIND_QUESTSCOMPLETE},
    {"Sturmklamm", Achievements::STURMKLAMM_BEATEN, Achievements::STURMKLAMM_QUESTSCOMPLETE},
    {"Wildbach", Achievements::WILDBACH_BEATEN, Achievements::WILDBACH_QUESTSCOMPLETE},
    {"Moorweg", Achievements::MOORWEG_BEATEN, Achievements::MOORWEG_QUESTSCOMPLETE},
    {"Freifort", Achievements::FREIFORT_BEATEN, Achievements::FREIFORT_QUESTSCOMPLETE},
    {"Totend", Achievements::TOTEND_BEATEN, Achievements::TOTEND_QUESTSCOMPLETE},
};

// The match is exact, including case. The returned pointer refers to the constant table, so it
// stays valid; null means that the scene has no achievements.
const MapAchievements* FindMap(const std::string& scene) {
  for (const auto& m : kMaps)
    if (scene == m.scene) return &m;
  return nullptr;
}
}  // namespace

std::string_view AchievementName(Achievements a) {
  int v = static_cast<int>(a);
  // The range test comes before the index, so a value cast from an arbitrary int, such as -1 or
  // 34, gives an empty name instead of reading outside the array.
  return v >= 0 && v < kAchievementCount ? kNames[static_cast<size_t>(v)] : std::string_view();
}

void AchievementManager::UnlockAchievement(Achievements achievement) {
  // The two targets are independent: either may be absent without stopping the other. The phone
  // services take the enum value, while the backend takes the name.
  if (MobileSocialServices::IsInitialized()) MobileSocialServices::SetAchievement(achievement);
  GameServices::IGameServices* backend = GameServices::GameServicesLocator::Instance();
  if (backend && backend->Initialized()) {
    backend->SetAchievement(std::string(AchievementName(achievement)));
    // Stored after every single unlock, so a crown count of 50, which unlocks six achievements,
    // stores six times.
    backend->StoreStats();
  }
}

void AchievementManager::LevelBeaten(const std::string& scene) {
  // Finishing the tutorial grants both its achievements at once and returns early, so the request
  // for a review is not made after it.
  if (scene == kTutorialScene) {
    UnlockAchievement(Achievements::START_TUTORIAL);
    UnlockAchievement(Achievements::COMPLETE_TUTORIAL);
    return;
  }
  // Comes before the table lookup, so it also happens for a scene without achievements.
  if (RateUs* rate = RateUs::instance.get()) rate->AskForReviewIfAppropriate();
  if (const MapAchievements* m = FindMap(scene)) UnlockAchievement(m->beaten);
}

void AchievementManager::LevelAllQuestsComplete(const std::string& scene) {
  if (const MapAchievements* m = FindMap(scene)) UnlockAchievement(m->questsComplete);
}

void AchievementManager::GiveCrownsAchievement(int crownsAchieved) {
  constexpr std::pair<int, Achievements> kThresholds[] = {
      {5, Achievements::CROWNS_5},   {10, Achievements::CROWNS_10}, {20, Achievements::CROWNS_20},
      {30, Achievements::CROWNS_30}, {40, Achievements::CROWNS_40}, {50, Achievements::CROWNS_50}};
  // Unlocks every threshold reached, not just the highest: 25 crowns give the ones for 5, 10 and
  // 20, then the loop stops at 30. The break relies on the table being in rising order.
  for (auto [threshold, achievement] : kThresholds) {
    if (crownsAchieved < threshold) break;
    UnlockAchievement(achievement);
  }
}

void AchievementManager::UnlockEternalTrialsAchievementForBeating(int stage) {
  // Stage 1 becomes value 11 and stage 7 becomes 17. Without the upper limit stage 8 would become
  // 18, which is STURMKLAMM_BEATEN. Only the given stage is unlocked, not the ones below it.
  if (stage >= 1 && stage <= 7) UnlockAchievement(static_cast<Achievements>(stage + 10));
}

void AchievementManager::ResetAllAchievements() {
  if (!eng::Engine::Current()) {
    eng::Log::Warning("Warning: Resetting achievements only works while in play mode.");
    return;
  }
  GameServices::IGameServices* backend = GameServices::GameServicesLocator::Instance();
  if (!backend) return;
  for (int v = 0; v < kAchievementCount; ++v)
    backend->ClearAchievement(std::string(AchievementName(static_cast<Achievements>(v))));
}

}  // namespace vostamar
