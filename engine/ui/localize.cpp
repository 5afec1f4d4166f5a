/*
 * A new term, the language event and the relocalise event all end in OnLocalize, which resolves
 * the text through translation() and writes it to the Text on the same object. The two events are
 * connected only between OnEnable and OnDisable, so a disabled label catches up when OnEnable
 * localises it again.
 */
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

namespace {
Localize::Translator& InstalledTranslator() {
  // Built on first use and never deleted, so the reference stays valid during static
  // initialisation and at exit.
  static Localize::Translator* t = new Localize::Translator();
  return *t;
}
Event<>& RelocalizeRequested() {
  static Event<>* e = new Event<>();
  return *e;
}
}  // namespace

void Localize::SetTranslator(Translator translator) {
  InstalledTranslator() = std::move(translator);
}

void Localize::RelocalizeAll() { RelocalizeRequested().Invoke(); }

std::string Localize::translation() const {
  if (const Translator& t = InstalledTranslator()) return t(term);
  return Localization::GetTranslation(term);
}

void Localize::OnLocalize() {
  // An empty term skips only the label; onLocalize is still raised.
  if (!term.empty()) {
    if (Text* label = gameObject().GetComponent<Text>()) label->SetText(translation());
  }
  onLocalize.Invoke();
}

void Localize::OnEnable() {
  languageChanged_ = Localization::languageChanged().Connect(this, [this] { OnLocalize(); });
  relocalize_ = RelocalizeRequested().Connect(this, [this] { OnLocalize(); });
  OnLocalize();
}

void Localize::OnDisable() {
  languageChanged_.Disconnect();
  relocalize_.Disconnect();
}

}  // namespace eng
