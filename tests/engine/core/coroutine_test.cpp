// Timed sequences: scaled and unscaled waits, stopping, nesting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace {

// Needs no behaviour of its own: it is just the owner that sequences are started on and stopped
// with.
class Runner : public eng::Behaviour {};

struct Trace {
  std::vector<std::string> steps;
};

// One step in the trace means still waiting, two mean finished. The sequence keeps a reference to
// the trace, so the trace must outlive it, while seconds is copied into the sequence.
eng::Coroutine WaitScaled(Trace& t, float seconds) {
  t.steps.push_back("begin");
  co_await eng::WaitForSeconds(seconds);
  t.steps.push_back("end");
}

eng::Coroutine WaitReal(Trace& t, float seconds) {
  t.steps.push_back("begin");
  co_await eng::WaitForSecondsRealtime(seconds);
  t.steps.push_back("end");
}

class CoroutineTest : public ::testing::Test {
 protected:
  eng::EngineHarness h{0.1f};
  // Built from h, so it must stay declared after it. The scene owns the component; this is a plain
  // pointer.
  Runner* r = h.scene().CreateGameObject("runner")->AddComponent<Runner>();
};

TEST_F(CoroutineTest, RunsSynchronouslyToFirstWait) {
  Trace t;
  auto handle = r->StartCoroutine(WaitScaled(t, 1.0f));
  // StartCoroutine runs the body up to its first wait before it returns, so "begin" is there
  // without a Step.
  EXPECT_EQ(t.steps, (std::vector<std::string>{"begin"}));
  EXPECT_TRUE(handle.running());
}

TEST_F(CoroutineTest, ScaledAndUnscaledWaitsUnderTimeScales) {
  struct Case {
    float timeScale;
    int framesScaled;    // frames of 0.1 s until a 1 s scaled wait ends (-1: never within 40)
    int framesRealtime;  // the same for a 1 s realtime wait
  };
  // With frames of 0.1 s, scale 2 gives 0.2 s of scaled time per frame, so 1 s takes 5 frames.
  // Scale 0 gives none, so the scaled wait does not end. The realtime wait takes 10 frames in all
  // three cases.
  for (Case c : {Case{1, 10, 10}, Case{2, 5, 10}, Case{0, -1, 10}}) {
    SCOPED_TRACE(c.timeScale);
    eng::EngineHarness local{0.1f};
    Runner* run = local.scene().CreateGameObject("r")->AddComponent<Runner>();
    eng::Time::SetTimeScale(c.timeScale);
    Trace scaled, real;
    run->StartCoroutine(WaitScaled(scaled, 1.0f));
    run->StartCoroutine(WaitReal(real, 1.0f));
    int scaledAt = -1, realAt = -1;
    for (int f = 1; f <= 40; ++f) {
      local.Step();
      // The check for a negative value keeps the first frame in which the trace was complete;
      // later frames would otherwise overwrite it.
      if (scaledAt < 0 && scaled.steps.size() == 2) scaledAt = f;
      if (realAt < 0 && real.steps.size() == 2) realAt = f;
    }
    EXPECT_EQ(scaledAt, c.framesScaled);
    EXPECT_EQ(realAt, c.framesRealtime);
  }
}

TEST_F(CoroutineTest, StopsWhenOwnerDisabledDeactivatedOrDestroyed) {
  enum Stop { Disable, Deactivate, DestroyObject, DestroyComponent, StopAll, StopOne };
  for (Stop how : {Disable, Deactivate, DestroyObject, DestroyComponent, StopAll, StopOne}) {
    SCOPED_TRACE(static_cast<int>(how));
    eng::EngineHarness local{0.1f};
    Runner* run = local.scene().CreateGameObject("r")->AddComponent<Runner>();
    Trace t;
    auto handle = run->StartCoroutine(WaitScaled(t, 0.5f));
    // One frame uses 0.1 s of the 0.5 s wait, so the sequence is stopped in the middle of it.
    local.Step();
    switch (how) {
      case Disable: run->SetEnabled(false); break;
      case Deactivate: run->gameObject().SetActive(false); break;
      case DestroyObject: eng::Destroy(&run->gameObject()); break;
      case DestroyComponent: eng::Destroy(run); break;
      case StopAll: run->StopAllCoroutines(); break;
      case StopOne: run->StopCoroutine(handle); break;
    }
    // No Step comes in between: the handle must report the stop at once, even where the object's
    // memory is freed later.
    EXPECT_FALSE(handle.running());
    // Ten frames are 1 s, twice the wait, so a sequence that was still alive would have added
    // "end" by now.
    local.Step(10);
    EXPECT_EQ(t.steps.size(), 1u);
    if (how == Disable) {
      run->SetEnabled(true);  // re-enabling does not resume a stopped sequence
      local.Step(10);
      EXPECT_EQ(t.steps.size(), 1u);
    }
  }
}

eng::Coroutine Inner(Trace& t) {
  t.steps.push_back("inner begin");
  co_await eng::NextFrame();
  t.steps.push_back("inner end");
}

// Awaiting another sequence runs it at once up to its first wait. When it ends, the outer one goes
// on in the same frame, without losing a frame at the handover.
eng::Coroutine Outer(Trace& t) {
  t.steps.push_back("outer begin");
  co_await Inner(t);
  t.steps.push_back("after inner");
  co_await Inner(t);
  t.steps.push_back("outer end");
}

TEST_F(CoroutineTest, NestedSequencesRunInOrder) {
  Trace t;
  auto handle = r->StartCoroutine(Outer(t));
  EXPECT_EQ(t.steps, (std::vector<std::string>{"outer begin", "inner begin"}));
  h.Step();
  // A single Step finishes the first Inner, returns to Outer and enters the second Inner up to its
  // NextFrame, so three entries are added in one frame.
  EXPECT_EQ(t.steps, (std::vector<std::string>{"outer begin", "inner begin", "inner end",
                                               "after inner", "inner begin"}));
  h.Step();
  EXPECT_EQ(t.steps.back(), "outer end");
  EXPECT_FALSE(handle.running());
}

TEST_F(CoroutineTest, StoppingOuterDestroysInner) {
  Trace t;
  auto handle = r->StartCoroutine(Outer(t));
  r->StopCoroutine(handle);
  h.Step(3);
  // The two entries are "outer begin" and "inner begin". A third would mean that the inner
  // sequence was still being resumed after its outer one was stopped.
  EXPECT_EQ(t.steps.size(), 2u);
}

// The handle is taken by value, so the waiting sequence holds its own copy.
eng::Coroutine WaitFor(Trace& t, eng::CoroutineHandle other) {
  co_await other;
  t.steps.push_back("other done");
}

TEST_F(CoroutineTest, AwaitingAnotherStartedSequence) {
  Trace a, b;
  auto first = r->StartCoroutine(WaitScaled(a, 0.3f));
  r->StartCoroutine(WaitFor(b, first));
  // Three frames of 0.1 s complete the 0.3 s wait. The waiter is checked after one more frame, so
  // the test does not fix whether it resumes in the same frame or the next.
  h.Step(3);
  EXPECT_EQ(a.steps.size(), 2u);
  h.Step();
  EXPECT_EQ(b.steps, (std::vector<std::string>{"other done"}));
}

// The flag is held by reference, so a change made in the test is seen when the condition is next
// checked. WaitUntil ends on true and WaitWhile on false.
eng::Coroutine Conditions(Trace& t, bool& flag) {
  co_await eng::WaitUntil([&] { return flag; });
  t.steps.push_back("until");
  co_await eng::WaitWhile([&] { return flag; });
  t.steps.push_back("while");
  co_await eng::WaitForFixedUpdate();
  t.steps.push_back("fixed");
}

TEST_F(CoroutineTest, PredicatesAndFixedUpdate) {
  Trace t;
  bool flag = false;
  r->StartCoroutine(Conditions(t, flag));
  h.Step(3);
  EXPECT_TRUE(t.steps.empty());
  flag = true;
  // The first wait ends here, but the flag is still true, so the second one holds and just one
  // step is added.
  h.Step();
  EXPECT_EQ(t.steps, (std::vector<std::string>{"until"}));
  flag = false;
  h.Step();
  EXPECT_EQ(t.steps.size(), 2u);
  h.Step();
  EXPECT_EQ(t.steps.size(), 3u);
}

eng::Coroutine Throws(Trace& t) {
  t.steps.push_back("before");
  // Waiting first means that the throw happens when a frame resumes the sequence, not inside
  // StartCoroutine.
  co_await eng::NextFrame();
  throw std::runtime_error("sequence failed");
}

TEST_F(CoroutineTest, ExceptionStopsOnlyThatSequence) {
  eng::ScopedLogCapture log;
  Trace a, b;
  auto bad = r->StartCoroutine(Throws(a));
  auto good = r->StartCoroutine(WaitScaled(b, 0.2f));
  // The 0.2 s wait needs two frames, so three are enough for the healthy sequence. Step itself
  // must not let the exception out.
  h.Step(3);
  EXPECT_FALSE(bad.running());
  EXPECT_EQ(b.steps.size(), 2u);
  EXPECT_TRUE(log.Contains("sequence failed", eng::LogLevel::Error));
}

TEST_F(CoroutineTest, InactiveBehaviourCannotStart) {
  eng::ScopedLogCapture log;
  r->SetEnabled(false);
  Trace t;
  auto handle = r->StartCoroutine(WaitScaled(t, 1));
  // A disabled owner gives back a handle that is not running, and one error is logged. The body
  // does not start, so even "begin" is missing.
  EXPECT_FALSE(handle.running());
  EXPECT_TRUE(t.steps.empty());
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
}

}  // namespace

namespace {

// Records the frame phase in which each step of an end-of-frame wait runs.
class EndOfFrameProbe : public eng::Behaviour {
 public:
  std::vector<std::string> steps;
  bool startInUpdate = false;
  void Update() override {
    steps.push_back("update");
    if (startInUpdate) {
      // Cleared before the start, so later updates do not begin a second sequence.
      startInUpdate = false;
      StartCoroutine(Wait());
    }
  }
  void LateUpdate() override { steps.push_back("late"); }
  // The second wait must not be met by the same end-of-frame phase that ended the first, or both
  // entries would fall in one frame.
  eng::Coroutine Wait() {
    co_await eng::WaitForEndOfFrame();
    steps.push_back("end of frame");
    co_await eng::WaitForEndOfFrame();
    steps.push_back("end of next frame");
  }
};

TEST(WaitForEndOfFrame, ResumesAfterLateUpdateOfTheSameFrameThenOfTheNext) {
  eng::EngineHarness h{0.1f};
  auto* probe = h.scene().CreateGameObject("p")->AddComponent<EndOfFrameProbe>();
  probe->startInUpdate = true;
  h.Step(2);
  EXPECT_EQ(probe->steps,
            (std::vector<std::string>{"update", "late", "end of frame", "update", "late",
                                      "end of next frame"}));
}

}  // namespace

// Frames and routine states come from recycled blocks: however blocks of mixed sizes are freed
// and taken again (more than a size's list keeps), no block is handed out twice while alive.
TEST(RecycledBlocks, LiveBlocksNeverShareMemory) {
  // Remembers what was asked for and the byte written into it, so a block can be checked later and
  // given back with the same size.
  struct Live {
    unsigned char* p;
    size_t size;
    unsigned char mark;
  };
  std::vector<Live> live;
  auto take = [&](size_t size) {
    auto* p = static_cast<unsigned char*>(eng::detail::RecycledAlloc(size));
    // 37 is odd, so 256 counts in a row give 256 different bytes: count 0 gives 1, count 1 gives
    // 38 and count 7 gives 260, which wraps to 4. Blocks taken one after another therefore differ.
    const auto mark = static_cast<unsigned char>(live.size() * 37 + 1);
    // Fills the whole requested size, so if two live blocks overlapped, the later fill would
    // damage the earlier mark.
    std::fill(p, p + size, mark);
    live.push_back({p, size, mark});
  };
  const size_t sizes[] = {24, 64, 65, 200, 4096, 5000};
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 400; ++i) take(sizes[i % 6]);
    // Every other block back (in an order unlike the taking), then as many taken again.
    for (size_t i = live.size(); i-- > 0;) {
      // Frees the even positions. Walking from the end keeps the erase from shifting entries that
      // are still to be visited.
      if (i % 2) continue;
      eng::detail::RecycledFree(live[i].p, live[i].size);
      live.erase(live.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // The index runs through the sizes as 0, 5, 4, 3, 2, 1, unlike the first loop. The live count
    // after each round is 400, 600 and 700.
    for (int i = 0; i < 200; ++i) take(sizes[(i * 5) % 6]);
    // Checks blocks from earlier rounds as well, so damage done by a later allocation is found
    // too.
    for (const Live& b : live)
      for (size_t k = 0; k < b.size; ++k) ASSERT_EQ(b.p[k], b.mark) << "a live block was overwritten";
  }
  for (const Live& b : live) eng::detail::RecycledFree(b.p, b.size);
}
