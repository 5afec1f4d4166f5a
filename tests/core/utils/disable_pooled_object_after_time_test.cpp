// Timed switch-off of pooled objects.
#include "core/utils/disable_pooled_object_after_time.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"

namespace vostamar {
namespace {

// Delays are run out, interrupted or reset on one object, using frames of 0.1 s. The held wait
// decides what happens: interrupting it switches the object off early, while resetting drops it
// and leaves the object shown.
class DisablePooledObjectAfterTimeTest : public ::testing::Test {
 protected:
  eng::EngineHarness h{0.1f};
  DisablePooledObjectAfterTime* d =
      h.scene().CreateGameObject("fx")->AddComponent<DisablePooledObjectAfterTime>();
};

TEST_F(DisablePooledObjectAfterTimeTest, SwitchesOffAfterTheDelay) {
  d->DisableAfter(0.3f);
  // Checked at 0.2 s and 0.4 s, either side of the 0.3 s delay, so rounding in the summed frame
  // times cannot decide the result.
  h.Step(2);
  EXPECT_TRUE(d->gameObject().activeSelf());
  h.Step(2);
  EXPECT_FALSE(d->gameObject().activeSelf());
}

TEST_F(DisablePooledObjectAfterTimeTest, AnInactiveObjectStartsNoWait) {
  d->gameObject().SetActive(false);
  d->DisableAfter(0.1f);
  EXPECT_FALSE(d->disableCoroutine.running());
}

TEST_F(DisablePooledObjectAfterTimeTest, InterruptSwitchesOffAtOnceAndResetShowsItAgain) {
  d->DisableAfter(5);
  d->InterruptDisableCoroutine();
  EXPECT_FALSE(d->gameObject().activeSelf());
  d->gameObject().SetActive(true);
  d->DisableAfter(5);
  d->ResetDisabledObject();
  EXPECT_TRUE(d->gameObject().activeSelf());
  // Six seconds outlast the 5 s delay, so a wait that was still alive would have hidden the object
  // by now.
  h.StepSeconds(6);
  EXPECT_TRUE(d->gameObject().activeSelf()) << "the pending switch-off was stopped";
  d->InterruptDisableCoroutine();
  EXPECT_TRUE(d->gameObject().activeSelf()) << "without a held wait nothing happens";
}

}  // namespace
}  // namespace vostamar
