#pragma once
// The range display of a build slot: while the hero is at the slot by day it shows, through the
// ring handler, the reach of what is built and the reach the previewed upgrade would give. The
// ranges come from the direct children of `weaponsParent` that carry an auto-attack (a child a
// perk is about to remove does not count): children active in the scene make the built range,
// children active themselves under an inactive parent (a blueprint's weapons) the preview, and the
// objects the previewed branch would activate add to the preview (a tower upgrade among them
// scales it by its range factor). A shrine's slot also shows, until the shrine wakes, the reach
// within which it collects. The hero's interaction calls Activate and Deactivate as the slot
// nearest to it changes.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
class Transform;
}  // namespace eng

namespace vostamar {

class BuildSlot;
class BuildingInteractor;
class DayNightCycle;
class SettingsManager;
class Shrine;

class BuildingRangeIndicator : public eng::Behaviour {
 public:
  eng::Ref<eng::Transform> weaponsParent;  ///< Its direct children carry the slot's weapons.
  eng::Ref<BuildSlot> buildSlot;           ///< The slot; none: found on the parent.
  eng::Ref<BuildingInteractor> interactor;  ///< The slot's interactor; none: found on the parent.
  eng::Ref<Shrine> optionalShrine;          ///< A shrine's slot: its collection ring; none.
  bool focused = false;
  eng::Event<> onActivate;    ///< Raised by Activate.
  eng::Event<> onDeactivate;  ///< Raised by Deactivate.

  static void Describe(eng::Fields<BuildingRangeIndicator>& f);
  /// Restarts the per-frame range sequence.
  void Activate();
  /// Stops it and hides the slot's rings.
  void Deactivate();
  void OnFocus();
  void OnUnfocus();
  /// The all-towers ring of this slot (with the option to show tower ranges on interaction).
  void DisplayAllTowerRange();
  bool IsActive() const { return tickRoutine.running(); }

  /// One frame of the sequence: works out the ranges and shows or hides the rings.
  void TickOnce();
  float BuiltRange() const { return builtRange_; }
  float PreviewRange() const { return previewRange_; }
  /// The range of one weapon child: its target rules' largest range; 0 when it does not count.
  static float RangeOf(const eng::GameObject& child);

  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;
  const char* typeName() const override { return "BuildingRangeIndicator"; }

 private:
  eng::Coroutine Tick();
  BuildSlot* Slot();
  BuildingInteractor* Interactor();
  bool SlotBuilt();
  glm::vec3 RingPosition();
  bool InteractorFocused();
  void Subscribe();
  eng::CoroutineHandle tickRoutine;
  float builtRange_ = 0, previewRange_ = 0;
  eng::Connection upgraded_, loaded_, option_, timeChange_;
  eng::Ref<DayNightCycle> subscribedCycle_;
  eng::Ref<SettingsManager> subscribedSettings_;
};

}  // namespace vostamar
