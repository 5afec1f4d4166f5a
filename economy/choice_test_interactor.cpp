/*
 * Offers an authored list of choices through the scene's choice manager, on interaction or at
 * start, and keeps the answer as text. The answer may come many frames later, so the callback
 * holds a reference that turns empty if this component is destroyed, not a bare pointer.
 */
#include "economy/choice_test_interactor.h"

#include "economy/build_slot.h"
#include "economy/choice_manager.h"
#include "engine/content/fields.h"
#include "engine/core/log.h"
#include "engine/ui/graphic.h"

namespace vostamar {

void ChoiceTestInteractor::Describe(eng::Fields<ChoiceTestInteractor>& f) {
  f.Field("choices", &ChoiceTestInteractor::choices);
  f.Field("slot", &ChoiceTestInteractor::slot);
  f.Field("resultLabel", &ChoiceTestInteractor::resultLabel);
  f.Field("presentOnStart", &ChoiceTestInteractor::presentOnStart);
}

void ChoiceTestInteractor::Start() {
  if (presentOnStart) InteractionBegin(nullptr);
}

void ChoiceTestInteractor::InteractionBegin(PlayerInteraction*) {
  ChoiceManager* manager = ChoiceManager::instance.get();
  if (!manager) {
    eng::Log::Warning("ChoiceTestInteractor: no choice manager in the scene.", this);
    return;
  }
  std::vector<Choice*> offered;
  // The manager receives pointers into `choices` itself, so the vector must not grow or shrink
  // while the choice is open.
  for (Choice& c : choices) offered.push_back(&c);
  eng::Ref<ChoiceTestInteractor> self(this);
  manager->PresentChoices(
      offered, slot.get(),
      [self](Choice* picked) {
        ChoiceTestInteractor* me = self.get();
        if (!me) return;
        me->lastAnswer = picked ? picked->name : "Cancelled";
        eng::Log::Info("Choice test: " + me->lastAnswer, me);
        if (eng::Text* label = me->resultLabel.get()) label->SetText(me->lastAnswer);
      },
      this);
}

}  // namespace vostamar
