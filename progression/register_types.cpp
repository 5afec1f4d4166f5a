#include "progression/register_types.h"

#include "engine/content/type_registry.h"
#include "progression/wardrobe/wardrobe_tent_transition.h"
#include "progression/loadout/loadout_ui_helper.h"
#include "progression/loadout/perk_selection_tooltip_helper.h"
#include "progression/perks/interest_perk.h"
#include "progression/perks/perk_destroy_game_object_modifyer.h"
#include "progression/perks/perk_range_modifyer.h"
#include "progression/quest.h"
#include "progression/quest_entry.h"
#include "progression/tutorial/after_tutorial_tip_manager.h"
#include "progression/tutorial/tooltip_manager.h"
#include "progression/tutorial/tutorial_manager.h"

namespace vostamar {

void RegisterProgressionTypes(eng::TypeRegistry& r) {
  r.Component<InterestPerk>("InterestPerk");
  r.Component<WardrobeTentTransition>("WardrobeTentTransition");
  r.Component<PerkDestroyGameObjectModifyer>("PerkDestroyGameObjectModifyer");
  r.Component<PerkRangeModifyer>("PerkRangeModifyer");
  r.Component<TutorialManager>("TutorialManager");
  r.Component<TooltipManager>("TooltipManager");
  r.Component<AfterTutorialTipManager>("AfterTutorialTipManager");
  r.Component<LoadoutUIHelper>("LoadoutUIHelper");
  r.Component<ResetLoadoutOnCancel>("ResetLoadoutOnCancel");
  r.Component<PerkSelectionTooltipHelper>("PerkSelectionTooltipHelper");
  r.Component<QuestEntry>("QuestEntry");
  r.Component<QuestConditionEquippable>("QuestConditionEquippable");
  r.Record<Quest>("Quest");
  r.Enum<Quest::EType>({{"BeatTheLevel", Quest::EType::BeatTheLevel},
                        {"BeatTheLevelWith", Quest::EType::BeatTheLevelWith},
                        {"AchieveScoreOf", Quest::EType::AchieveScoreOf},
                        {"BeatTheLevelWithout", Quest::EType::BeatTheLevelWithout}});
}

}  // namespace vostamar
