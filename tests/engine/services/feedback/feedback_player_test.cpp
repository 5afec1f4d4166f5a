// Feedback players: shakes and punches return their targets, flashes restore colours, sounds and
// haptic pulses reach their outputs, the position-shake switch, stopping and destroyed targets.
#include "engine/services/feedback/feedback_player.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/platform/haptics.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/graphic.h"

namespace {

using eng::FeedbackKind;
using eng::FeedbackPlayer;
using eng::FeedbackStep;

// Stands in for a controller: it records each pulse and returns true, as an output that accepted
// it.
struct FakeRumble : eng::RumbleOutput {
  struct Call {
    float low, high, seconds;
  };
  std::vector<Call> calls;
  bool Rumble(float low, float high, float seconds) override {
    calls.push_back({low, high, seconds});
    return true;
  }
};

// Each test gets its own harness with frames of 0.05 s, so Step(4) is 0.2 s. The members are built
// in the order they are declared: the object needs the harness, and the transform reference needs
// the object.
class FeedbackTest : public ::testing::Test {
 protected:
  // The switch, the sound handler and the haptics output are static and outlive a test. A test's
  // handler and rumble object refer to its local variables, so they must be cleared before another
  // test plays anything.
  void TearDown() override {
    FeedbackPlayer::SetPositionShakesAllowed(true);
    FeedbackPlayer::SetSoundHandler(nullptr);
    eng::Haptics::SetOutput(nullptr);
  }
  FeedbackPlayer* MakePlayer(std::vector<FeedbackStep> steps) {
    auto* p = go->AddComponent<FeedbackPlayer>();
    p->steps = std::move(steps);
    return p;
  }
  // No target is set here, and a step without one acts on the player's own object.
  static FeedbackStep Step(FeedbackKind kind, float duration = 0.5f) {
    FeedbackStep s;
    s.kind = kind;
    s.duration = duration;
    s.strength = {1, 1, 1};
    return s;
  }
  eng::EngineHarness h{0.05f};
  eng::GameObject* go = h.scene().CreateGameObject("target");
  eng::Transform& tr = go->transform();
};

TEST_F(FeedbackTest, ShakesAndPunchMoveTheTargetAndReturnItExactly) {
  struct Case {
    FeedbackKind kind;
    bool shakesAllowed;
    bool movesMidway;
  };
  const Case cases[] = {
      {FeedbackKind::PositionShake, true, true},
      {FeedbackKind::PositionShake, false, false},  // the global switch
      {FeedbackKind::RotationShake, false, true},   // the switch is for positions only
      {FeedbackKind::ScalePunch, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.kind) << " allowed " << c.shakesAllowed);
    // A new harness for each case, so no earlier player or pose can affect the measurement.
    eng::EngineHarness local{0.05f};
    eng::Transform& t = local.scene().CreateGameObject("t")->transform();
    t.SetLocalPosition({1, 2, 3});
    t.SetLocalScale({2, 2, 2});
    const glm::quat rot = eng::QuatFromEuler({0, 30, 0});
    t.SetLocalRotation(rot);
    FeedbackPlayer::SetPositionShakesAllowed(c.shakesAllowed);
    auto* p = t.gameObject().AddComponent<FeedbackPlayer>();
    p->steps = {Step(c.kind)};
    // The rotation check below notices turns of more than about half a degree; a strength of 1
    // could stay under that at the moment of measuring.
    if (c.kind == FeedbackKind::RotationShake) p->steps[0].strength = {20, 20, 20};  // degrees
    p->Play();
    // Three frames are 0.15 s, well inside the 0.5 s effect.
    local.Step(3);
    // Position, scale and rotation are tested together, so an effect that moved the wrong one
    // would also be seen. The absolute value of the dot product is used because q and -q are the
    // same rotation.
    const bool moved = glm::length(t.localPosition() - glm::vec3(1, 2, 3)) > 1e-3f ||
                       glm::length(t.localScale() - glm::vec3(2)) > 1e-3f ||
                       std::abs(glm::dot(t.localRotation(), rot)) < 0.99999f;
    EXPECT_EQ(moved, c.movesMidway);
    // A position shake that is switched off still runs its time: the player counts as playing
    // although nothing moves.
    EXPECT_TRUE(p->isPlaying());
    // One more second, past the end of the effect.
    local.Step(20);
    EXPECT_FALSE(p->isPlaying());
    EXPECT_NEAR(glm::length(t.localPosition() - glm::vec3(1, 2, 3)), 0, 1e-5);
    EXPECT_NEAR(glm::length(t.localScale() - glm::vec3(2)), 0, 1e-5);
    EXPECT_NEAR(std::abs(glm::dot(t.localRotation(), rot)), 1, 1e-5);
  }
}

TEST_F(FeedbackTest, AShakeAddsToMovementMadeMeanwhile) {
  // Two shakes share one target, so neither may treat the other's offset as part of the resting
  // position.
  auto* p = MakePlayer({Step(FeedbackKind::PositionShake), Step(FeedbackKind::PositionShake)});
  p->Play();
  h.Step(4);
  tr.SetLocalPosition(tr.localPosition() + glm::vec3(10, 0, 0));  // another mover
  h.Step(20);
  // The start was 0 and the other mover added 10. Each shake must take away just its own offset;
  // putting back a saved position would lose the 10.
  EXPECT_NEAR(glm::length(tr.localPosition() - glm::vec3(10, 0, 0)), 0, 1e-4);
}

TEST_F(FeedbackTest, ColourFlashFadesBackAndRestoresGraphicsAndRenderers) {
  auto* g = go->AddComponent<eng::Graphic>();
  g->color = eng::Color(0.2f, 0.4f, 0.6f, 1);
  eng::GameObject* meshObject = h.scene().CreateGameObject("mesh");
  auto* mr = meshObject->AddComponent<eng::MeshRenderer>();
  mr->SetSharedMaterial(eng::Material::Create("Lit", glm::vec4(0, 0, 1, 1)));
  FeedbackStep onGraphic = Step(FeedbackKind::ColorFlash, 0.5f);
  onGraphic.color = eng::Color(1, 0, 0, 1);
  FeedbackStep onMesh = onGraphic;
  // This step names another object; the first one colours the Graphic beside the player.
  onMesh.target = meshObject;
  auto* p = MakePlayer({onGraphic, onMesh});
  p->Play();
  h.Step(1);  // first step of the flash: still almost the flash colour
  // One frame is 0.05 / 0.5 = 0.1 of the flash. Red goes from 1 back to 0.2, a distance of 0.8, so
  // it stands at 1 - 0.08 = 0.92. The mesh goes back to red 0, hence 0.9 below.
  EXPECT_NEAR(g->color.r, 1 - 0.8f * 0.1f, 1e-4);
  ASSERT_TRUE(mr->propertyBlock().HasProperty("_Color"));
  EXPECT_NEAR(mr->propertyBlock().GetColor("_Color").r, 0.9f, 1e-4);
  h.Step(4);  // half way
  // Five frames are 0.25 s, half of the flash: 1 - 0.8 * 0.5 = 0.6.
  EXPECT_NEAR(g->color.r, 0.6f, 1e-4);
  h.Step(10);
  EXPECT_EQ(g->color, eng::Color(0.2f, 0.4f, 0.6f, 1));
  EXPECT_FALSE(mr->propertyBlock().HasProperty("_Color"));  // the renderer had no override
  // The flash works through the property block, so the material, which other renderers may share,
  // keeps its colour.
  EXPECT_EQ(mr->sharedMaterial()->color(), glm::vec4(0, 0, 1, 1));
}

TEST_F(FeedbackTest, SoundAndHapticStepsReachTheirOutputsAfterTheirDelay) {
  std::vector<eng::FeedbackSound> sounds;
  FeedbackPlayer::SetSoundHandler([&](const eng::FeedbackSound& s) { sounds.push_back(s); });
  FakeRumble rumble;
  eng::Haptics::SetOutput(&rumble);
  tr.SetPosition({4, 0, 1});
  FeedbackStep sound = Step(FeedbackKind::Sound);
  sound.sound = "coin";
  sound.volume = 0.5f;
  sound.delay = 0.2f;
  FeedbackStep pulse = Step(FeedbackKind::HapticPulse, 0.1f);
  pulse.intensity = 3;  // clamped to 1
  int completed = 0;
  auto* p = MakePlayer({sound, pulse});
  auto c = p->OnComplete.Connect([&] { ++completed; });
  p->Play();
  // After 0.15 s the sound's delay of 0.2 s is not over, while the pulse, which has no delay, has
  // been sent once.
  h.Step(3);
  EXPECT_TRUE(sounds.empty());
  ASSERT_EQ(rumble.calls.size(), 1u);
  EXPECT_FLOAT_EQ(rumble.calls[0].low, 1);
  EXPECT_FLOAT_EQ(rumble.calls[0].seconds, 0.1f);
  h.Step(2);
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].sound, "coin");
  EXPECT_FLOAT_EQ(sounds[0].volume, 0.5f);
  // The sound carries the world position of its target, here the player's own object.
  EXPECT_EQ(sounds[0].position, glm::vec3(4, 0, 1));
  h.Step(2);
  // At 0.35 s the player is done, although the sound step has a duration of 0.5 s: a sound counts
  // as finished once it is handed over.
  EXPECT_EQ(completed, 1);
  // Without a handler or a controller, sounds and pulses do nothing (and nothing breaks).
  FeedbackPlayer::SetSoundHandler(nullptr);
  eng::Haptics::SetOutput(nullptr);
  p->Play();
  h.Step(10);
  // The half second of replay passed the delay, but the removed handler must not be called again.
  EXPECT_EQ(sounds.size(), 1u);
}

TEST_F(FeedbackTest, StopDisableAndReplayRestoreTheTarget) {
  tr.SetLocalPosition({0, 1, 0});
  // Effects of 2 s, so each stop or restart below comes in the middle of a movement.
  auto* p = MakePlayer({Step(FeedbackKind::PositionShake, 2), Step(FeedbackKind::ScalePunch, 2)});
  int plays = 0;
  auto c = p->OnPlay.Connect([&] { ++plays; });
  p->Play();
  h.Step(5);
  // The old offsets must be removed before the new run begins; otherwise they would stay in the
  // pose for good.
  p->Play();  // starts over from the restored pose
  h.Step(5);
  p->Stop();
  EXPECT_FALSE(p->isPlaying());
  // There is no step between Stop and these checks, so the pose must be restored inside the call.
  EXPECT_NEAR(glm::length(tr.localPosition() - glm::vec3(0, 1, 0)), 0, 1e-5);
  EXPECT_NEAR(glm::length(tr.localScale() - glm::vec3(1)), 0, 1e-5);
  p->Play();
  h.Step(5);
  p->SetEnabled(false);
  EXPECT_NEAR(glm::length(tr.localPosition() - glm::vec3(0, 1, 0)), 0, 1e-5);
  // Three plays so far: the first, the restart and the one after Stop.
  EXPECT_EQ(plays, 3);
  p->Play();  // a disabled player does not play
  EXPECT_EQ(plays, 3);
  p->playOnEnable = true;
  // Enabling now starts a play by itself, which raises the count to 4.
  p->SetEnabled(true);
  EXPECT_EQ(plays, 4);
  EXPECT_TRUE(p->isPlaying());
}

TEST_F(FeedbackTest, AScaleToGrowsFromWhereTheScaleIsAndKeepsItsEnd) {
  tr.SetLocalScale(glm::vec3(0));
  // For this kind the strength of (1, 1, 1) is the scale to reach, not the size of a swing.
  FeedbackStep grow = Step(FeedbackKind::ScaleTo, 0.2f);
  grow.delay = 0.1f;
  auto* p = MakePlayer({grow});
  p->Play();
  // 0.2 s in all: 0.1 s of delay and then half of the 0.2 s growth.
  h.Step(4);  // part of the way
  EXPECT_GT(tr.localScale().x, 0.1f);
  EXPECT_LT(tr.localScale().x, 0.9f);
  h.Step(10);
  EXPECT_NEAR(glm::length(tr.localScale() - glm::vec3(1)), 0, 1e-5);
  p->Stop();
  EXPECT_NEAR(glm::length(tr.localScale() - glm::vec3(1)), 0, 1e-5) << "not taken back";

  // Stopped half way, it stays where it was; a replay starts from there.
  tr.SetLocalScale(glm::vec3(0));
  p->steps[0].delay = 0;
  p->Play();
  h.Step(3);
  const float half = tr.localScale().x;
  p->Stop();
  // Stop undoes shakes and punches, but a ScaleTo leaves the scale it has reached.
  EXPECT_FLOAT_EQ(tr.localScale().x, half);
}

TEST_F(FeedbackTest, ASetActiveStepShowsOrHidesAHiddenTargetAfterItsDelay) {
  // The panel is a child of the player's object, so hiding it does not switch off the player that
  // has to show it.
  eng::GameObject* panel = eng::CreateGameObject("panel", &tr);
  panel->SetActive(false);
  FeedbackStep show = Step(FeedbackKind::SetActive);
  show.target = panel;
  show.delay = 0.1f;
  auto* p = MakePlayer({show});
  p->Play();
  // One frame is 0.05 s, half of the delay.
  h.Step();
  EXPECT_FALSE(panel->activeSelf()) << "not before its delay";
  h.Step(3);
  EXPECT_TRUE(panel->activeSelf());
  p->steps[0].active = false;
  p->steps[0].delay = 0;
  p->Play();
  h.Step(2);
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(FeedbackTest, ADestroyedTargetEndsItsEffectsSilently) {
  eng::GameObject* other = h.scene().CreateGameObject("other");
  FeedbackStep shake = Step(FeedbackKind::PositionShake, 1);
  shake.target = other;
  FeedbackStep flash = Step(FeedbackKind::ColorFlash, 1);
  flash.target = other;
  other->AddComponent<eng::Graphic>();
  auto* p = MakePlayer({shake, flash});
  p->Play();
  h.Step(4);
  eng::Destroy(other);
  // 1.5 s is longer than either effect, so the player must come to its end even though the target
  // is gone.
  h.Step(30);  // the sanitizer build catches any write into the freed target
  EXPECT_FALSE(p->isPlaying());
  // Played again, the steps of the destroyed target do nothing (not even to the player's own).
  tr.SetLocalPosition({1, 1, 1});
  // A destroyed target must be told apart from one that was never set, since the latter means the
  // player's own object.
  p->Play();
  h.Step(4);
  EXPECT_EQ(tr.localPosition(), glm::vec3(1, 1, 1));
  // And a destroyed player leaves its own object as it found it.
  tr.SetLocalPosition({5, 5, 5});
  auto* q = MakePlayer({Step(FeedbackKind::PositionShake, 1)});
  q->Play();
  h.Step(3);
  eng::Destroy(q);
  // The offset must be taken back within Destroy itself, as no frame runs in between.
  EXPECT_NEAR(glm::length(tr.localPosition() - glm::vec3(5)), 0, 1e-5);
}

TEST_F(FeedbackTest, AuthoredPlayerLoadsFromAScene) {
  auto& content = eng::Content::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content");
  // The loader finds component types by name, so they have to be registered before the scene text
  // is read.
  eng::RegisterFeedbackTypes(content.types());
  eng::Scene& s = h.engine().scenes().CreateScene("Authored");
  eng::ScopedLogCapture log;
  // Button refers to object 2, which comes after it in the text, so references have to be resolved
  // once the objects exist.
  ASSERT_TRUE(content.PopulateFromText(s, R"({"objects": [
    {"id": 1, "name": "Button", "components": [
      {"type": "FeedbackPlayer", "fields": {"unscaledTime": true, "steps": [
        {"kind": "ScalePunch", "duration": 0.3, "strength": [0.2, 0.2, 0], "ease": "OutBack"},
        {"kind": "ColorFlash", "target": {"ref": 2}, "color": "#FF0000"}]}}]},
    {"id": 2, "name": "Label"}]})", "authored.json"));
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
  FeedbackPlayer* p = nullptr;
  for (auto& o : s.objects())
    if (o->name() == "Button") p = o->GetComponent<FeedbackPlayer>();
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->steps.size(), 2u);
  EXPECT_TRUE(p->unscaledTime);
  EXPECT_EQ(p->steps[0].kind, FeedbackKind::ScalePunch);
  EXPECT_EQ(p->steps[0].ease, eng::Ease::OutBack);
  EXPECT_EQ(p->steps[1].target->name(), "Label");
  // A colour written without alpha is opaque.
  EXPECT_EQ(p->steps[1].color, eng::Color(1, 0, 0, 1));
  // Unscaled: it plays while time stands still.
  eng::Time::SetTimeScale(0);
  ASSERT_TRUE(p->isActiveAndEnabled());
  p->Play();
  EXPECT_TRUE(p->isPlaying());
  h.Step(3);  // 0.15 s: a quarter into the third swing
  EXPECT_NE(p->transform().localScale(), glm::vec3(1));
  // Label has nothing that can be coloured. The flash gives a warning and the punch beside it
  // still plays.
  EXPECT_TRUE(log.Contains("no Graphic or MeshRenderer", eng::LogLevel::Warning));
}

}  // namespace
