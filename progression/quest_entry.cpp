/*
 * Fills one quest line and its item icons. QuestEntry::Init has quest_text::Line compute the
 * state, keeps it for State(), then pushes it to whichever widgets are wired. For a quest that
 * names items it copies the icon template once per item, and SetData fills each copy.
 */
#include "progression/quest_entry.h"

#include "core/perk_system/equippable.h"
#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "progression/loadout/loadout_rules.h"
#include "progression/quest_text.h"
#include "ui/voui_data_tiles.h"

namespace vostamar {

void QuestConditionEquippable::Describe(eng::Fields<QuestConditionEquippable>& f) {
  f.Field("weaponBgColor", &QuestConditionEquippable::weaponBgColor);
  f.Field("perkBgColor", &QuestConditionEquippable::perkBgColor);
  f.Field("mutatorBgColor", &QuestConditionEquippable::mutatorBgColor);
  f.Field("background", &QuestConditionEquippable::background);
  f.Field("icon", &QuestConditionEquippable::icon);
}

// A null item clears the sprite. The colour comes from this widget's own fields, not from the
// background stored in the line state, and any kind other than weapon or mutator gets the perk
// colour.
void QuestConditionEquippable::SetData(const std::shared_ptr<Equippable>& data) {
  if (eng::Image* i = icon.get()) i->SetSprite(data ? LoadTileSprite(data->icon) : nullptr);
  eng::Image* bg = background.get();
  if (!bg) return;
  switch (loadout::KindOf(data.get())) {
    case loadout::Kind::Weapon:
      bg->SetColor(weaponBgColor);
      break;
    case loadout::Kind::Mutator:
      bg->SetColor(mutatorBgColor);
      break;
    default:
      bg->SetColor(perkBgColor);
      break;
  }
}

// Defined here because the header only forward-declares QuestLineState, and unique_ptr needs the
// complete type to delete it. State() is valid even before Init, as the state exists from
// construction.
QuestEntry::QuestEntry() : state_(std::make_unique<QuestLineState>()) {}
QuestEntry::~QuestEntry() = default;

void QuestEntry::Describe(eng::Fields<QuestEntry>& f) {
  f.Field("questText", &QuestEntry::questText);
  f.Field("numericalCondition", &QuestEntry::numericalCondition);
  f.Field("equippableConditionsParent", &QuestEntry::equippableConditionsParent);
  f.Field("equippableConditionTemplate", &QuestEntry::equippableConditionTemplate);
  f.Field("canvasGroup", &QuestEntry::canvasGroup);
}

// Call it once per entry: icons are appended to the row, and those of an earlier call are not
// removed.
void QuestEntry::Init(const Quest& data, int index, bool completed) {
  *state_ = quest_text::Line(data, index, completed);
  const QuestLineState& s = *state_;
  if (eng::Text* t = questText.get()) {
    t->SetText(s.text);
    t->strikethrough = s.strikethrough;
  }
  if (eng::Text* n = numericalCondition.get()) {
    n->gameObject().SetActive(s.showNumber);
    if (s.showNumber) n->SetText(s.number);
  }
  if (eng::GameObject* row = equippableConditionsParent.get()) {
    row->SetActive(s.showItems);
    if (s.showItems && !equippableConditionTemplate.valid() && !s.items.empty())
      eng::Log::Error("The quest line has no item icon template.", this);
    if (s.showItems && equippableConditionTemplate.valid()) {
      for (const QuestConditionEquippableState& item : s.items) {
        // A copy without a QuestConditionEquippable stays in the row unfilled.
        eng::GameObject* made = eng::Instantiate(equippableConditionTemplate, &row->transform());
        auto* icon = made ? made->GetComponentInChildren<QuestConditionEquippable>(true) : nullptr;
        if (icon) icon->SetData(item.item);
      }
    }
  }
  if (eng::CanvasGroup* g = canvasGroup.get()) g->SetAlpha(s.opacity);
}

}  // namespace vostamar
