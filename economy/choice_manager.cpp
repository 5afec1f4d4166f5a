#include "economy/choice_manager.h"

#include "engine/content/fields.h"

namespace vostamar {

eng::Ref<ChoiceManager> ChoiceManager::instance;

void ChoiceManager::Describe(eng::Fields<ChoiceManager>& f) {
  f.Method("CancelChoice", &ChoiceManager::CancelChoice);
}

}  // namespace vostamar
