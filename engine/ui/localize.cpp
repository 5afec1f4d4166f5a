#include "engine/ui/localize.h"

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/services/localization.h"
#include "engine/ui/graphic.h"

namespace eng {

void Localize::Describe(Fields<Localize>& f) {
  f.Field("term", &Localize::term);
  f.Field("onLocalize", &Localize::onLocalize);
  f.Method("OnLocalize", &Localize::OnLocalize);
}

void Localize::SetTerm(std::string newTerm) {
  term = std::move(newTerm);
  OnLocalize();
}

std::string Localize::translation() const { return Localization::GetTranslation(term); }

void Localize::OnLocalize() {
  if (!term.empty()) {
    if (Text* label = gameObject().GetComponent<Text>()) label->SetText(translation());
  }
  onLocalize.Invoke();
}

void Localize::OnEnable() {
  languageChanged_ = Localization::languageChanged().Connect(this, [this] { OnLocalize(); });
  OnLocalize();
}

void Localize::OnDisable() { languageChanged_.Disconnect(); }

}  // namespace eng
