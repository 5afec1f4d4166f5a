// The persistent runner of timed sequences: frame, time and physics-step waits, stopping, and a
// runner made on demand.
#include "core/utils/coroutine_helper.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/time.h"

namespace vostamar {
namespace {

// Timed actions are handed to static calls on the runner, which creates itself on first use, and
// the harness then advances frames of 0.1 s to show when each action runs. Pending sequences are
// tracked by place, so they can be stopped singly through a handle or together. The empty
// behaviour and the frame counter provide a sequence owned by somebody else, which the runner must
// leave alone. Since the actions capture test locals by reference, those locals have to outlive
// the steps that may run them.
class Other : public eng::Behaviour {};

// Counts before it waits, so starting it already gives 1 and each later frame adds one. It has no
// end of its own.
eng::Coroutine CountFrames(int& frames) {
  for (;;) {
    ++frames;
    co_await eng::NextFrame();
  }
}

class CoroutineHelperTest : public ::testing::Test {
 protected:
  eng::EngineHarness h{0.1f};
  // Members are initialised in declaration order, so the harness must stay above the reference
  // taken from it.
  eng::Scene& scene = h.scene();
};

TEST_F(CoroutineHelperTest, TheFirstRequestMakesAPersistentRunnerAndRunsItsAction) {
  EXPECT_FALSE(CoroutineHelper::HasInstance());
  bool ran = false;
  CoroutineHelper::NextUpdate([&] { ran = true; });
  ASSERT_TRUE(CoroutineHelper::HasInstance());
  CoroutineHelper* runner = CoroutineHelper::Instance();
  EXPECT_EQ(runner->gameObject().name(), "CoroutineHelper");
  // The runner lives in the persistent scene rather than the test's scene, so its waits are not
  // tied to the scene that asked for them.
  EXPECT_EQ(runner->gameObject().scene(), &h.engine().scenes().persistentScene());
  h.Step();
  EXPECT_TRUE(ran);
}

TEST_F(CoroutineHelperTest, AfterZeroRunsOnTheNextFrameNotInsideTheCall) {
  int runs = 0;
  // Even a zero delay waits for a frame, so a caller can finish its own work before the action
  // runs.
  CoroutineHelper::After(0, [&] { ++runs; });
  EXPECT_EQ(runs, 0);
  h.Step();
  EXPECT_EQ(runs, 1);
  h.Step(3);
  EXPECT_EQ(runs, 1) << "an action runs at most once";
}

TEST_F(CoroutineHelperTest, NextUpdateCountsFrames) {
  int runs = 0;
  CoroutineHelper::NextUpdate([&] { ++runs; }, 0);
  EXPECT_EQ(runs, 1) << "count 0 runs inside the call";
  // A negative count acts like 0 and runs inside the call, before the next line is reached.
  CoroutineHelper::NextUpdate([&] { ++runs; }, -2);
  EXPECT_EQ(runs, 2);
  CoroutineHelper::NextUpdate([&] { ++runs; }, 3);
  h.Step(2);
  EXPECT_EQ(runs, 2);
  h.Step();
  EXPECT_EQ(runs, 3) << "on the third frame after the call";
}

TEST_F(CoroutineHelperTest, APausedGameHoldsAfterButNotNextUpdate) {
  eng::Time::SetTimeScale(0);
  bool after = false, next = false;
  CoroutineHelper::After(0.2f, [&] { after = true; });
  CoroutineHelper::NextUpdate([&] { next = true; });
  // Ten frames at time scale 0 are plenty for a wait counted in frames but add no game time, so
  // the 0.2 s wait has not moved.
  h.Step(10);
  EXPECT_TRUE(next);
  EXPECT_FALSE(after);
  eng::Time::SetTimeScale(1);
  // Two frames of 0.1 s now supply the whole 0.2 s.
  h.Step(2);
  EXPECT_TRUE(after);
}

TEST_F(CoroutineHelperTest, NextFixedUpdateRunsAfterThePhysicsStep) {
  int64_t stepAtRun = -1;
  CoroutineHelper::NextFixedUpdate([&] { stepAtRun = eng::Time::State().fixedStepCount; });
  // Read after the request but before the frame. A result of one more shows that the physics step
  // was already counted when the action ran.
  const int64_t before = eng::Time::State().fixedStepCount;
  h.Step();
  EXPECT_EQ(stepAtRun, before + 1);
}

TEST_F(CoroutineHelperTest, StopEndsAPendingWait) {
  bool ran = false;
  auto handle = CoroutineHelper::After(0.1f, [&] { ran = true; });
  // No place was given, so the sequence is listed under Undefined. Stopping it must also take it
  // off that list, not just end the wait.
  EXPECT_EQ(CoroutineHelper::HandlesOf(CoroutineHelper::CoroutinePlace::Undefined).size(), 1u);
  CoroutineHelper::Stop(handle);
  EXPECT_TRUE(CoroutineHelper::HandlesOf(CoroutineHelper::CoroutinePlace::Undefined).empty());
  h.Step(3);
  EXPECT_FALSE(ran);
}

TEST_F(CoroutineHelperTest, StoppingFinishedOrForeignHandlesIsHarmless) {
  // With count 0 the action has finished before the handle is returned, so this stop has nothing
  // left to end.
  auto done = CoroutineHelper::NextUpdate([] {}, 0);
  CoroutineHelper::Stop(done);
  CoroutineHelper::Stop({});
  Other* other = scene.CreateGameObject("other")->AddComponent<Other>();
  int frames = 0;
  auto foreign = other->StartCoroutine(CountFrames(frames));
  CoroutineHelper::Stop(foreign);
  h.Step(2);
  EXPECT_TRUE(foreign.running()) << "the runner stops only its own sequences";
  // One count at the start and one for each of the two frames make 3, so the stop did not cost the
  // foreign sequence a single frame.
  EXPECT_EQ(frames, 3);
}

TEST_F(CoroutineHelperTest, StopAllByPlaceEndsEveryListedSequence) {
  int runs = 0;
  CoroutineHelper::After(0.1f, [&] { ++runs; });
  CoroutineHelper::NextUpdate([&] { ++runs; }, 2);
  CoroutineHelper::StopAllCoroutinesByPlace(CoroutineHelper::CoroutinePlace::Undefined);
  // Four frames go past both the 0.1 s wait and the two-frame wait, so either action would have
  // run if it had survived.
  h.Step(4);
  EXPECT_EQ(runs, 0);
}

TEST_F(CoroutineHelperTest, ADestroyedRunnerTakesItsSequencesAndANewOneServesLaterRequests) {
  bool first = false, second = false;
  CoroutineHelper::After(0.1f, [&] { first = true; });
  eng::Destroy(&CoroutineHelper::Instance()->gameObject());
  // This step lets the old runner go before the next request, which then has to make a new one.
  h.Step();
  CoroutineHelper::After(0.1f, [&] { second = true; });
  h.Step(3);
  EXPECT_FALSE(first);
  EXPECT_TRUE(second);
}

TEST_F(CoroutineHelperTest, AnInactiveRunnerIsSwitchedBackOn) {
  // This request only brings the runner into being, so that there is an object to switch off.
  CoroutineHelper::NextUpdate([] {});
  CoroutineHelper::Instance()->gameObject().SetActive(false);
  bool ran = false;
  CoroutineHelper::NextUpdate([&] { ran = true; });
  h.Step();
  EXPECT_TRUE(ran);
}

}  // namespace
}  // namespace vostamar
