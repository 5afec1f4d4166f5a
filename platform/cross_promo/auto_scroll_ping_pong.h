#pragma once
// Moves a horizontal scroll view back and forth on its own: a fixed share of the scroll range per
// second, resting a second at each end. Still while its content fits the viewport. Scaled time.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class ScrollRect;
}

namespace vostamar::CrossPromo {

class AutoScrollPingPong : public eng::Behaviour {
 public:
  /// Rest at each end, seconds.
  static constexpr float kRestSeconds = 1;

  eng::Ref<eng::ScrollRect> scrollRect;  ///< None: the nearest scroll view above, at start.
  float speed = 0.2f;                    ///< Share of the scroll range per second (0.2).
  int direction = 1;                     ///< +1 towards the right end, -1 back (+1).
  float delayTimer = 0;                  ///< Rest left, seconds.

  void Start() override;
  void Update() override;
  static void Describe(eng::Fields<AutoScrollPingPong>& f);
  const char* typeName() const override { return "AutoScrollPingPong"; }
};

}  // namespace vostamar::CrossPromo
