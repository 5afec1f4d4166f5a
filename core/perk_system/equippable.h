#pragma once
// Loadout items: every weapon, perk, mutator, unlockable building upgrade and extra perk slot the
// player can take into a level is one configuration asset of these types.
#include <memory>
#include <string>
#include <string_view>

#include "engine/content/asset.h"
#include "engine/content/fields_fwd.h"

namespace vostamar {

class Equippable : public eng::Asset {
 public:
  enum class UnlockRequirement { MetaLevel = 0, CampaignProgress = 1 };
  /// A campaign map; each value's name (but DefaultUnlocked) is the scene name of the map.
  enum class LevelName {
    DefaultUnlocked = 0,
    Nordfels = 1,
    Durststein = 2,
    Frostsee = 3,
    Uferwind = 4,
    Sturmklamm = 5,
    Wildbach = 6,
    Moorweg = 7,
    Freifort = 8,
    Totend = 9,
  };
  static constexpr int kLevelNameCount = 10;

  std::string icon;  ///< Path of the item's icon image under content/; empty for none.
  std::string
      displayName;  ///< Localisation key suffix of the name; also the item's identity in files.
  std::string description;  ///< Authoring note on what the item does (players see the translation).
  /// What unlocks the item. Default MetaLevel.
  UnlockRequirement unlockRequirement = UnlockRequirement::MetaLevel;
  /// The map whose victory unlocks a CampaignProgress item. Default DefaultUnlocked.
  LevelName requiredBeatenLevel = LevelName::DefaultUnlocked;

  static void Describe(eng::Fields<Equippable>& f);

  std::string LOCIDENTIFIER_NAME() const { return "Equippable/" + displayName; }
  std::string LOCIDENTIFIER_DESCRIPTION() const { return LOCIDENTIFIER_NAME() + " Description"; }
  bool UnlockIsMetaLevel() const { return unlockRequirement == UnlockRequirement::MetaLevel; }
  bool UnlockIsCampaignProgress() const {
    return unlockRequirement == UnlockRequirement::CampaignProgress;
  }

  /// Sort key of the catalogue: the map's value for campaign items, the first meta level that
  /// rewards the item for meta-level items (0 when no level does).
  int sortingValue() const;
  /// Whether the player may equip the item now.
  bool IsUnlocked() const;
  /// The translated cue telling how the item is unlocked.
  std::string GetLockedTooltip() const;
  /// The untranslated key of that cue and the value inserted into it (a map name or a level).
  std::string LockedTooltipKey() const;
  std::string LockedTooltipInsert() const;

  /// "Nordfels" for LevelName::Nordfels; empty for DefaultUnlocked and unknown values.
  static std::string_view LevelNameToSceneName(LevelName level);
};

/// A hero weapon.
class EquippableWeapon : public Equippable {};
/// A perk.
class EquippablePerk : public Equippable {};
/// A mutator: harder rules for a bigger victory score.
class EquippableMutation : public Equippable {
 public:
  float scoreMultiplyerOnWin = 1.2f;  ///< Factor of the victory mutator bonus. Default 1.2.
  static void Describe(eng::Fields<EquippableMutation>& f);
};
/// An upgrade branch that build choices offer only once it is unlocked.
class EquippableBuildingUpgrade : public Equippable {};
/// One more perk slot for the loadout.
class PerkPoint : public Equippable {};

/// One step of the meta-level table: the experience needed to leave a level and what the next
/// level brings.
struct MetaLevel {
  MetaLevel() = default;
  MetaLevel(int requiredXp, std::shared_ptr<Equippable> reward)
      : requiredXp(requiredXp), reward(std::move(reward)) {}
  int requiredXp = 0;                  ///< Experience to reach the next level. Default 0.
  std::shared_ptr<Equippable> reward;  ///< The item the next level unlocks; may be none.
  static void Describe(eng::Fields<MetaLevel>& f);
};


}  // namespace vostamar
