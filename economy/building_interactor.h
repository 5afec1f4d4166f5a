#pragma once
// The hero's way into a build slot: harvest by day, hold-to-pay upgrades. This version holds
// the night's knock-out mark that the match score reads, the choice wait the hero's focus
// respects and the preview switch; harvest and payment grow it with the build slots.
#include "economy/interactor_base.h"

namespace eng {
template <class T>
class Fields;
}  // namespace eng

namespace vostamar {

class BuildingInteractor : public InteractorBase {
 public:
  /// Held "Preview Build Options": every slot shows its next build. Copied each frame by the
  /// hero's interaction.
  static bool displayAllBuildPreviews;

  bool knockedOutTonight = false;   ///< The building went down since the last dusk.
  bool isWaitingForChoice = false;  ///< An upgrade choice is open for this building.

  static void Describe(eng::Fields<BuildingInteractor>& f);
  bool KnockedOutTonight() const { return knockedOutTonight; }
  bool IsWaitingForChoice() const { return isWaitingForChoice; }
  /// Marks the building as down for tonight (no harvest at the next dawn).
  virtual void OnKnockOut() { knockedOutTonight = true; }

  void Focus(PlayerInteraction* player) override { (void)player; }
  void Unfocus(PlayerInteraction* player) override { (void)player; }
  const char* typeName() const override { return "BuildingInteractor"; }
};

}  // namespace vostamar
