// Tweens: scaled and unscaled time, easing, delays, loops, sequences, callbacks and lifetime.
#include "engine/services/tween.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace {

using eng::Ease;
using eng::Tween;
using eng::LoopType;
using eng::Tweens;

// Runs tweens in a simulated engine whose clock moves only when a test steps it, then compares the
// written values, fired callbacks and handle states with numbers worked out from frame counts. The
// fixture gives each test one engine and one object to move, with frames of 0.1 s. Tests that loop
// over a table build a local engine for each case, so that elapsed time and running tweens don't
// carry over. Most checks read either a transform or a local variable that the tween's setter
// captured by reference.
class TweenTest : public ::testing::Test {
 protected:
  // Members are initialised in declaration order, and each of these three uses the one before it,
  // so the order must stay as it is.
  eng::EngineHarness h{0.1f};
  eng::GameObject* go = h.scene().CreateGameObject("mover");
  eng::Transform& tr = go->transform();
};

TEST_F(TweenTest, ScaledTweensHoldAtTimeScaleZeroAndUnscaledOnesRun) {
  struct Case {
    float timeScale;
    bool unscaled;
    float xAfterFiveFrames;  // Move to x = 10 over 1 s, frames of 0.1 s
  };
  // Five frames are 0.5 s, half of the move, hence 5 at scale 1. Scale 2 turns them into 1 s and
  // the move ends at 10, while the unscaled tween still counts 0.5 s. The values also rely on the
  // default ease being linear.
  for (Case c : {Case{1, false, 5}, Case{0, false, 0}, Case{0, true, 5}, Case{2, false, 10},
                 Case{2, true, 5}}) {
    SCOPED_TRACE(testing::Message() << "scale " << c.timeScale << " unscaled " << c.unscaled);
    eng::EngineHarness local{0.1f};
    eng::Transform& t = local.scene().CreateGameObject("t")->transform();
    // The scale is set by a static call, so each case sets its own and never relies on the one
    // before.
    eng::Time::SetTimeScale(c.timeScale);
    Tweens::Move(t, {10, 0, 0}, 1).SetUnscaled(c.unscaled);
    local.Step(5);
    EXPECT_NEAR(t.position().x, c.xAfterFiveFrames, 1e-4);
  }
}

TEST_F(TweenTest, EasingDelayAndStartValueReadWhenTheDelayEnds) {
  tr.SetPosition({0, 0, 0});
  auto tw = Tweens::Move(tr, {0, 8, 0}, 1).SetEase(Ease::OutQuad).SetDelay(0.5f);
  h.Step(3);  // 0.3 s of the delay
  EXPECT_EQ(tr.position().y, 0);
  tr.SetPosition({0, 2, 0});  // moved meanwhile: the tween starts from here
  // Ten frames have now run, 1 s in all, of which 0.5 s was delay. OutQuad at half time is 0.75,
  // so y is 2 + 6 * 0.75 = 6.5.
  h.Step(7);  // 0.5 s into the tween
  EXPECT_NEAR(tr.position().y, 2 + 6 * eng::EaseValue(Ease::OutQuad, 0.5f), 1e-4);
  // Pins the curve to a number, as the line above takes its expected value from the same function.
  EXPECT_NEAR(eng::EaseValue(Ease::OutQuad, 0.5f), 0.75f, 1e-6);
  // Reaches 1.5 s, delay plus duration. The handle can still be asked about its tween after the
  // end.
  h.Step(5);
  EXPECT_FLOAT_EQ(tr.position().y, 8);
  EXPECT_FALSE(tw.active());
  EXPECT_TRUE(tw.completed());
}

TEST_F(TweenTest, EaseCurvesStartAtZeroAndEndAtOne) {
  // Walks the enumerators as integers, so a new ease is covered only if its value lies between
  // Linear and InOutBounce.
  for (int e = static_cast<int>(Ease::Linear); e <= static_cast<int>(Ease::InOutBounce); ++e) {
    SCOPED_TRACE(e);
    EXPECT_NEAR(eng::EaseValue(static_cast<Ease>(e), 0), 0, 1e-3);
    EXPECT_NEAR(eng::EaseValue(static_cast<Ease>(e), 1), 1, 1e-3);
  }
  EXPECT_GT(eng::EaseValue(Ease::OutBack, 0.7f), 1.0f);  // the overshoot is kept
}

TEST_F(TweenTest, LoopsRestartAndYoyo) {
  struct Case {
    int loops;
    LoopType type;
    std::vector<float> values;  // value of a 0 -> 1 linear tween of 0.4 s after each frame
    int steps;                  // loops completed
  };
  // A loop takes four frames. Under Restart the frame that ends a loop already reads as the start
  // of the next, 0 and not 1; only the last loop ends on 1. The ninth frame shows that a finished
  // tween stays put, or, with three loops, that the third is a quarter done and only two steps
  // were counted.
  const Case cases[] = {
      {2, LoopType::Restart, {0.25f, 0.5f, 0.75f, 0.0f, 0.25f, 0.5f, 0.75f, 1, 1}, 2},
      {2, LoopType::Yoyo, {0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f, 0, 0}, 2},
      {3, LoopType::Yoyo, {0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f, 0, 0.25f}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.loops << " loops, yoyo " << (c.type == LoopType::Yoyo));
    eng::EngineHarness local{0.1f};
    float v = -1;
    int steps = 0;
    Tweens::Value(nullptr, 0, 1, 0.4f, [&](float x) { v = x; })
        .SetLoops(c.loops, c.type)
        .OnStepComplete([&] { ++steps; });
    std::vector<float> seen;
    for (size_t i = 0; i < c.values.size(); ++i) {
      local.Step();
      seen.push_back(v);
    }
    for (size_t i = 0; i < c.values.size(); ++i) EXPECT_NEAR(seen[i], c.values[i], 1e-4) << i;
    EXPECT_EQ(steps, c.steps);
  }
}

TEST_F(TweenTest, FirstStepComesInTheFrameAfterCreation) {
  // Made inside a frame (here by another tween's callback): not stepped in that frame.
  float v = -1;
  // The zero delay makes the outer call run within the first Step, while tweens are being stepped.
  // After it v is still -1, so the new tween's setter has not been called even with the start
  // value; the second Step moves it by one frame, not two.
  Tweens::DelayedCall(nullptr, 0, [&] { Tweens::Value(nullptr, 0, 1, 1, [&](float x) { v = x; }); });
  h.Step();
  EXPECT_EQ(v, -1);
  h.Step();
  EXPECT_NEAR(v, 0.1f, 1e-5);
}

TEST_F(TweenTest, DestroyingTheTargetKillsItsTweensWithoutAnyCall) {
  struct Probe {
    float value = 0;
    int calls = 0;
  };
  eng::GameObject* other = h.scene().CreateGameObject("other");
  auto* probe = new Probe;
  bool completed = false, killed = false;
  auto move = Tweens::Move(tr, {5, 0, 0}, 1).OnComplete([&] { completed = true; });
  auto generic = Tweens::To<float>(
                     other, [probe] { return probe->value; },
                     [probe](const float& v) { probe->value = v, ++probe->calls; }, 1, 1)
                     .OnKill([&] { killed = true; });
  h.Step(2);
  // Proves that the tween was running, without which the checks after the destruction would show
  // nothing.
  ASSERT_EQ(probe->calls, 2);
  eng::Destroy(go);
  eng::Destroy(other);
  delete probe;  // anything still calling the setter would touch freed memory
  // Two seconds, twice either duration, so a tween that outlived its target would have had time to
  // complete.
  h.Step(20);
  EXPECT_FALSE(move.active());
  EXPECT_FALSE(generic.active());
  EXPECT_FALSE(completed);
  EXPECT_FALSE(killed);
}

TEST_F(TweenTest, KillByTargetAndCompleteOnKill) {
  eng::GameObject* other = h.scene().CreateGameObject("other");
  bool done = false;
  Tweens::Move(tr, {1, 0, 0}, 1);
  Tweens::Scale(tr, {2, 2, 2}, 1).OnComplete([&] { done = true; });
  auto keep = Tweens::Move(other->transform(), {3, 0, 0}, 1);
  h.Step(2);
  // The game object names the tweens of its transform; with complete they end at their end state.
  EXPECT_EQ(Tweens::Kill(go, /*complete=*/true), 2);
  EXPECT_TRUE(done);
  EXPECT_FLOAT_EQ(tr.position().x, 1);
  EXPECT_FLOAT_EQ(tr.localScale().x, 2);
  EXPECT_TRUE(keep.active());
  // The result counts the tweens killed, and both are already gone.
  EXPECT_EQ(Tweens::Kill(go), 0);
  keep.Kill();
  EXPECT_FALSE(keep.active());
  // One more frame shows that the killed tween no longer moves: two frames of a 3 unit move are
  // 0.6.
  h.Step();
  EXPECT_NEAR(other->transform().position().x, 0.6f, 1e-5);  // killed where it was
}

TEST_F(TweenTest, SequenceCallbacksInTimelineOrder) {
  struct Case {
    const char* name;
    float frame;  // seconds a frame
    int loops;
    LoopType type;
    std::vector<std::string> expected;
  };
  // On the timeline a runs from 0 to 0.1 s, cb1 is at 0.1, b runs from 0.1 to 0.2, c from 0.1 to
  // 0.15, and cb2 is at 0.25. A 0.3 s frame jumps over all of it at once and must still fire
  // everything in this order. The sequence's own step callback also counts a yoyo's backward run.
  const Case cases[] = {
      {"small steps", 0.05f, 1, LoopType::Restart,
       {"a start", "a done", "cb1", "b start", "c start", "c done", "b done", "cb2", "seq step", "seq done"}},
      {"one big step", 0.3f, 1, LoopType::Restart,
       {"a start", "a done", "cb1", "b start", "c start", "c done", "b done", "cb2", "seq step", "seq done"}},
      {"two loops", 0.05f, 2, LoopType::Restart,
       {"a start", "a done", "cb1", "b start", "c start", "c done", "b done", "cb2", "seq step",
        "a start", "a done", "cb1", "b start", "c start", "c done", "b done", "cb2", "seq step",
        "seq done"}},
      // The backward run of a yoyo fires nothing.
      {"yoyo", 0.05f, 2, LoopType::Yoyo,
       {"a start", "a done", "cb1", "b start", "c start", "c done", "b done", "cb2", "seq step",
        "seq step", "seq done"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::EngineHarness local{c.frame};
    std::vector<std::string> log;
    // Makes a callback that logs its label. Only the pointer is kept, so the label has to be a
    // string literal or something that lives as long.
    auto note = [&log](const char* s) { return [&log, s] { log.push_back(s); }; };
    float a = 0, b = 0, cv = 0;
    auto seq = Tweens::NewSequence();
    seq.Append(Tweens::Value(nullptr, 0, 1, 0.1f, [&](float v) { a = v; })
                   .OnStart(note("a start"))
                   .OnComplete(note("a done")))
        .AppendCallback(note("cb1"))
        .Append(Tweens::Value(nullptr, 0, 1, 0.1f, [&](float v) { b = v; })
                    .OnStart(note("b start"))
                    .OnComplete(note("b done")))
        .Join(Tweens::Value(nullptr, 0, 1, 0.05f, [&](float v) { cv = v; })
                  .OnStart(note("c start"))
                  .OnComplete(note("c done")))
        .AppendInterval(0.05f)
        .AppendCallback(note("cb2"));
    seq.SetLoops(c.loops, c.type).OnStepComplete(note("seq step")).OnComplete(note("seq done"));
    // 0.1 + 0.1 + 0.05: the joined c adds nothing, because it ends before b does.
    EXPECT_FLOAT_EQ(seq.duration(), 0.25f);
    local.StepSeconds(1.2f);
    EXPECT_EQ(log, c.expected);
    EXPECT_FALSE(seq.active());
    // Two yoyo loops finish on the backward run, which leaves all three values back at 0.
    const float end = c.type == LoopType::Yoyo ? 0.0f : 1.0f;
    EXPECT_FLOAT_EQ(a, end);
    EXPECT_FLOAT_EQ(b, end);
    EXPECT_FLOAT_EQ(cv, end);
  }
}

TEST_F(TweenTest, SequenceGoesOnWhenOneChildsTargetIsDestroyed) {
  eng::GameObject* doomed = h.scene().CreateGameObject("doomed");
  bool after = false;
  auto seq = Tweens::NewSequence();
  seq.Append(Tweens::Move(doomed->transform(), {1, 0, 0}, 0.5f))
      .Append(Tweens::Move(tr, {2, 0, 0}, 0.5f))
      .AppendCallback([&] { after = true; });
  h.Step(2);
  eng::Destroy(doomed);
  // Makes 1.4 s in all, more than the 1 s of both moves, so the second one finishes even if the
  // dead child's time still has to pass.
  h.Step(12);
  EXPECT_TRUE(after);
  EXPECT_FLOAT_EQ(tr.position().x, 2);
  // Killing by a target inside a sequence kills the whole sequence.
  auto seq2 = Tweens::NewSequence();
  seq2.Append(Tweens::Move(tr, {0, 0, 0}, 1));
  // The sequence and its child count as one.
  EXPECT_EQ(Tweens::Kill(&tr), 1);
  EXPECT_FALSE(seq2.active());
}

TEST_F(TweenTest, PauseHoldsAndCallbacksMayKillOtherTweens) {
  float v = 0, w = 0;
  auto held = Tweens::Value(nullptr, 0, 1, 1, [&](float x) { v = x; });
  // Declared empty first, so that the killer's callback can capture it by reference before the
  // real tween is assigned.
  Tween victim;
  auto killer = Tweens::Value(nullptr, 0, 1, 0.2f, [&](float) {}).OnComplete([&] { victim.Kill(); });
  victim = Tweens::Value(nullptr, 0, 1, 1, [&](float x) { w = x; });
  held.Pause();
  h.Step(3);
  EXPECT_EQ(v, 0);
  EXPECT_FALSE(victim.active());
  // Whether the victim still moved in the frame of its kill is left open; only later changes are
  // ruled out.
  const float wAtKill = w;
  held.Play();
  // Three frames give 0.3, so the time spent paused is not made up.
  h.Step(3);
  EXPECT_NEAR(v, 0.3f, 1e-5);
  EXPECT_EQ(w, wAtKill);
  EXPECT_FALSE(killer.active());
}

}  // namespace

namespace {

// A punch swings away and back, damped, and ends exactly where it began; elasticity scales the
// swings past the start, so 0 never goes below it.
TEST_F(TweenTest, PunchScaleSwingsDampedAndEndsWhereItBegan) {
  tr.SetLocalScale(glm::vec3(2));
  Tweens::PunchScale(tr, glm::vec3(0.2f), 0.5f, 1, 0.2f);
  float largest = 2, smallest = 2;
  // Eight frames are 0.8 s against a duration of 0.5 s, so the last samples show the scale at
  // rest.
  for (int i = 0; i < 8; ++i) {
    h.Step();
    largest = std::max(largest, tr.localScale().x);
    smallest = std::min(smallest, tr.localScale().x);
  }
  // The punch of 0.2 can lift the scale to 2.2 at most, and elasticity 0.2 lets it dip by no more
  // than 0.04, to 1.96.
  EXPECT_GT(largest, 2.1f);
  EXPECT_LE(largest, 2.2f);
  EXPECT_LT(smallest, 2);           // one swing back past the start...
  EXPECT_GT(smallest, 2 - 0.2f * 0.2f);  // ...no deeper than the elasticity allows
  EXPECT_EQ(tr.localScale(), glm::vec3(2));
  struct Case {
    float progress;
    int vibrato;
    float elasticity;
    float offset;
  };
  // The offsets fit a sine swing that fades by 1 - progress. At 0.25 the sine is 1, giving 0.75;
  // at 0.75 it is -1 times 0.25, which elasticity 0.2 reduces to -0.05 and elasticity 0 to
  // nothing. Vibrato 0 gives the same offset as 1.
  for (Case c : {Case{0, 1, 1, 0}, Case{1, 1, 1, 0}, Case{0.25f, 1, 1, 0.75f},
                 Case{0.75f, 1, 0, 0}, Case{0.75f, 1, 0.2f, -0.05f}, Case{0.25f, 0, 1, 0.75f}}) {
    SCOPED_TRACE(testing::Message() << c.progress << " " << c.vibrato << " " << c.elasticity);
    EXPECT_NEAR(Tweens::PunchOffset(c.progress, c.vibrato, c.elasticity), c.offset, 1e-5f);
  }
}

}  // namespace
