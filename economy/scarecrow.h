#pragma once
// Marks a field's build slot with its scarecrow, which the mill's scarecrow improvement shows.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
}  // namespace eng

namespace vostamar {

class Scarecrow : public eng::Behaviour {
 public:
  eng::Ref<eng::GameObject> scareCrow;  ///< The scarecrow object (authored).
  static void Describe(eng::Fields<Scarecrow>& f);
  const char* typeName() const override { return "Scarecrow"; }
};

}  // namespace vostamar
