#pragma once
// A minimal end panel: as soon as the match ends it shows the victory or the defeat panel and
// the plain score. It listens to the match's state changes while it lives.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
class Text;
}  // namespace eng

namespace vostamar {

class EndOfMatchUI : public eng::Behaviour {
 public:
  eng::Ref<eng::GameObject> victoryScreen, defeatScreen;
  eng::Ref<eng::Text> scorePanel;  ///< "score: n"; hidden until the match ends.

  /// Shows the panel of an end state; other states change nothing.
  void GamestateHasChanged();

  void Start() override;
  void OnDestroy() override;
  static void Describe(eng::Fields<EndOfMatchUI>& f);
  const char* typeName() const override { return "EndOfMatchUI"; }

 private:
  eng::Connection stateChanged_;
};

}  // namespace vostamar
