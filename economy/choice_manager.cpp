#include "economy/choice_manager.h"

#include "engine/content/fields.h"

namespace vostamar {

ChoiceManager* ChoiceManager::instance = nullptr;

void ChoiceManager::Describe(eng::Fields<ChoiceManager>& f) {
  f.Method("CancelChoice", &ChoiceManager::CancelChoice);
}

}  // namespace vostamar
