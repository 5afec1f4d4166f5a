/*
 * Keeps the fill of one slot and shows it as the scale of a target. AddFill is called again and
 * again with small shares until it answers full; SetEmpty or Appear starts the slot over. The fill
 * target and the feedbacks are optional, since each is checked before use.
 */
#include "economy/coinslot.h"

#include <algorithm>

#include "engine/content/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/services/feedback/feedback_player.h"

namespace vostamar {

namespace {
void Play(const eng::Ref<eng::FeedbackPlayer>& f) {
  if (eng::FeedbackPlayer* p = f.get()) p->Play();
}
void Stop(const eng::Ref<eng::FeedbackPlayer>& f) {
  if (eng::FeedbackPlayer* p = f.get()) p->Stop();
}
}  // namespace

void Coinslot::Describe(eng::Fields<Coinslot>& f) {
  f.Field("fillTarget", &Coinslot::fillTarget);
  f.Field("fillCurve", &Coinslot::fillCurve);
  f.Field("fullFeedback", &Coinslot::fullFeedback);
  f.Field("deniedFeedback", &Coinslot::deniedFeedback);
  f.Field("appearFeedback", &Coinslot::appearFeedback);
  f.Field("disappearFeedback", &Coinslot::disappearFeedback);
  f.Field("fullCompleteFeedback", &Coinslot::fullCompleteFeedback);
  f.Field("fill01", &Coinslot::fill01);
}

bool Coinslot::AddFill(float percentage, bool isLastCoin) {
  // The sum may pass 1 and only the curve's input is clamped: 0.95 plus 0.1 is kept as 1.05 but
  // drawn as 1.
  fill01 += percentage;
  if (eng::Transform* t = fillTarget.get())
    t->SetLocalScale(glm::vec3(1) * fillCurve.Evaluate(std::clamp(fill01, 0.0f, 1.0f)));
  // A further call on a full slot would play the feedback again, so the caller has to move on once
  // the answer is true.
  if (fill01 >= 1) Play(isLastCoin ? fullCompleteFeedback : fullFeedback);
  return isFull();
}

void Coinslot::SetEmpty() {
  fill01 = 0;
  if (eng::Transform* t = fillTarget.get()) t->SetLocalScale(glm::vec3(0));
}

void Coinslot::PlayDeny() { Play(deniedFeedback); }

void Coinslot::StopFeedbacks() {
  Stop(fullFeedback);
  Stop(deniedFeedback);
  Stop(appearFeedback);
  Stop(disappearFeedback);
}

void Coinslot::Appear() {
  StopFeedbacks();
  fill01 = 0;
  if (eng::Transform* t = fillTarget.get()) t->SetLocalScale(glm::vec3(0));
  transform().SetLocalScale(glm::vec3(0));
  Play(appearFeedback);
}

void Coinslot::Disappear() {
  StopFeedbacks();
  Play(disappearFeedback);
}

}  // namespace vostamar
