#pragma once
// Holds the priority of the audio source on its object, every frame.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class AudioSource;
}

namespace vostamar {

class PriorityOverride : public eng::Behaviour {
 public:
  int prio = 1;
  eng::Ref<eng::AudioSource> target;
  const char* typeName() const override { return "PriorityOverride"; }
  void Start() override;
  void Update() override;
  static void Describe(eng::Fields<PriorityOverride>& f);
};

}  // namespace vostamar
