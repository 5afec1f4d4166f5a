/*
 * Gathers the player's units into one entry per kind and writes the stats of a single unit or
 * enemy into text rows. GetUnitsInfo walks the units registered with the TagManager, groups them
 * by marker icon and name, and reads the stats off the first unit of each kind. The pause screen
 * finds it through the static instance, which Awake sets and OnDestroy clears. UnitStatsDisplayUI
 * is independent of that: SetStats copies six values from either kind of info, and Refresh shows
 * the rows that are not zero.
 */
#include "menus/pause/player_units_info.h"

#include <cmath>
#include <cstdio>

#include "combat/auto_attack.h"
#include "combat/hp.h"
#include "combat/pathfind_movement_playerunit.h"
#include "combat/weapon.h"
#include "core/tag_manager.h"
#include "core/tagged_object.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/graphic.h"
#include "menus/markers/screen_marker_icon.h"

namespace vostamar {

eng::Ref<PlayerUnitsInfo> PlayerUnitsInfo::instance;

// The latest component to wake takes over the instance.
void PlayerUnitsInfo::Awake() { instance = this; }

void PlayerUnitsInfo::OnDestroy() {
  // Clears the instance only if it is still this one, so destroying an older component does not
  // unregister a newer one.
  if (instance.get() == this) instance = nullptr;
}

namespace {

// The attack's range against enemies: the first rule that asks for EnemyOwned, else the first.
float RangeAgainstEnemies(const AutoAttack& attack) {
  // Rule order decides: the first rule whose tags include EnemyOwned wins, even if a later one
  // reaches further. An attack with no rules has range 0.
  for (const TargetPriority& p : attack.targetPriorities)
    if (std::find(p.mustHaveTags.begin(), p.mustHaveTags.end(), TagManager::ETag::EnemyOwned) !=
        p.mustHaveTags.end())
      return p.range;
  return attack.targetPriorities.empty() ? 0 : attack.targetPriorities.front().range;
}

// The weapon's direct damage against enemies: the modifiers that ask for exactly EnemyOwned.
float DamageAgainstEnemies(const Weapon& weapon) {
  // Each modifier adds first and then multiplies the running sum, so order matters. Adding 10 with
  // factor 1 and then 5 with factor 2 gives (10 + 5) * 2 = 30; the reverse order gives 5 * 2 + 10
  // = 20. A modifier that asks for a further tag is skipped, unlike in the range lookup.
  float sum = 0;
  for (const DamageModifyer& m : weapon.directDamage)
    if (m.requiredTags.size() == 1 && m.requiredTags.front() == TagManager::ETag::EnemyOwned)
      sum = (sum + m.damageAdded) * m.damageMultiplyer;
  return sum;
}

}  // namespace

// Returns an empty summary when there is no TagManager.
UnitsInfo PlayerUnitsInfo::GetUnitsInfo() const {
  UnitsInfo info;
  const TagManager* tags = TagManager::instance.get();
  if (!tags) return info;
  std::vector<TaggedObject*> units;
  const TagManager::ETag playerUnit[] = {TagManager::ETag::PlayerUnit};
  tags->FindAllTaggedObjectsWithTags(units, playerUnit, {});
  for (const TaggedObject* unit : units) {
    const eng::GameObject& go = unit->gameObject();
    const ScreenMarkerIcon* icon = go.GetComponent<ScreenMarkerIcon>();
    if (!icon) {
      // A unit without a marker icon cannot be shown as a kind; it is left out.
      if (!missingIconWarned_)
        eng::Log::Warning("Pause screen: a player unit has no ScreenMarkerIcon and is left out of "
                          "the units summary",
                          &go);
      // Keeps the warning to one per component, as the summary is gathered again on each refresh.
      // The flag is mutable because this method is const.
      missingIconWarned_ = true;
      continue;
    }
    const std::string name = icon->UnitName();
    // Both icon and name have to match, so two kinds that share a sprite stay apart.
    auto same = std::find_if(info.Units.begin(), info.Units.end(), [&](const UnitInfo& u) {
      return u.unitIcon == icon->sprite && u.unitName == name;
    });
    if (same != info.Units.end()) {
      // Later units of a kind only raise the count. Three alike make one entry with a count of 3
      // and the stats of the first one found.
      ++same->unitCount;
      continue;
    }
    UnitInfo u;
    u.unitIcon = icon->sprite;
    u.unitName = name;
    u.unitDescription = icon->UnitDescription();
    u.unitCount = 1;
    // A unit without one of these components keeps the defaults of UnitInfo for the stats
    // concerned; damage and projectile speed also need the attack to have a weapon.
    if (const Hp* hp = go.GetComponent<Hp>()) u.maxHP = hp->maxHp;
    if (const auto* mover = go.GetComponent<PathfindMovementPlayerunit>()) u.speed = mover->movementSpeed;
    if (const AutoAttack* attack = go.GetComponent<AutoAttack>()) {
      u.attackCooldown = attack->cooldownDuration;
      u.range = RangeAgainstEnemies(*attack);
      if (const Weapon* weapon = attack->weapon.get()) {
        u.attackDamage = DamageAgainstEnemies(*weapon);
        u.projectileSpeed = weapon->projectileSpeed;
      }
    }
    info.Units.push_back(std::move(u));
  }
  return info;
}

void UnitStatsDisplayUI::Describe(eng::Fields<UnitStatsDisplayUI>& f) {
  f.Field("maxHPValueText", &UnitStatsDisplayUI::maxHPValueText);
  f.Field("speedValueText", &UnitStatsDisplayUI::speedValueText);
  f.Field("rangeValueText", &UnitStatsDisplayUI::rangeValueText);
  f.Field("attackDamageValueText", &UnitStatsDisplayUI::attackDamageValueText);
  f.Field("attackCooldownValueText", &UnitStatsDisplayUI::attackCooldownValueText);
  f.Field("projectileSpeedValueText", &UnitStatsDisplayUI::projectileSpeedValueText);
}

// Both overloads copy the same six stats from unrelated structs, so a new stat has to be added to
// each of them and to Refresh.
void UnitStatsDisplayUI::SetStats(const UnitInfo& u) {
  maxHP = u.maxHP;
  speed = u.speed;
  range = u.range;
  attackDamage = u.attackDamage;
  attackCooldown = u.attackCooldown;
  projectileSpeed = u.projectileSpeed;
  Refresh();
}

void UnitStatsDisplayUI::SetStats(const WaveEnemyInfo& e) {
  maxHP = e.maxHP;
  speed = e.speed;
  range = e.range;
  attackDamage = e.attackDamage;
  attackCooldown = e.attackCooldown;
  projectileSpeed = e.projectileSpeed;
  Refresh();
}

// 3 gives "3" and 2.25 gives "2.3", since 22.5 rounds up to 23. The whole-number test looks at the
// unrounded value, so 2.96 is written "3.0".
std::string UnitStatsDisplayUI::Format(float value) {
  if (value == 0) return {};
  char text[48];
  const double v = static_cast<double>(value);
  if (std::fmod(v * 10.0, 10.0) == 0) {
    std::snprintf(text, sizeof(text), "%.0f", v);
  } else {
    // Tenths with halves away from zero, as the damage numbers write them.
    std::snprintf(text, sizeof(text), "%.1f", std::round(v * 10) / 10);
  }
  return text;
}

void UnitStatsDisplayUI::Refresh() {
  const std::pair<eng::Text*, float> rows[] = {
      {maxHPValueText.get(), maxHP},           {speedValueText.get(), speed},
      {rangeValueText.get(), range},           {attackDamageValueText.get(), attackDamage},
      {attackCooldownValueText.get(), attackCooldown},
      {projectileSpeedValueText.get(), projectileSpeed}};
  for (const auto& [text, value] : rows) {
    if (!text) continue;
    // The row object is the text's parent, so hiding it takes the label along with the value. A
    // hidden row keeps its old text, which is rewritten before it matters again.
    eng::Transform* row = text->transform().parent();
    if (row) row->gameObject().SetActive(value != 0);
    if (value != 0) text->SetText(Format(value));
  }
}

}  // namespace vostamar
