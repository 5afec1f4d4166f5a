#pragma once
// Shifts a source's pitch by a random amount when the object appears, then plays it.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class AudioSource;
}

namespace vostamar {

class RandomPichShiftOnStart : public eng::Behaviour {
 public:
  eng::Ref<eng::AudioSource> target;
  float radius = 0.075f;
  const char* typeName() const override { return "RandomPichShiftOnStart"; }
  void Awake() override;
  static void Describe(eng::Fields<RandomPichShiftOnStart>& f);
};

}  // namespace vostamar
