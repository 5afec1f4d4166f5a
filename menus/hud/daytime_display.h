#pragma once
// A plain label of the time of day: "Day" or "Night".
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class Text;
}

namespace vostamar {

class DaytimeDisplay : public eng::Behaviour {
 public:
  eng::Ref<eng::Text> display;  ///< The label written; nothing while no cycle exists.

  static void Describe(eng::Fields<DaytimeDisplay>& f);
  const char* typeName() const override { return "DaytimeDisplay"; }
  void Update() override;
};

}  // namespace vostamar
