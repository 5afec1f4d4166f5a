/*
 * Enters the progression types into the engine's type registry as components, records, assets and
 * enums. A single function makes all the calls, without conditions and without keeping anything
 * outside the registry it is given. Components, records and assets are each given a name as a
 * string, while an enum is given a list of names paired with its values. The calls run roughly by
 * area: perks, wardrobe, perk modifiers, tutorial, loadout, highscores, quests and level select.
 */
#include "progression/register_types.h"

#include "engine/content/type_registry.h"
#include "engine/ui/graphic.h"
#include "progression/wardrobe/voui_wardrobe_element.h"
#include "progression/wardrobe/wardrobe_handler.h"
#include "progression/wardrobe/wardrobe_info.h"
#include "progression/wardrobe/wardrobe_options_helper.h"
#include "progression/wardrobe/wardrobe_player.h"
#include "progression/wardrobe/wardrobe_preview_camera.h"
#include "progression/wardrobe/wardrobe_scriptable_object.h"
#include "progression/wardrobe/wardrobe_tent_transition.h"
#include "progression/wardrobe/wardrobe_ui_fade.h"
#include "progression/highscores/highscore_table.h"
#include "progression/loadout/loadout_ui_helper.h"
#include "progression/loadout/perk_selection_tooltip_helper.h"
#include "progression/level_select/bonus_level_interactor.h"
#include "progression/level_select/dlc_level_interactor.h"
#include "progression/level_select/eternal_trials_interactor.h"
#include "progression/level_select/level_interactor.h"
#include "progression/level_select/level_select_manager.h"
#include "progression/level_select/perk_selection.h"
#include "progression/level_select/tele_player.h"
#include "progression/level_select/wardrobe_interactor.h"
#include "progression/perks/ancient_shrine_perk.h"
#include "progression/perks/apply_hero_unit_perks.h"
#include "progression/perks/elite_towers.h"
#include "progression/perks/emergency_repairs.h"
#include "progression/perks/interest_perk.h"
#include "progression/perks/last_stand_perk.h"
#include "progression/perks/outpost_perk.h"
#include "progression/perks/pacifist_pact.h"
#include "progression/perks/perk_cooldown_modifyer.h"
#include "progression/perks/perk_cost_modifyer.h"
#include "progression/perks/perk_damage_auto_attack_modifyer.h"
#include "progression/perks/perk_damage_modifyer_playerunit_auto.h"
#include "progression/perks/perk_destroy_game_object_modifyer.h"
#include "progression/perks/perk_hp_modifyer.h"
#include "progression/perks/perk_income_modifyer.h"
#include "progression/perks/perk_indestructible.h"
#include "progression/perks/perk_player_health_regen.h"
#include "progression/perks/perk_range_modifyer.h"
#include "progression/perks/perk_remove_destroyed_at_night_tag.h"
#include "progression/perks/perk_spawn_on_destroy.h"
#include "progression/perks/perk_speed_modifyer.h"
#include "progression/perks/perk_unrestricted_upgrading.h"
#include "progression/perks/perk_weapon_modifyer.h"
#include "progression/perks/power_tower_perk.h"
#include "progression/perks/reduce_childrens_build_requirement_if_perk.h"
#include "progression/quest.h"
#include "progression/quest_entry.h"
#include "progression/quest_menu.h"
#include "progression/tutorial/after_tutorial_tip_manager.h"
#include "progression/tutorial/tip_manager.h"
#include "progression/tutorial/tooltip_manager.h"
#include "progression/tutorial/tutorial_manager.h"

namespace vostamar {

// The registry is filled in place and no result is reported. Each name is written by hand beside
// its type, so renaming a class leaves its registered name unchanged until the string is edited
// too. The names in this list are distinct; keep a new one distinct as well.
void RegisterProgressionTypes(eng::TypeRegistry& r) {
  r.Component<InterestPerk>("InterestPerk");
  r.Component<PowerTowerPerk>("PowerTowerPerk");
  r.Component<EliteTowers>("EliteTowers");
  r.Component<EmergencyRepairs>("EmergencyRepairs");
  r.Component<LastStandPerk>("LastStandPerk");
  r.Component<OutpostPerk>("OutpostPerk");
  r.Component<PacifistPact>("PacifistPact");
  r.Component<AncientShrinePerk>("AncientShrinePerk");
  r.Component<ApplyHeroUnitPerks>("ApplyHeroUnitPerks");
  // The same string is returned by the class's typeName(), so change both together.
  r.Component<ReduceChildrensBuildRequirementIfPerk>("ReduceChildrensBuildRequirementIfPerk");
  // A nested type is registered under its outer and inner names joined by a dot, not by the C++
  // scope operator.
  r.Record<WardrobeTentTransition::RotationData>("WardrobeTentTransition.RotationData");
  r.Component<WardrobeTentTransition>("WardrobeTentTransition");
  r.Component<WardrobePreviewCamera>("WardrobePreviewCamera");
  // The Mobile namespace is left out of the name, so a class called WardrobeSwipeRotate in another
  // namespace would need a different string.
  r.Component<Mobile::WardrobeSwipeRotate>("WardrobeSwipeRotate");
  r.Record<VOUIWardrobeElement::Style>("VOUIWardrobeElement.Style");
  r.Component<VOUIWardrobeElement>("VOUIWardrobeElement");
  r.Component<VOUIWardrobeItemElement>("VOUIWardrobeItemElement");
  r.Component<VOUIWardrobeMaterialElement>("VOUIWardrobeMaterialElement");
  // An enum gets no name of its own here, only its enumerators do. Each pair is written by hand,
  // so an enumerator added to the type has no name in the registry until a pair is added for it.
  r.Enum<WardrobeOptionsHelper::OptionsTabType>({{"Crown", WardrobeOptionsHelper::OptionsTabType::Crown},
                                                 {"Armour", WardrobeOptionsHelper::OptionsTabType::Armour},
                                                 {"Cape", WardrobeOptionsHelper::OptionsTabType::Cape},
                                                 {"Mount", WardrobeOptionsHelper::OptionsTabType::Mount}});
  r.Component<WardrobeOptionsHelper>("WardrobeOptionsHelper");
  r.Record<WardrobeHandler::WardrobeTab>("WardrobeHandler.WardrobeTab");
  r.Component<WardrobeHandler>("WardrobeHandler");
  r.Component<WardrobeInfo>("WardrobeInfo");
  r.Component<WardrobeNextUnlockUI>("WardrobeNextUnlockUI");
  r.Component<WardrobeCycleButton>("WardrobeCycleButton");
  r.Component<WardrobeUIFade>("WardrobeUIFade");
  // Holds the same four names as OptionsTabType above, yet it is a separate type: a pair added to
  // one list does not reach the other.
  r.Enum<WardrobeScriptableObject::ItemType>({{"Crown", WardrobeScriptableObject::ItemType::Crown},
                                              {"Armour", WardrobeScriptableObject::ItemType::Armour},
                                              {"Cape", WardrobeScriptableObject::ItemType::Cape},
                                              {"Mount", WardrobeScriptableObject::ItemType::Mount}});
  // This type, WardrobeItem and WardrobeMaterial are the ones registered as assets rather than as
  // components or records.
  r.Asset<WardrobeScriptableObject>("WardrobeScriptableObject");
  r.Asset<WardrobeItem>("WardrobeItem");
  r.Record<WardrobeMaterial::CapeColorCombo>("WardrobeMaterial.CapeColorCombo");
  r.Asset<WardrobeMaterial>("WardrobeMaterial");
  r.Component<WardrobePlayer>("WardrobePlayer");
  // The strings in this run repeat the class names letter for letter, spelling included. Changing
  // a letter in a string registers a different name, and a lookup by the old one would no longer
  // match.
  r.Component<PerkDestroyGameObjectModifyer>("PerkDestroyGameObjectModifyer");
  r.Component<PerkRangeModifyer>("PerkRangeModifyer");
  r.Component<PerkCooldownModifyer>("PerkCooldownModifyer");
  r.Component<PerkCostModifyer>("PerkCostModifyer");
  r.Component<PerkDamageAutoAttackModifyer>("PerkDamageAutoAttackModifyer");
  r.Component<PerkDamageModifyerPlayerunitAuto>("PerkDamageModifyerPlayerunitAuto");
  r.Component<PerkHpModifyer>("PerkHpModifyer");
  r.Component<PerkIncomeModifyer>("PerkIncomeModifyer");
  r.Component<PerkIndestructible>("PerkIndestructible");
  r.Component<PerkPlayerHealthRegen>("PerkPlayerHealthRegen");
  r.Component<PerkRemoveDestroyedAtNightTag>("PerkRemoveDestroyedAtNightTag");
  r.Component<PerkSpawnOnDestroy>("PerkSpawnOnDestroy");
  r.Component<PerkSpeedModifyer>("PerkSpeedModifyer");
  r.Component<PerkUnrestrictedUpgrading>("PerkUnrestrictedUpgrading");
  r.Component<PerkWeaponModifyer>("PerkWeaponModifyer");
  r.Component<TutorialManager>("TutorialManager");
  // No header above carries this class's name; its declaration arrives through one of the other
  // includes. The same goes for ResetLoadoutOnCancel, HighscorePreviewUI, ScoreTag and
  // PlayLevelButton, so an include that looks unneeded may be what declares them.
  r.Component<PracticeTargetCoinDrop>("PracticeTargetCoinDrop");
  r.Component<TipManager>("TipManager");
  r.Component<TooltipManager>("TooltipManager");
  r.Component<AfterTutorialTipManager>("AfterTutorialTipManager");
  r.Component<LoadoutUIHelper>("LoadoutUIHelper");
  r.Component<ResetLoadoutOnCancel>("ResetLoadoutOnCancel");
  r.Component<PerkSelectionTooltipHelper>("PerkSelectionTooltipHelper");
  r.Component<HighscoreTable>("HighscoreTable");
  r.Component<HighscorePreviewUI>("HighscorePreviewUI");
  r.Component<ScoreTag>("ScoreTag");
  r.Component<QuestEntry>("QuestEntry");
  // QuestEntry::Init searches each copied icon template for this component and leaves the icon
  // unfilled if there is none.
  r.Component<QuestConditionEquippable>("QuestConditionEquippable");
  r.Component<LevelInteractor>("LevelInteractor");
  r.Component<BonusLevelInteractor>("BonusLevelInteractor");
  r.Component<EternalTrialsInteractor>("EternalTrialsInteractor");
  r.Component<WardrobeInteractor>("WardrobeInteractor");
  r.Component<DLCLevelInteractor>("DLCLevelInteractor");
  r.Component<TelePlayer>("TelePlayer");
  r.Component<LevelSelectManager>("LevelSelectManager");
  r.Component<PerkSelectionGroup>("PerkSelectionGroup");
  r.Component<PerkSelectionItem>("PerkSelectionItem");
  r.Component<PlayLevelButton>("PlayLevelButton");
  // This list follows the component that owns the enum, whereas the wardrobe lists come before
  // theirs, so the calls keep no fixed order between an enum and its owner.
  r.Enum<PerkSelectionGroup::Type>({{"Weapons", PerkSelectionGroup::Type::Weapons},
                                    {"Perks", PerkSelectionGroup::Type::Perks},
                                    {"Mutations", PerkSelectionGroup::Type::Mutations},
                                    {"FixedLoadout", PerkSelectionGroup::Type::FixedLoadout}});
  // QuestMenu creates no tags: it looks for this component on the children it already has.
  r.Component<QuestTagUI>("QuestTagUI");
  // Registered like the others although its Describe lists no fields.
  r.Component<QuestMenu>("QuestMenu");
  // Its perkManager reference is left out of Describe, because Start or UpdateData fills it at run
  // time.
  r.Component<QuestOverallProgressDisplay>("QuestOverallProgressDisplay");
  // A record because Quest is a plain struct and not a Behaviour; QuestMenu takes its quests by
  // value in a vector. Its Describe lists four fields, the kind and the data for the kinds that
  // need some.
  r.Record<Quest>("Quest");
  // Covers all four kinds. A new kind needs a pair here and a case in each switch on the type:
  // Quest::CheckBeaten, quest_text::KindKey, Line and Tag, and QuestTagUI::UpdateVisualization.
  // Without its case in CheckBeaten, such a quest would fall through to false and stay incomplete.
  r.Enum<Quest::EType>({{"BeatTheLevel", Quest::EType::BeatTheLevel},
                        {"BeatTheLevelWith", Quest::EType::BeatTheLevelWith},
                        {"AchieveScoreOf", Quest::EType::AchieveScoreOf},
                        {"BeatTheLevelWithout", Quest::EType::BeatTheLevelWithout}});
}

}  // namespace vostamar
