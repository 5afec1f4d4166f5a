#pragma once
// The range display of a building: while active it draws a ring on the ground for each attack
// range of the building it belongs to (its parent object). The hero's interaction activates it
// when the building comes into reach.
#include "engine/content/color.h"
#include "engine/core/component.h"
#include "engine/core/event.h"

namespace eng {
template <class T>
class Fields;
}  // namespace eng

namespace vostamar {

class BuildingRangeIndicator : public eng::Behaviour {
 public:
  eng::Color ringColor{1, 1, 1, 0.6f};  ///< Colour of the rings. Default white, 60 % opaque.
  float ringThickness = 0.15f;          ///< Width of a ring, units. Default 0.15.
  eng::Event<> onActivate;              ///< Raised by Activate.
  eng::Event<> onDeactivate;            ///< Raised by Deactivate.

  static void Describe(eng::Fields<BuildingRangeIndicator>& f);
  void Activate();
  void Deactivate();
  bool IsActive() const { return active_; }
  /// The ranges drawn: every target rule's range of the attacks below the building (inactive
  /// ones included), largest first; zero ranges are skipped.
  int Ranges(float* out, int capacity) const;

  void LateUpdate() override;
  const char* typeName() const override { return "BuildingRangeIndicator"; }

 private:
  bool active_ = false;
};

}  // namespace vostamar
