/*
 * Gives the perk system's enums, items, level table entries and manager their text names in the
 * content type registry. The function is a straight run of calls without state of its own, so its
 * whole effect lands in the registry passed in.
 */
#include "core/perk_system/equippable.h"
#include "core/perk_system/perk_manager.h"
#include "core/register_types.h"
#include "engine/content/type_registry.h"

namespace vostamar {

void RegisterPerkSystemTypes(eng::TypeRegistry& r) {
  using E = Equippable;
  r.Enum<E::UnlockRequirement>({{"MetaLevel", E::UnlockRequirement::MetaLevel},
                                {"CampaignProgress", E::UnlockRequirement::CampaignProgress}});
  // Each string repeats its enumerator by hand. The compiler does not compare the two lists, so an
  // enumerator added to LevelName still builds without a pair here.
  r.Enum<E::LevelName>({{"DefaultUnlocked", E::LevelName::DefaultUnlocked},
                        {"Nordfels", E::LevelName::Nordfels},
                        {"Durststein", E::LevelName::Durststein},
                        {"Frostsee", E::LevelName::Frostsee},
                        {"Uferwind", E::LevelName::Uferwind},
                        {"Sturmklamm", E::LevelName::Sturmklamm},
                        {"Wildbach", E::LevelName::Wildbach},
                        {"Moorweg", E::LevelName::Moorweg},
                        {"Freifort", E::LevelName::Freifort},
                        {"Totend", E::LevelName::Totend}});
  r.Asset<Equippable>("Equippable");
  r.Asset<EquippableWeapon>("EquippableWeapon");
  r.Asset<EquippablePerk>("EquippablePerk");
  r.Asset<EquippableMutation>("EquippableMutation");
  r.Asset<EquippableBuildingUpgrade>("EquippableBuildingUpgrade");
  r.Asset<PerkPoint>("PerkPoint");
  r.Record<MetaLevel>("MetaLevel");
  r.Component<PerkManager>("PerkManager");
}

}  // namespace vostamar
