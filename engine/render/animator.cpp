#include "engine/render/animator.h"

#include "engine/content/fields.h"

namespace eng {

void Animator::BoolParameter::Describe(Fields<BoolParameter>& f) {
  f.Field("name", &BoolParameter::name);
  f.Field("value", &BoolParameter::value);
}

void Animator::Describe(Fields<Animator>& f) { f.Field("bools", &Animator::bools); }

void Animator::SetBool(std::string_view name, bool value) {
  for (BoolParameter& p : bools) {
    if (p.name == name) {
      p.value = value;
      return;
    }
  }
  bools.push_back({std::string(name), value});
}

bool Animator::GetBool(std::string_view name) const {
  for (const BoolParameter& p : bools)
    if (p.name == name) return p.value;
  return false;
}

}  // namespace eng
