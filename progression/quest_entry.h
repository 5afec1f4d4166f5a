#pragma once
// The quest widgets of the loadout frame: QuestEntry, one quest line (its letter, kind, number or
// item icons; faded, struck and upper-cased once the quest is done), and
// QuestConditionEquippable, one item icon of a line on its kind's colour. What they show is
// decided by quest_text::Line; the widgets copy it onto their labels, images and group.
#include <memory>

#include "engine/content/color.h"
#include "engine/content/fields_fwd.h"
#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class CanvasGroup;
class GameObject;
class Image;
class Text;
}  // namespace eng

namespace vostamar {

class Equippable;
struct Quest;
struct QuestLineState;

class QuestConditionEquippable : public eng::Behaviour {
 public:
  eng::Color weaponBgColor{0.55f, 0.27f, 0.20f, 1};
  eng::Color perkBgColor{0.20f, 0.36f, 0.55f, 1};
  eng::Color mutatorBgColor{0.42f, 0.24f, 0.52f, 1};
  eng::Ref<eng::Image> background, icon;

  /// The item's icon on the background colour of its kind.
  void SetData(const std::shared_ptr<Equippable>& data);

  static void Describe(eng::Fields<QuestConditionEquippable>& f);
  const char* typeName() const override { return "QuestConditionEquippable"; }
};

class QuestEntry : public eng::Behaviour {
 public:
  eng::Ref<eng::Text> questText, numericalCondition;
  eng::Ref<eng::GameObject> equippableConditionsParent;
  eng::Template equippableConditionTemplate;  ///< A QuestConditionEquippable icon.
  eng::Ref<eng::CanvasGroup> canvasGroup;     ///< Fades a completed line.

  /// Fills the line for the quest at `index` (0 is "A.") of its level.
  void Init(const Quest& data, int index, bool completed);
  /// The state the line shows (after Init).
  const QuestLineState& State() const { return *state_; }

  QuestEntry();
  ~QuestEntry() override;
  static void Describe(eng::Fields<QuestEntry>& f);
  const char* typeName() const override { return "QuestEntry"; }

 private:
  std::unique_ptr<QuestLineState> state_;
};

}  // namespace vostamar
