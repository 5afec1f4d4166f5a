/*
 * Fills one shared tooltip from the tile that the target frame has focused or selected. OnFocus
 * and OnSelection pass the element to MakeCurrent, which stores it in the slot of its type and
 * empties the others, and UpdateTooltip then draws from the slot that is set. The slots keep their
 * values between calls, so UpdateTooltip can also run alone to refresh the same element. Its
 * helpers for statistics, badge and enemy icon each cope with their widget being absent.
 */
#include "progression/loadout/perk_selection_tooltip_helper.h"

#include "core/perk_system/equippable.h"
#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "menus/pause/player_units_info.h"
#include "ui/balancing/text_translator.h"
#include "ui/settings/settings_manager.h"
#include "ui/ui_frame.h"
#include "ui/ui_parent_resizer.h"
#include "ui/voui_data_tiles.h"

namespace vostamar {

void PerkSelectionTooltipHelper::Describe(eng::Fields<PerkSelectionTooltipHelper>& f) {
  using H = PerkSelectionTooltipHelper;
  f.Field("targetFrame", &H::targetFrame);
  f.Field("selectionTitle", &H::selectionTitle);
  f.Field("selectionDescription", &H::selectionDescription);
  f.Field("selectionIcon", &H::selectionIcon);
  f.Field("background", &H::background);
  f.Field("eliteBackground", &H::eliteBackground);
  f.Field("sizer", &H::sizer);
  f.Field("disableOnNullSelect", &H::disableOnNullSelect);
  f.Field("tooltipParent", &H::tooltipParent);
  f.Field("enemyNumberBg", &H::enemyNumberBg);
  f.Field("enemyNumberText", &H::enemyNumberText);
  f.Field("UnitStatsDisplay", &H::UnitStatsDisplay);
  f.Method("OnSelection", &H::OnSelection);
  f.Method("OnFocus", &H::OnFocus);
  f.Method("UpdateTooltip", &H::UpdateTooltip);
}

void PerkSelectionTooltipHelper::ShowParent(bool shown) {
  if (eng::GameObject* p = tooltipParent.get()) p->SetActive(shown);
}

// Tries the four supported tile types. For any other element it returns false before touching the
// slots, so the previous element stays current.
bool PerkSelectionTooltipHelper::MakeCurrent(VostamarUIElement* e) {
  auto* equippable = dynamic_cast<VOUIEquippable*>(e);
  auto* enemy = dynamic_cast<VOUIEnemy*>(e);
  auto* income = dynamic_cast<VOUIIncomeDisplay*>(e);
  auto* unit = dynamic_cast<VOUIPlayerUnit*>(e);
  if (!equippable && !enemy && !income && !unit) return false;
  // All four are written, nulls included. UpdateTooltip takes the first slot that is set, so a
  // leftover equippable would hide an enemy selected after it.
  currentEquippableElement = equippable;
  currentEnemyElement = enemy;
  currentIncomeDisplay = income;
  currentPlayerUnitElement = unit;
  return true;
}

// With nothing selected the tooltip stays as it is. disableOnNullSelect takes effect for a
// selected element of an unsupported type.
void PerkSelectionTooltipHelper::OnSelection() {
  UIFrame* f = targetFrame.get();
  VostamarUIElement* selected = f ? f->CurrentSelection() : nullptr;
  if (!selected) return;
  if (!MakeCurrent(selected)) {
    if (disableOnNullSelect) ShowParent(false);
    return;
  }
  ShowParent(true);
  UpdateTooltip();
}

void PerkSelectionTooltipHelper::OnFocus() {
  UIFrame* f = targetFrame.get();
  VostamarUIElement* focus = f ? f->CurrentFocus() : nullptr;
  // Focus takes precedence over selection; once it is gone, the tooltip returns to the selected
  // element.
  if (!focus) {
    OnSelection();
    return;
  }
  // Shown before the type check, unlike in OnSelection. If disableOnNullSelect is off, focusing an
  // unsupported element therefore reveals the tooltip with its previous content.
  ShowParent(true);
  if (!MakeCurrent(focus)) {
    if (disableOnNullSelect) ShowParent(false);
    return;
  }
  UpdateTooltip();
}

void PerkSelectionTooltipHelper::SetEnemySprite(const WaveEnemyInfo& info) {
  eng::Image* icon = selectionIcon.get();
  if (!icon) return;
  const SettingsManager* settings = SettingsManager::Instance();
  // The alternative icon needs both the setting and a non-empty entry. An enemy without one keeps
  // its normal icon even when the setting is on.
  const bool alternative = settings && settings->ArachnophobiaMode() && !info.AltEnemyIcon.empty();
  icon->SetSprite(LoadTileSprite(alternative ? info.AltEnemyIcon : info.enemyIcon));
}

void PerkSelectionTooltipHelper::ShowStats(bool unitStats) {
  UnitStatsDisplayUI* stats = UnitStatsDisplay.get();
  if (!stats) return;
  const SettingsManager* settings = SettingsManager::Instance();
  // The caller says whether the element has statistics, and the player's setting can still hide
  // them. Without a settings manager they stay hidden.
  const bool show = unitStats && settings && settings->EnableUnitStats();
  stats->gameObject().SetActive(show);
  if (!show) return;
  // Reads the slots, so MakeCurrent must have run. As it empties the slots that do not fit, the
  // panel gets the data of the current element alone.
  if (VOUIEnemy* enemy = currentEnemyElement.get()) stats->SetStats(enemy->Data());
  if (VOUIPlayerUnit* unit = currentPlayerUnitElement.get()) stats->SetStats(unit->Data());
}

// When hidden, count and fill are ignored, which is why callers then pass 0 and an empty colour.
void PerkSelectionTooltipHelper::ShowBadge(bool shown, int count, const eng::Color& fill) {
  eng::RoundedImage* badge = enemyNumberBg.get();
  if (!badge) return;
  badge->gameObject().SetActive(shown);
  if (!shown) return;
  badge->SetColor(fill);
  if (eng::Text* t = enemyNumberText.get()) t->SetText(std::to_string(count));
}

// Draws the first slot that still resolves, in the order equippable, enemy, player unit, income
// display. Each branch sets background, icon, badge and statistics anew, so nothing from the
// previous kind of tile shows through.
void PerkSelectionTooltipHelper::UpdateTooltip() {
  std::string title, description;
  eng::RoundedImage* bg = background.get();
  eng::RoundedImage* elite = eliteBackground.get();
  eng::Image* icon = selectionIcon.get();
  // Both images get the same colours, and the two flags decide which is enabled. Enemies and units
  // pass opposite flags, so just one of the pair is visible.
  auto setBackground = [&](const eng::Color& outline, const eng::Color& fill, bool plain,
                           bool isElite) {
    if (bg) {
      bg->SetOutlineColor(outline);
      bg->SetColor(fill);
      bg->SetEnabled(plain);
    }
    if (elite) {
      elite->SetOutlineColor(outline);
      elite->SetColor(fill);
      elite->SetEnabled(isElite);
    }
  };

  if (VOUIEquippable* tile = currentEquippableElement.get()) {
    const Equippable* item = tile->Data().get();
    // A locked tile shows the general locked title and the item's hint. Its icon is taken from the
    // tile itself, so the tooltip matches what the grid displays.
    if (tile->Locked()) {
      title = TextTranslator::Translate(kLockedTerm);
      description = item ? item->GetLockedTooltip() : std::string();
      if (icon) icon->SetSprite(tile->IconImg() ? tile->IconImg()->sprite : nullptr);
    } else {
      title = item ? TextTranslator::Translate(item->LOCIDENTIFIER_NAME()) : std::string();
      description =
          item ? TextTranslator::Translate(item->LOCIDENTIFIER_DESCRIPTION()) : std::string();
      if (icon) icon->SetSprite(item ? LoadTileSprite(item->icon) : nullptr);
    }
    setBackground(tile->GetDefaultOutlineColor(), tile->GetBackgroundColor(), true, false);
    if (icon) icon->SetColor(tile->GetIconColor());
    ShowBadge(false, 0, {});
    ShowStats(false);
  } else if (VOUIEnemy* enemy = currentEnemyElement.get()) {
    const WaveEnemyInfo& info = enemy->Data();
    // With a prefix that translates to "Elite" and the name "Runner" the title reads "Elite
    // Runner". The name is used as stored, without a translation lookup.
    title = (info.eliteEnemy ? TextTranslator::Translate(kElitePrefixTerm) + " " : std::string()) +
            info.enemyName;
    description = info.enemyDescription;
    SetEnemySprite(info);
    const eng::Color outline = enemy->GetDefaultOutlineColor();
    setBackground(outline, enemy->GetBackgroundColor(), !info.eliteEnemy, info.eliteEnemy);
    if (icon) icon->SetColor(enemy->GetIconColor());
    // The badge is filled with the tile's outline colour, so the number matches the tooltip's
    // border.
    ShowBadge(true, info.enemyCount, outline);
    ShowStats(true);
  } else if (VOUIPlayerUnit* unit = currentPlayerUnitElement.get()) {
    const UnitInfo& info = unit->Data();
    title = (info.eliteUnit ? TextTranslator::Translate(kElitePrefixTerm) + " " : std::string()) +
            info.unitName;
    description = info.unitDescription;
    // The unit's icon is handed over directly, while equippables and enemies load theirs through
    // LoadTileSprite.
    if (icon) icon->SetSprite(info.unitIcon);
    const eng::Color outline = unit->GetDefaultOutlineColor();
    setBackground(outline, unit->GetBackgroundColor(), !info.eliteUnit, info.eliteUnit);
    if (icon) icon->SetColor(unit->GetIconColor());
    ShowBadge(true, info.unitCount, outline);
    ShowStats(true);
  } else if (VOUIIncomeDisplay* income = currentIncomeDisplay.get()) {
    title = income->GetTitle();
    description = income->GetDescription();
    // Icon and background may both be missing on an income display; white then stands in for their
    // colours.
    eng::Image* own = income->IconImg();
    if (icon) icon->SetSprite(own ? own->sprite : nullptr);
    const eng::Color outline = income->GetDefaultOutlineColor();
    const eng::RoundedImage* ownBg = income->backgroundImg.get();
    setBackground(outline, ownBg ? ownBg->color : eng::Color::White(), true, false);
    if (icon) icon->SetColor(own ? own->color : eng::Color::White());
    ShowBadge(true, income->CurrentIncome(), outline);
    ShowStats(false);
  } else {
    // Reached when no slot is set or the tile behind it has been destroyed. Returning here keeps
    // the last texts instead of blanking them.
    return;
  }
  if (eng::Text* t = selectionTitle.get()) t->SetText(title);
  if (eng::Text* d = selectionDescription.get()) d->SetText(description);
  // Runs last, because the size to fit depends on the texts just written.
  if (UIParentResizer* s = sizer.get()) s->Trigger();
}

}  // namespace vostamar
