// The animator: inline clips played by their triggers, and controllers with states, transitions
// (any state, exit time, blends), override layers, events and parameters.
#include "engine/render/animator.h"

#include <gtest/gtest.h>

#include "engine/content/content.h"
#include "engine/content/fields.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/register_types.h"

namespace {

using eng::AnimationClip;
using eng::AnimationCurve;
using eng::AnimatorController;
using Mode = AnimatorController::ConditionMode;

// Builds a half-second clip with the same linear ramp on two tracks: the empty path means the
// animator's own object, and "Glyph" a child of that name. One expected number therefore checks
// both targets. From 0 to 1, the value at 0.2 s is 0.2 / 0.5 = 0.4.
eng::Animator::Clip ScaleClip(const char* name, float from, float to) {
  eng::Animator::Clip clip;
  clip.name = name;
  clip.length = 0.5f;
  clip.tracks.push_back({"", "localScale", eng::AnimationCurve::Linear(0, from, 0.5f, to)});
  clip.tracks.push_back(
      {"Glyph", "localPosition.y", eng::AnimationCurve::Linear(0, from, 0.5f, to)});
  return clip;
}

TEST(Animator, TriggersPlayTheirClipsOnTheObjectAndItsDescendants) {
  eng::EngineHarness h(0.1f);
  eng::GameObject* flag = h.scene().CreateGameObject("Flag");
  eng::GameObject* glyph = eng::CreateGameObject("Glyph", &flag->transform());
  auto* animator = flag->AddComponent<eng::Animator>();
  // A trigger picks the clip with the same name, so no controller is needed here.
  animator->clips = {ScaleClip("Drop", 0, 1), ScaleClip("Hide", 1, 0)};
  animator->SetTrigger("Nothing");  // no clip of that name: nothing plays
  h.Step(1);
  EXPECT_FALSE(animator->isPlaying());
  EXPECT_EQ(flag->transform().localScale(), glm::vec3(1));  // nothing written while at rest
  animator->SetTrigger("Drop");
  h.Step(1);
  EXPECT_EQ(animator->playingClip(), "Drop");
  EXPECT_EQ(flag->transform().localScale(), glm::vec3(0));  // the clip's first sample
  // The step that took the trigger showed time 0, so two more steps of 0.1 s reach 0.2 s.
  h.Step(2);
  EXPECT_NEAR(flag->transform().localScale().x, 0.4f, 1e-4f);
  EXPECT_NEAR(glyph->transform().localPosition().y, 0.4f, 1e-4f);
  animator->SetTrigger("Hide");  // cuts "Drop" and starts from the clip's own start
  h.Step(1);
  EXPECT_EQ(flag->transform().localScale(), glm::vec3(1));
  // Ten steps are 1 s, well past the clip's 0.5 s.
  h.Step(10);
  EXPECT_FALSE(animator->isPlaying());
  EXPECT_EQ(flag->transform().localScale(), glm::vec3(0));  // held at the end
  flag->transform().SetLocalScale(glm::vec3(3));            // an ended clip writes nothing more
  h.Step(2);
  EXPECT_EQ(flag->transform().localScale(), glm::vec3(3));
}

TEST(Animator, AClipNamingAMissingObjectOrPropertyWarnsAndPlaysTheRest) {
  eng::EngineHarness h(0.1f);
  eng::GameObject* go = h.scene().CreateGameObject("Flag");
  auto* animator = go->AddComponent<eng::Animator>();
  eng::Animator::Clip clip = ScaleClip("Drop", 0, 1);
  // ScaleClip already brings a "Glyph" track, and this object has no such child, so the clip now
  // holds one missing object, one unknown property and one usable track.
  clip.tracks.push_back({"", "wobble", eng::AnimationCurve::Linear(0, 0, 1, 1)});
  animator->clips = {clip};
  eng::ScopedLogCapture log;
  animator->SetTrigger("Drop");
  h.Step(1);
  EXPECT_TRUE(log.Contains("missing object 'Glyph'"));
  EXPECT_TRUE(log.Contains("unknown property 'wobble'"));
  // An untouched scale would be 1, so 0 shows that the usable track was still applied.
  EXPECT_EQ(go->transform().localScale(), glm::vec3(0));
}

// ---- controllers ------------------------------------------------------------------------------

AnimationClip::Curve Curve(const char* path, const char* property, AnimationCurve curve) {
  return {path, property, std::move(curve)};
}

// The clip is shared because controller states hold it by shared pointer. It starts without
// events; tests that need some append them before adding the state.
std::shared_ptr<AnimationClip> MakeClip(const char* name, float length,
                                        AnimationClip::WrapMode wrap,
                                        std::vector<AnimationClip::Curve> curves) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = name;
  clip->length = length;
  clip->wrapMode = wrap;
  clip->curves = std::move(curves);
  return clip;
}

// A curve with the same value at every sampled time, so an expected pose does not depend on how
// far a clip has played.
AnimationCurve Flat(float v) { return AnimationCurve::Constant(0, 1, v); }

// With the default duration of 0 the change is immediate, without a blend. The name "Any" as the
// source lets the transition fire from whichever state is current.
AnimatorController::Transition Tr(const char* from, const char* to,
                                  std::vector<AnimatorController::Condition> conditions,
                                  float duration = 0) {
  AnimatorController::Transition t;
  t.from = from;
  t.to = to;
  t.conditions = std::move(conditions);
  t.duration = duration;
  return t;
}

// Has no conditions, so the exit time alone fires it. That time counts in clip lengths, not
// seconds: 1 on a clip of 0.3 s means after 0.3 s.
AnimatorController::Transition AtExit(const char* from, const char* to, float exitTime) {
  AnimatorController::Transition t = Tr(from, to, {});
  t.hasExitTime = true;
  t.exitTime = exitTime;
  return t;
}

// Members are initialised in declaration order, and the later ones use the earlier: the objects
// need the harness's scene, and the hand needs the arm. The scene owns the objects, so the
// pointers here are only for access. The controller stays shared with the animator, which lets a
// test change a layer's weight while it plays.
struct Rig {
  eng::EngineHarness h{0.1f};
  eng::GameObject* root = h.scene().CreateGameObject("Model");
  eng::GameObject* leg = eng::CreateGameObject("Left Leg", &root->transform());
  eng::GameObject* arm = eng::CreateGameObject("Right Arm", &root->transform());
  eng::GameObject* hand = eng::CreateGameObject("Hand", &arm->transform());
  std::shared_ptr<AnimatorController> controller = std::make_shared<AnimatorController>();
  eng::Animator* animator = nullptr;

  // Adds empty layers until the index exists, so naming layer 1 is enough to create it.
  AnimatorController::Layer& Layer(size_t i = 0) {
    while (controller->layers.size() <= i) controller->layers.emplace_back();
    return controller->layers[i];
  }
  // The state added first to a layer is the one it starts in, so the order of these calls matters.
  // A null clip is allowed and drives nothing.
  void State(const char* name, std::shared_ptr<AnimationClip> clip, size_t layer = 0,
             float speed = 1) {
    AnimatorController::State s;
    s.name = name;
    s.clip = std::move(clip);
    s.speed = speed;
    Layer(layer).states.push_back(std::move(s));
  }
  // The value starts at 0, which leaves a bool or trigger unset.
  void Param(const char* name, AnimatorController::ParameterType type) {
    controller->parameters.push_back({name, type, 0});
  }
  // Call this once the states, parameters and transitions are in place; the animator reads them
  // when it binds, in a later step.
  eng::Animator& Start() {
    animator = root->AddComponent<eng::Animator>();
    animator->controller = controller;
    return *animator;
  }
  float LegX() const { return leg->transform().localPosition().x; }
};

// A state that marks the leg's x with a number, so the state shown can be read off the pose.
std::shared_ptr<AnimationClip> Marker(
    const char* name, float x, float length = 1,
    AnimationClip::WrapMode wrap = AnimationClip::WrapMode::Loop) {
  return MakeClip(name, length, wrap, {Curve("Left Leg", "localPosition.x", Flat(x))});
}

TEST(AnimatorController, ATriggerIsUsedOnceByTheTransitionItFires) {
  Rig r;
  r.Param("Attack", AnimatorController::ParameterType::Trigger);
  r.State("Idle", Marker("idle", 0));
  r.State("Attack", Marker("attack", 1, 0.3f, AnimationClip::WrapMode::Once));
  r.Layer().transitions = {Tr("Any", "Attack", {{"Attack", Mode::If, 0}}),
                           AtExit("Attack", "Idle", 1)};
  eng::Animator& a = r.Start();
  r.h.Step(1);
  EXPECT_EQ(a.currentState(), "Idle");
  a.SetTrigger("Attack");
  r.h.Step(1);
  EXPECT_EQ(a.currentState(), "Attack");
  EXPECT_EQ(r.LegX(), 1);
  EXPECT_FALSE(a.GetBool("Attack"));  // used up by the transition
  r.h.Step(4);                        // 0.3 s of attack, then back, and it stays there
  EXPECT_EQ(a.currentState(), "Idle");
  // The transition starts from any state, Idle included, so a trigger left set would fire again
  // during these steps.
  r.h.Step(5);
  EXPECT_EQ(a.currentState(), "Idle");
  EXPECT_EQ(r.LegX(), 0);
  a.SetTrigger("Attack");  // reset before any evaluation: nothing fires
  a.ResetTrigger("Attack");
  r.h.Step(2);
  EXPECT_EQ(a.currentState(), "Idle");
}

TEST(AnimatorController, HalfWayThroughABlendPositionsLerpAndRotationsNlerp) {
  Rig r;
  r.Param("Moving", AnimatorController::ParameterType::Bool);
  r.State("Idle", MakeClip("idle", 1, AnimationClip::WrapMode::Loop,
                           {Curve("Left Leg", "localPosition.x", Flat(0)),
                            Curve("Left Leg", "localEulerAngles.y", Flat(0))}));
  r.State("Walk", MakeClip("walk", 1, AnimationClip::WrapMode::Loop,
                           {Curve("Left Leg", "localPosition.x", Flat(2)),
                            Curve("Left Leg", "localEulerAngles.y", Flat(90))}));
  // A blend of 0.2 s spans two steps of 0.1 s: weight 0 when it begins, 0.5 one step later, and
  // finished on the next.
  r.Layer().transitions = {Tr("Idle", "Walk", {{"Moving", Mode::If, 0}}, 0.2f)};
  eng::Animator& a = r.Start();
  r.h.Step(1);
  a.SetBool("Moving", true);
  r.h.Step(1);  // the blend begins: all idle
  EXPECT_TRUE(a.IsInTransition());
  EXPECT_NEAR(r.LegX(), 0, 1e-5f);
  r.h.Step(1);  // half way
  EXPECT_NEAR(r.LegX(), 1, 1e-4f);
  EXPECT_NEAR(eng::EulerFromQuat(r.leg->transform().localRotation()).y, 45, 0.05f);
  // The plain average of two rotations 90 degrees apart has a length of about 0.92, so this fails
  // unless the blend normalises its result.
  EXPECT_NEAR(glm::length(glm::vec4(
                  r.leg->transform().localRotation().x, r.leg->transform().localRotation().y,
                  r.leg->transform().localRotation().z, r.leg->transform().localRotation().w)),
              1, 1e-5f);
  r.h.Step(1);
  EXPECT_FALSE(a.IsInTransition());
  EXPECT_EQ(a.currentState(), "Walk");
  EXPECT_NEAR(r.LegX(), 2, 1e-5f);
}

TEST(AnimatorController, ExitTimeAndAnyStateTransitions) {
  struct Case {
    const char* name;
    const char* startIn;
    bool hurt;
    int steps;
    const char* expected;
  } cases[] = {
      {"before exit time 0.9", "A", false, 8, "A"},
      {"at exit time 0.9", "A", false, 9, "B"},
      {"any state, from A", "A", true, 1, "Hit"},
      {"any state, from B", "B", true, 1, "Hit"},
  };
  for (const Case& c : cases) {
    Rig r;
    r.Param("Hurt", AnimatorController::ParameterType::Trigger);
    r.State("A", Marker("a", 0, 1, AnimationClip::WrapMode::Once));
    r.State("B", Marker("b", 1));
    r.State("Hit", Marker("hit", 2, 0.5f, AnimationClip::WrapMode::Once));
    // Clip A lasts 1 s, so exit time 0.9 is reached on the ninth step of 0.1 s and not on the
    // eighth.
    r.Layer().transitions = {AtExit("A", "B", 0.9f), Tr("Any", "Hit", {{"Hurt", Mode::If, 0}})};
    eng::Animator& a = r.Start();
    // Play and SetTrigger both come before the first step, so the start state and the trigger have
    // to survive until the animator binds.
    a.Play(c.startIn);
    if (c.hurt) a.SetTrigger("Hurt");
    r.h.Step(c.steps);
    EXPECT_EQ(a.currentState(), c.expected) << c.name;
  }
}

// A component whose registered method clip events call.
class EventCounter : public eng::Behaviour {
 public:
  int calls = 0;
  int total = 0;
  void Step(int by) {
    ++calls;
    total += by;
  }
  // Events find a method by its registered name; without this entry the clip's "Step" would have
  // no target.
  static void Describe(eng::Fields<EventCounter>& f) { f.Method("Step", &EventCounter::Step); }
  const char* typeName() const override { return "EventCounter"; }
};

TEST(AnimatorController, AnEventFiresOncePerLoopCrossedAndNeverWhilePaused) {
  Rig r;
  // Event names are looked up through the content's type registry, so it is installed and the
  // component registered before the first step binds the animator.
  eng::Content& content = eng::Content::Install(r.h.engine(), VOSTAMAR_SOURCE_DIR "/content");
  content.types().Component<EventCounter>("EventCounter");
  auto* counter = r.root->AddComponent<EventCounter>();
  auto clip = Marker("walk", 1, 0.5f);
  // The argument is stored as text and converted to the method's int parameter, so each call adds
  // 2 to the total.
  clip->events.push_back({0.25f, "Step", "2"});
  r.State("Walk", clip);
  eng::Animator& a = r.Start();
  // The event at 0.25 s in a loop of 0.5 s is crossed at 0.25 s and 0.75 s.
  r.h.Step(10);  // 1 s: two loops
  EXPECT_EQ(counter->calls, 2);
  EXPECT_EQ(counter->total, 4);  // the argument reaches the method
  a.Evaluate(1.0f);              // a hitch of 1 s crosses the event twice more
  EXPECT_EQ(counter->calls, 4);
  r.h.engine().time().timeScale = 0;  // paused: no time passes, no event
  r.h.Step(10);
  // A direct evaluation of zero length must not fire the event either.
  a.Evaluate(0);
  EXPECT_EQ(counter->calls, 4);
  r.h.engine().time().timeScale = 1;
  // Game time runs again here, but the animator's own speed of 0 holds the clip still.
  a.speed = 0;
  r.h.Step(10);
  EXPECT_EQ(counter->calls, 4);
}

TEST(AnimatorController, AnEventNobodyOffersWarnsAtBind) {
  Rig r;
  eng::Content::Install(r.h.engine(), VOSTAMAR_SOURCE_DIR "/content");
  auto clip = Marker("walk", 1, 0.5f);
  clip->events.push_back({0.25f, "Nowhere", ""});
  r.State("Walk", clip);
  r.Start();
  // The capture can open after Start because binding, and so the warning, waits for the first
  // step.
  eng::ScopedLogCapture log;
  r.h.Step(10);
  EXPECT_TRUE(log.Contains("calls 'Nowhere'"));
}

TEST(AnimatorController, AnArmOverrideLayerPlaysOverWalkingLegs) {
  Rig r;
  r.Param("Attack", AnimatorController::ParameterType::Trigger);
  // Walking: the leg swings +-30 degrees about x once a second; the arm swings too.
  AnimationCurve swing({{0, 0, 0, 0}, {0.25f, 30, 0, 0}, {0.75f, -30, 0, 0}, {1, 0, 0, 0}});
  r.State("Walk", MakeClip("walk", 1, AnimationClip::WrapMode::Loop,
                           {Curve("Left Leg", "localEulerAngles.x", swing),
                            Curve("Right Arm", "localEulerAngles.x", swing)}));
  // Being first in layer 1, this state is where it rests: with no clip it leaves the arm to the
  // walking layer below.
  r.State("Empty", nullptr, 1);
  // The clip also turns the leg about z, a joint the mask leaves out, so any z turn on the leg
  // would show that the mask was ignored.
  r.State("Attack",
          MakeClip("attack", 0.4f, AnimationClip::WrapMode::Once,
                   {Curve("Right Arm", "localEulerAngles.x", Flat(-110)),
                    Curve("Left Leg", "localEulerAngles.z", Flat(45))}),
          1);
  r.Layer(1).mask = {"Right Arm"};
  r.Layer(1).transitions = {Tr("Any", "Attack", {{"Attack", Mode::If, 0}}),
                            AtExit("Attack", "Empty", 1)};
  eng::Animator& a = r.Start();
  auto pitch = [](float degrees) { return eng::QuatFromEuler({degrees, 0, 0}); };
  auto rot = [](eng::GameObject* go) { return go->transform().localRotation(); };
  r.h.Step(2);  // t 0.2
  EXPECT_LT(eng::Angle(rot(r.arm), pitch(swing.Evaluate(0.2f))), 0.05f);
  a.SetTrigger("Attack");
  r.h.Step(1);  // t 0.3: the legs walk on, the arm strikes
  EXPECT_LT(eng::Angle(rot(r.leg), pitch(swing.Evaluate(0.3f))),
            0.05f);  // outside the mask: no z turn
  EXPECT_LT(eng::Angle(rot(r.arm), pitch(-110)), 0.05f);
  // The attack began at 0.3 s and lasts 0.4 s, so six more steps carry the layer past its exit and
  // back to "Empty".
  r.h.Step(6);  // t 0.9: the attack has ended
  EXPECT_EQ(a.currentState(1), "Empty");
  EXPECT_LT(eng::Angle(rot(r.arm), pitch(swing.Evaluate(0.9f))), 0.05f);  // the arm walks again
  // Half a layer: half way between walking and striking.
  r.Layer(1).weight = 0.5f;
  a.SetTrigger("Attack");
  r.h.Step(1);  // t 1.0
  // The swing is 0 at the end of its loop, so the expected pitch is (0 - 110) / 2 = -55 degrees.
  EXPECT_LT(eng::Angle(rot(r.arm), pitch((swing.Evaluate(1.0f) - 110) / 2)), 0.05f);
}

TEST(AnimatorController, OnlyWhatClipsDriveIsWrittenAndLoopsWrapFarOut) {
  Rig r;
  r.State("Bob", MakeClip("bob", 2, AnimationClip::WrapMode::Loop,
                          {Curve("", "localPosition.y", AnimationCurve::Linear(0, 0, 2, 1))}));
  eng::Animator& a = r.Start();
  // The clip drives only the height, so a rotation set by other code has to survive the step.
  r.root->transform().SetLocalRotation(eng::QuatFromEuler({0, 70, 0}));  // a facer's turn
  r.h.Step(1);
  EXPECT_NEAR(eng::EulerFromQuat(r.root->transform().localRotation()).y, 70, 0.01f);
  // After 0.1 s of a 2 s ramp from 0 to 1, the height is 0.1 / 2 = 0.05.
  EXPECT_NEAR(r.root->transform().localPosition().y, 0.05f, 1e-4f);
  // The third argument counts in clip lengths: 5000.25 times 2 s is 10000.5 s, which wraps to 0.5
  // s and gives a height of 0.25.
  a.Play("Bob", 0, 5000.25f);  // t 10000.5 s
  // Writes the pose for the new time without moving on from it.
  a.Evaluate(0);
  EXPECT_NEAR(r.root->transform().localPosition().y, 0.25f, 1e-3f);
  auto ping = MakeClip("p", 2, AnimationClip::WrapMode::PingPong, {});
  // A ping-pong over 2 s repeats every 4 s. 10003.5 leaves 3.5, which is on the way back, so the
  // local time is 4 - 3.5 = 0.5.
  EXPECT_NEAR(ping->LocalTime(10003.5), 0.5f, 1e-3f);
  EXPECT_NEAR(MakeClip("c", 2, AnimationClip::WrapMode::ClampForever, {})->LocalTime(10000), 2,
              1e-6f);
}

TEST(AnimatorController, AnUnknownNameWarnsOnceAndIsKept) {
  Rig r;
  r.Param("Moving", AnimatorController::ParameterType::Bool);
  r.State("Idle", Marker("idle", 0));
  eng::Animator& a = r.Start();
  eng::ScopedLogCapture log;
  a.SetBool("Moving", true);
  EXPECT_FALSE(log.Contains("no parameter"));
  a.SetBool("Flying", true);
  a.SetBool("Flying", false);
  a.SetFloat("Speed", 2.5f);
  a.Play("Nowhere");
  a.Play("Nowhere");
  // Counts log entries that contain the text, so a repeated warning would give 2.
  auto count = [&](std::string_view text) {
    int n = 0;
    for (const auto& e : log.entries) n += e.message.find(text) != std::string::npos;
    return n;
  };
  EXPECT_EQ(count("no parameter 'Flying'"), 1);
  EXPECT_EQ(count("no state 'Nowhere'"), 1);
  EXPECT_FALSE(a.GetBool("Flying"));
  // An undeclared parameter still stores its value and can be read back, despite the warning.
  EXPECT_EQ(a.GetFloat("Speed"), 2.5f);
  a.SetInteger("Kind", 3);
  EXPECT_EQ(a.GetInteger("Kind"), 3);
}

// Names are resolved once the animator binds: a parameter the controller never declared, first
// set after that, still drives the transitions that name it; a new binding resolves them again.
TEST(AnimatorController, ParametersFirstSetAfterBindingStillDriveTransitions) {
  Rig r;
  r.State("Idle", Marker("idle", 0));
  r.State("Walk", Marker("walk", 1));
  r.Layer().transitions = {Tr("Idle", "Walk", {{"Late", Mode::Greater, 0.5f}}),
                           Tr("Walk", "Idle", {{"Late", Mode::Less, 0.5f}})};
  eng::Animator& a = r.Start();
  eng::ScopedLogCapture log;
  // A parameter nobody has set does not pass "greater than 0.5". These steps also make sure the
  // animator is bound before "Late" first appears.
  r.h.Step(2);
  EXPECT_EQ(a.currentState(), "Idle");
  a.SetFloat("Late", 1);  // warns (undeclared) and is kept
  r.h.Step(1);
  EXPECT_EQ(a.currentState(), "Walk");
  EXPECT_EQ(r.LegX(), 1);
  a.Play("Idle");
  // Lowered before the next step; at 1 it would send Idle straight back to Walk.
  a.SetFloat("Late", 0);
  r.h.Step(1);
  EXPECT_EQ(a.currentState(), "Idle");
  a.SetFloat("Late", 1);
  r.h.Step(1);
  EXPECT_EQ(r.LegX(), 1);
  r.animator->Rebind();
  a.SetFloat("Late", 0);
  r.h.Step(1);
  EXPECT_EQ(a.currentState(), "Idle");
}

TEST(AnimatorController, ReadsFromItsFile) {
  eng::EngineHarness h;
  eng::Content& content = eng::Content::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content");
  // The type has to be registered before the text is parsed, or the name "AnimatorController"
  // could not be resolved.
  eng::RegisterRenderTypes(content.types());
  auto asset = content.AssetFromText(R"({"type": "AnimatorController", "fields": {
      "parameters": [{"name": "Moving", "type": "Bool"}, {"name": "Attack", "type": "Trigger"}],
      "layers": [{"name": "Base", "states": [{"name": "Idle", "speed": 1.5}],
                  "transitions": [{"from": "Any", "to": "Idle", "duration": 0.1,
                                   "conditions": [{"parameter": "Attack", "mode": "If"}]}]},
                 {"name": "Arms", "weight": 0.5, "mask": ["Right Arm"]}]}})",
                                     "controller");
  // The loader returns a general asset; the cast gives null for another type, and the assertion
  // below stops the test before it is used.
  auto controller = std::dynamic_pointer_cast<AnimatorController>(asset);
  ASSERT_TRUE(controller);
  ASSERT_EQ(controller->layers.size(), 2u);
  EXPECT_EQ(controller->parameters[1].type, AnimatorController::ParameterType::Trigger);
  EXPECT_EQ(controller->layers[0].states[0].speed, 1.5f);
  EXPECT_EQ(controller->layers[0].transitions[0].conditions[0].mode, Mode::If);
  EXPECT_EQ(controller->layers[1].mask, std::vector<std::string>{"Right Arm"});
}

}  // namespace
