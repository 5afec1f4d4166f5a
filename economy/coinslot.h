#pragma once
// One coin slot of a cost display. Its fill target grows with the fill along the fill curve;
// each reaction (full, the last slot full, refused, appear, disappear) is an authored feedback.
#include "engine/content/animation_curve.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
template <class T>
class Fields;
class FeedbackPlayer;
class Transform;
}  // namespace eng

namespace vostamar {

class Coinslot : public eng::Behaviour {
 public:
  eng::Ref<eng::Transform> fillTarget;  ///< Scaled with the fill.
  eng::AnimationCurve fillCurve = eng::AnimationCurve::Linear(0, 0, 1, 1);  ///< Fill to scale.
  eng::Ref<eng::FeedbackPlayer> fullFeedback;          ///< The slot became full.
  eng::Ref<eng::FeedbackPlayer> deniedFeedback;        ///< The purse is empty.
  eng::Ref<eng::FeedbackPlayer> appearFeedback;        ///< Brings the slot in (from scale 0).
  eng::Ref<eng::FeedbackPlayer> disappearFeedback;     ///< Takes the slot out.
  eng::Ref<eng::FeedbackPlayer> fullCompleteFeedback;  ///< The last slot of a price became full.
  float fill01 = 0;  ///< The fill from 0; 1 or more is full.

  static void Describe(eng::Fields<Coinslot>& f);

  bool isFull() const { return fill01 >= 1; }
  float CurrentFill01() const { return fill01; }
  /// Adds to the fill and scales the fill target; answers whether the slot is full.
  bool AddFill(float percentage, bool isLastCoin);
  void SetEmpty();
  void PlayDeny();
  /// Stops the feedbacks, empties the slot, scales it to 0 and plays the appear feedback.
  void Appear();
  void Disappear();
  const char* typeName() const override { return "Coinslot"; }

 private:
  void StopFeedbacks();
};

}  // namespace vostamar
