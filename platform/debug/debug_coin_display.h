#pragma once
// A developer aid: shows the hero's purse in a text.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class Text;
}

namespace vostamar {

class PlayerInteraction;

class DebugCoinDisplay : public eng::Behaviour {
 public:
  eng::Ref<eng::Text> target;
  eng::Ref<PlayerInteraction> player;

  const char* typeName() const override { return "DebugCoinDisplay"; }
  void Start() override;
  void Update() override;
  static void Describe(eng::Fields<DebugCoinDisplay>& f);
};

}  // namespace vostamar
