#include "ui/voui_data_tiles.h"

#include <algorithm>
#include <vector>

#include "core/day_night_cycle.h"
#include "core/perk_system/perk_manager.h"
#include "core/tag_manager.h"
#include "core/tagged_object.h"
#include "economy/build_slot.h"
#include "economy/upgrade_builders_guild.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/services/localization.h"
#include "engine/ui/graphic.h"
#include "progression/perks/interest_perk.h"
#include "waves/enemy_spawner.h"

namespace vostamar {

void VOUITileStyle::Describe(eng::Fields<VOUITileStyle>& f) {
  f.Field("scale", &VOUITileStyle::scale);
  f.Field("outlineColor", &VOUITileStyle::outlineColor);
  f.Field("animationCurve", &VOUITileStyle::animationCurve);
  f.Field("animationDuration", &VOUITileStyle::animationDuration);
}

void VOUIPerklike::Describe(eng::Fields<VOUIPerklike>& f) {
  f.Base<SelectionLookElement<VOUITileStyle>>();
  f.Field("highlightIconColor", &VOUIPerklike::highlightIconColor);
  f.Field("backgroundImg", &VOUIPerklike::backgroundImg);
  f.Field("iconImg", &VOUIPerklike::iconImg);
}

eng::Image* VOUIPerklike::IconImg() const { return iconImg.get(); }

void VOUIPerklike::InitializeDefaultStyle() {
  defaultStyle.scale = 1;
  if (const eng::RoundedImage* bg = backgroundImg.get()) defaultStyle.outlineColor = bg->outlineColor;
  defaultStyle.animationCurve = defaultAnimationCurve;
  defaultStyle.animationDuration = defaultAnimationTime;
  defaultStyleInitialized = true;
}

void VOUIPerklike::ApplyStyle(const Style& style) {
  eng::RoundedImage* bg = backgroundImg.get();
  if (!bg) return;
  bg->SetOutlineColor(style.outlineColor);
  bg->transform().SetLocalScale(glm::vec3(style.scale));
}

void VOUIPerklike::Interpolate(const Style& from, const Style& to, float v) {
  eng::RoundedImage* bg = backgroundImg.get();
  if (!bg) return;
  bg->SetOutlineColor(eng::Lerp(from.outlineColor, to.outlineColor, Clamp01(v)));
  bg->transform().SetLocalScale(glm::vec3(from.scale + (to.scale - from.scale) * v));
}

void VOUIIncomeDisplay::Describe(eng::Fields<VOUIIncomeDisplay>& f) {
  f.Base<VOUIPerklike>();
  f.Field("displayNumber", &VOUIIncomeDisplay::displayNumber);
}

void VOUIIncomeDisplay::UpdateData(int wavenumber) {
  // Every built slot on or above a building or a bridge, each once: a slot reached through both
  // a building and a bridge child pays one income, not two.
  std::vector<const BuildSlot*> slots;
  if (const TagManager* tags = TagManager::instance.get()) {
    for (TagManager::ETag tag : {TagManager::ETag::Building, TagManager::ETag::Bridge})
      for (const TaggedObject* t : tags->FindAllTaggedObjectsWithTagDirect_UseWithCare(tag)) {
        const BuildSlot* slot = t->gameObject().GetComponentInParent<BuildSlot>(true);
        if (slot && slot->State() == BuildSlot::BuildingState::Built &&
            std::find(slots.begin(), slots.end(), slot) == slots.end())
          slots.push_back(slot);
      }
  }
  iFromBuildings = iFromInterest = iFromBuildersGuild = iFromTreasureHunter = iFromEnemies = currentIncome = 0;
  for (const BuildSlot* slot : slots) iFromBuildings += slot->GoldIncome();
  if (const DayNightCycle* cycle = DayNightCycle::instance.get();
      cycle && cycle->currentTimestate == DayNightCycle::Timestate::Day)
    if (UpgradeBuildersGuild* guild = UpgradeBuildersGuild::instance.get())
      iFromBuildersGuild += guild->GetIncomeChangeIfNextUpgradeIsPossible();
  if (const PerkManager* perks = PerkManager::instance(); perks && perks->TreasureHunterActive())
    if (const EnemySpawner* spawner = EnemySpawner::instance.get()) {
      int bonus = 0;
      if (spawner->GetTreasureHunterBonus(wavenumber, bonus)) iFromTreasureHunter += bonus;
    }
  iFromEnemies += EnemySpawner::GetWaveInfoByNumber(wavenumber).goldReward;
  if (InterestPerk* interest = InterestPerk::instance.get()) iFromInterest = interest->InterestAmount();
  currentIncome = iFromBuildings + iFromBuildersGuild + iFromTreasureHunter + iFromEnemies + iFromInterest;
  if (eng::Text* text = displayNumber.get()) text->SetText(std::to_string(currentIncome));
}

std::string VOUIIncomeDisplay::GetTitle() const {
  return eng::Localization::GetTranslation(kTitleKey, true, 0, true, false);
}

std::string VOUIIncomeDisplay::GetDescription() const {
  std::string out = "\n";
  auto line = [&out](const char* term, int amount) {
    out += eng::Localization::GetTranslation(term, true, 0, true, false);
    out += " <sprite name=arrow_right> <sprite name=coin><style=Body Numerals>";
    out += std::to_string(amount);
    out += "</style>\n";
  };
  line("Menu/Income From Buildings", iFromBuildings);
  if (iFromBuildersGuild > 0) line("Building/Castle Center Choice Builder's Guild", iFromBuildersGuild);
  if (iFromTreasureHunter > 0) line("Equippable/Treasure Hunter", iFromTreasureHunter);
  if (iFromInterest > 0) line("Equippable/Interest", iFromInterest);
  line("Menu/Income From Enemies", iFromEnemies);
  return out;
}

}  // namespace vostamar
