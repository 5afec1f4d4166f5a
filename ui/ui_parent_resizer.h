#pragma once
// A panel that takes the height of the elements it observes (stacked with spacing, plus padding),
// limited to the room above a clamp area, and reports how far its content overflows that room.
// It works in the late update, only after a trigger or a change of the clamp area's size.
#include <cstdint>
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class RectTransform;
}  // namespace eng

namespace vostamar {

class UIParentResizer : public eng::Behaviour {
 public:
  enum class Mode : int32_t { Vertical = 0 };

  Mode mode = Mode::Vertical;   ///< Only vertical (Vertical).
  float minHeight = 0;          ///< Content height at least, units (0).
  float padding = 30;           ///< Added above and below the content, units (30).
  float elementSpacing = 0;     ///< Between two observed elements, units (0).
  std::vector<eng::Ref<eng::RectTransform>> observedElements;  ///< Stacked; inactive skipped.
  eng::Ref<eng::RectTransform> clampArea;  ///< Optional: the resizer ends above its bottom edge.
  float clampMargin = 20;       ///< Kept free above the clamp area's bottom edge, units (20).
  eng::Event<> onResized;       ///< After every resize.

  // ---- Run-time state ----
  bool dirty = false;            ///< Resize at the next late update.
  glm::vec2 lastClampSize{0};    ///< The clamp area's size at the last resize.

  /// How far the content exceeds the room above the clamp area, units (0 without one).
  float Overflow() const { return overflow_; }
  /// Resizes at the next late update.
  void Trigger() { dirty = true; }
  /// The resize itself.
  void Resize();

  static void Describe(eng::Fields<UIParentResizer>& f);
  void LateUpdate() override;
  const char* typeName() const override { return "UIParentResizer"; }

 private:
  float overflow_ = 0;
};

}  // namespace vostamar
