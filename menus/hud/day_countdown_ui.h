#pragma once
// The clock of an automatic day or night: shown while the current phase ends by itself, with
// the time it has left as "m:ss".
#include <string>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
class Text;
}  // namespace eng

namespace vostamar {

class DayNightCycle;

class DayCountdownUI : public eng::Behaviour {
 public:
  eng::Ref<eng::GameObject> parentToToggle;  ///< Shown while the phase is automated.
  eng::Ref<eng::Text> clockText;             ///< The remaining time.
  eng::Ref<DayNightCycle> dayNightCycle;     ///< The level's cycle; looked up while none.

  /// "m:ss" of the whole seconds of `timeInSeconds`; negative times show 0:00.
  static std::string FormatTime(float timeInSeconds);

  static void Describe(eng::Fields<DayCountdownUI>& f);
  const char* typeName() const override { return "DayCountdownUI"; }
  void Start() override;
  void Update() override;
};

}  // namespace vostamar
