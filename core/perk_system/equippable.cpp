/*
 * Works out whether a loadout item is unlocked, where it sorts and which cue tells the player how
 * to get it. Each answer splits on the unlock requirement: campaign items use their map, found in
 * the level catalogue by its scene name, while the others ask the perk manager which meta level
 * rewards them. Nothing is cached on the item, so the answers follow the present state of the
 * managers.
 */
#include "core/perk_system/equippable.h"

#include <array>

#include "core/levels/level_info.h"
#include "core/levels/level_progress_manager.h"
#include "core/perk_system/perk_manager.h"
#include "engine/content/fields.h"
#include "ui/balancing/text_translator.h"

namespace vostamar {

namespace {
// Indexed by the numeric value of LevelName, so the order must match the enum: Frostsee is 3 and
// reads the fourth entry.
constexpr std::array<std::string_view, Equippable::kLevelNameCount> kLevelNames = {
    "DefaultUnlocked", "Nordfels", "Durststein", "Frostsee", "Uferwind",
    "Sturmklamm",      "Wildbach", "Moorweg",    "Freifort", "Totend"};
}  // namespace

void Equippable::Describe(eng::Fields<Equippable>& f) {
  f.Field("icon", &Equippable::icon);
  f.Field("displayName", &Equippable::displayName);
  f.Field("description", &Equippable::description);
  f.Field("unlockRequirement", &Equippable::unlockRequirement);
  f.Field("requiredBeatenLevel", &Equippable::requiredBeatenLevel);
}

void EquippableMutation::Describe(eng::Fields<EquippableMutation>& f) {
  f.Base<Equippable>();
  f.Field("scoreMultiplyerOnWin", &EquippableMutation::scoreMultiplyerOnWin);
}

void MetaLevel::Describe(eng::Fields<MetaLevel>& f) {
  f.Field("requiredXp", &MetaLevel::requiredXp);
  f.Field("reward", &MetaLevel::reward);
}

std::string_view Equippable::LevelNameToSceneName(LevelName level) {
  int v = static_cast<int>(level);
  // Turns away 0 as well as values outside the table, so DefaultUnlocked is not taken for a scene;
  // 9, Totend, is the last value accepted.
  if (v <= 0 || v >= kLevelNameCount) return {};
  return kLevelNames[static_cast<size_t>(v)];
}

int Equippable::sortingValue() const {
  if (UnlockIsCampaignProgress()) return static_cast<int>(requiredBeatenLevel);
  if (PerkManager* pm = PerkManager::instance()) return pm->MetaLevelOf(*this);
  return 0;
}

bool Equippable::IsUnlocked() const {
  if (UnlockIsCampaignProgress()) {
    if (requiredBeatenLevel == LevelName::DefaultUnlocked) return true;
    // A map missing from the catalogue (or no catalogue at all) keeps the item locked.
    LevelProgressManager* lpm = LevelProgressManager::instance();
    if (!lpm) return false;
    std::string_view scene = LevelNameToSceneName(requiredBeatenLevel);
    if (scene.empty()) return false;
    std::shared_ptr<LevelInfo> level = lpm->GetLevelInfoFromSceneName(std::string(scene));
    return level && level->Beaten();
  }
  PerkManager* pm = PerkManager::instance();
  if (!pm) return false;
  int entry = pm->MetaLevelOf(*this);
  // 0 means that no meta level rewards the item, so it is available from the start.
  if (entry == 0) return true;
  // Entry n is the reward for leaving level n, so the player must be past it: an item with entry 3
  // is locked at level 3 and unlocked at level 4.
  return entry < pm->level;
}

std::string Equippable::LockedTooltipKey() const {
  return UnlockIsCampaignProgress() ? "Menu/Beat Map to Unlock Cue"
                                    : "Menu/Reach Level to Unlock Cue";
}

std::string Equippable::LockedTooltipInsert() const {
  if (UnlockIsCampaignProgress()) {
    int v = static_cast<int>(requiredBeatenLevel);
    // Unlike LevelNameToSceneName, this lets 0 through, so DefaultUnlocked yields its own table
    // text.
    if (v < 0 || v >= kLevelNameCount) return {};
    return std::string(kLevelNames[static_cast<size_t>(v)]);
  }
  PerkManager* pm = PerkManager::instance();
  int entry = pm ? pm->MetaLevelOf(*this) : 0;
  // Gives the level to reach, one past the entry: entry 3 gives "4". An item without an entry, or
  // a missing perk manager, gives "1".
  return std::to_string(entry == 0 ? 1 : entry + 1);
}

std::string Equippable::GetLockedTooltip() const {
  if (UnlockIsCampaignProgress())
    return TextTranslator::TranslateAndInsertMapName(LockedTooltipKey(), LockedTooltipInsert(), true);
  PerkManager* pm = PerkManager::instance();
  const int entry = pm ? pm->MetaLevelOf(*this) : 0;
  // Passes as a number what LockedTooltipInsert returns as text, so the two calculations must be
  // changed together.
  return TextTranslator::TranslateAndInsertLevelNumber(LockedTooltipKey(),
                                                       entry == 0 ? 1 : entry + 1, true);
}

}  // namespace vostamar
