// The hero's mover: the speed choice, the analog clamp, slows, camera-relative axes, gravity and
// the fall reset, teleports that never fight the controller, the model's turn, the time scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "core/local_gamestate.h"
#include "engine/core/math.h"
#include "engine/platform/screen.h"
#include "tests/economy/hero_test_world.h"

namespace vostamar {
namespace {

using testing::HeroWorld;

// Velocity() is read straight after MoveScript, without a frame, so the length of the velocity is
// the chosen speed itself. In "everything at night" the factors multiply: 20 * 0.33 * 0.8 * 1.5 =
// 7.92. Knocked out, the speed is a flat 8 and none of the factors apply.
TEST(PlayerMovementSpeed, TimeOfDaySprintSlowPerksAndKnockOut) {
  struct Case {
    const char* name;
    bool night, sprint, slowed, heavyArmor, warHorse, dead;
    float expected;
  };
  // Distinct speeds so every choice shows; heavy armour 0.8 (nights only), war horse 1.5.
  const Case cases[] = {
      {"day walk", false, false, false, false, false, false, 14},
      {"night walk", true, false, false, false, false, false, 12},
      {"day sprint", false, true, false, false, false, false, 23},
      {"night sprint", true, true, false, false, false, false, 20},
      {"day walk slowed", false, false, true, false, false, false, 14 * 0.33f},
      {"heavy armour by day", false, false, false, true, false, false, 14},
      {"heavy armour at night", true, false, false, true, false, false, 12 * 0.8f},
      {"war horse by day", false, true, false, false, true, false, 23 * 1.5f},
      {"everything at night", true, true, true, true, true, false, 20 * 0.33f * 0.8f * 1.5f},
      {"knocked out", true, true, true, true, true, true, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeroWorld w;
    PerkManager* perks = w.Perks();
    perks->heavyArmor_SpeedMultiplyer = 0.8f;
    perks->racingHorse_SpeedMultiplyer = 1.5f;
    w.Cycle(c.night ? DayNightCycle::Timestate::Night : DayNightCycle::Timestate::Day);
    PlayerMovement* hero = w.Hero();
    // These are the two night speeds. The day speeds, 14 and 23, are left at the values the hero
    // comes with.
    hero->speed = 12;
    hero->sprintSpeed = 20;
    hero->sprinting = c.sprint;
    hero->heavyArmorEquipped = c.heavyArmor;
    hero->racingHorseEquipped = c.warHorse;
    hero->dead = c.dead;
    // Comes after `dead` is set, so the knocked-out case has both a slow and a dead hero when the
    // move is made.
    if (c.slowed) hero->Slow(3);
    hero->MoveScript({1, 0});
    EXPECT_NEAR(eng::Magnitude(hero->Velocity()), c.expected, 1e-4f);
    // -1 is the resting value of the timer. A slow that outlived the knock-out would still hold
    // the hero back after his revival.
    if (c.dead) {
      EXPECT_EQ(hero->slowedFor, -1) << "a knock-out clears the slow";
    }
  }
}

TEST(PlayerMovementSpeed, AnalogInputScalesAndDiagonalKeysDoNotExceedFullSpeed) {
  HeroWorld w;
  PlayerMovement* hero = w.Hero();
  // Half a stick gives half the speed, 14 * 0.5 = 7.
  hero->MoveScript({0.5f, 0});
  EXPECT_NEAR(eng::Magnitude(hero->Velocity()), 7, 1e-4f);
  // (1, 1) has length 1.41, which unclamped would give 19.8. Clamped to length 1 it gives 14,
  // about 9.9 along each axis.
  hero->MoveScript({1, 1});
  EXPECT_NEAR(eng::Magnitude(hero->Velocity()), 14, 1e-4f);
  EXPECT_NEAR(hero->Velocity().x, hero->Velocity().z, 1e-4f) << "still half right, half forward";
}

TEST(PlayerMovementSpeed, PerksInTheLoadoutAreReadAtStart) {
  HeroWorld w;
  w.Perks();
  // Heavy armour is left out of the loadout on purpose: its flag must stay false while the other
  // two turn true.
  auto heavy = HeroWorld::Perk(), horse = HeroWorld::Perk(), sprint = HeroWorld::Perk();
  PerkManager::SetEquipped(horse, true);
  PerkManager::SetEquipped(sprint, true);
  PlayerMovement* hero = nullptr;
  {
    // The hero reads the loadout when it starts, so its three perk references have to be in place
    // before the batch closes.
    eng::ActivationBatch batch(w.harness.engine());
    eng::GameObject* go = w.harness.scene().CreateGameObject("Hero");
    hero = go->AddComponent<PlayerMovement>();
    hero->heavyArmorPerk = heavy;
    hero->warHorsePerk = horse;
    hero->canAlwaysSprint = sprint;
  }
  w.harness.Step();
  EXPECT_FALSE(hero->heavyArmorEquipped);
  EXPECT_TRUE(hero->racingHorseEquipped);
  EXPECT_TRUE(hero->canAlwaysSprintEquipped);
  // The loadout is static. Without this the two perks would still be equipped in later tests and
  // change their speeds.
  PerkManager::ClearAllEquipped();
}

TEST(PlayerMovementSlow, TheLongerSlowWinsAndRunsOut) {
  HeroWorld w;
  PlayerMovement* hero = w.Hero();
  // The longest time is kept: 2, then 5, and the later 1 changes nothing. Adding them up would
  // give 8.
  hero->Slow(2);
  hero->Slow(5);
  hero->Slow(1);
  EXPECT_FLOAT_EQ(hero->slowedFor, 5);
  // After 4.9 s a tenth of the slow is left and the speed is 14 * 0.33 = 4.62. The next 0.2 s pass
  // the 5 s mark and full speed is back.
  w.harness.StepSeconds(4.9f);
  hero->MoveScript({1, 0});
  EXPECT_NEAR(eng::Magnitude(hero->Velocity()), 14 * 0.33f, 1e-3f);
  w.harness.StepSeconds(0.2f);
  hero->MoveScript({1, 0});
  EXPECT_NEAR(eng::Magnitude(hero->Velocity()), 14, 1e-3f);
}

TEST(PlayerMovementCamera, ATiltedAndAStraightDownCameraMoveTheSameWay) {
  struct Case {
    float yaw;
    glm::vec3 forward;  // world direction of "up" on the stick
  };
  // The square root of one half, about 0.707, makes (s, 0, s) a direction of length 1.
  const float s = std::sqrt(0.5f);
  for (Case c : {Case{0, {0, 0, 1}}, Case{90, {1, 0, 0}}, Case{45, {s, 0, s}}}) {
    SCOPED_TRACE(c.yaw);
    // At a pitch of 90 the camera looks straight down and its forward vector has no horizontal
    // part left to flatten. The direction must still follow the yaw, the same as at 55.
    for (float pitch : {55.0f, 90.0f}) {
      SCOPED_TRACE(pitch);
      HeroWorld w;
      w.camera->transform().SetEulerAngles({pitch, c.yaw, 0});
      PlayerMovement* hero = w.Hero();
      hero->MoveScript({1, 0});
      const glm::vec3 dir = eng::Normalized(hero->Velocity());
      EXPECT_NEAR(dir.x, c.forward.x, 1e-4f);
      EXPECT_NEAR(dir.y, 0, 1e-4f);
      EXPECT_NEAR(dir.z, c.forward.z, 1e-4f);
      hero->MoveScript({0, 1});
      const glm::vec3 right = eng::Normalized(hero->Velocity());
      EXPECT_NEAR(glm::dot(right, c.forward), 0, 1e-4f) << "the second axis is the camera's right";
    }
  }
}

// Watches the controller and the hero in the frame's LateUpdate, after the hero's Update.
class ControllerProbe : public eng::Behaviour {
 public:
  // A Ref turns false when the controller is destroyed, so the probe can outlive the hero it
  // watches.
  eng::Ref<eng::CharacterController> cc;
  std::vector<bool> enabledInLateUpdate;
  float lastY = 0;
  // enabledWhenBack starts as true, so the later check for false passes only if the probe really
  // saw the controller off.
  bool sawStart = false, enabledWhenBack = true;
  void LateUpdate() override {
    const bool on = cc && cc->enabled();
    // Recorded before the early return, so the list has one entry per frame and its index is the
    // frame number.
    enabledInLateUpdate.push_back(on);
    if (!cc) return;
    const glm::vec3 p = cc->transform().position();
    // Recognises the reset by its jump: below -9 in the previous frame and at the origin in this
    // one. sawStart keeps a later frame from overwriting what was seen.
    if (!sawStart && lastY < -9 && glm::length(p) < 1e-4f) {
      sawStart = true;
      enabledWhenBack = on;
    }
    // Updated last, because the check above needs the height of the frame before.
    lastY = p.y;
  }
};

TEST(PlayerMovementGravity, FallingBelowTheMapReturnsToStartWithTheControllerBackAfterThatFrame) {
  HeroWorld w;
  PlayerMovement* hero = w.Hero({0, 0, 0});
  auto* cc = hero->GetComponent<eng::CharacterController>();
  w.harness.Step(10);
  EXPECT_NEAR(hero->transform().position().y, 0, 0.05f) << "stands on the ground";
  EXPECT_EQ(hero->yVelocity, 0);

  auto* probe = w.harness.scene().CreateGameObject("Probe")->AddComponent<ControllerProbe>();
  probe->cc = cc;
  // The hero keeps falling here, since there is no ground under x = 30.
  hero->TeleportTo({30, 0, 0});  // beyond the ground's edge
  float lowest = 0;
  // The limit of 300 frames turns a hero who never returns into a failed check instead of an
  // endless loop.
  for (int frame = 0; frame < 300 && !probe->sawStart; ++frame) {
    w.harness.Step();
    lowest = std::min(lowest, probe->lastY);
  }
  ASSERT_TRUE(probe->sawStart) << "never came back";
  EXPECT_LT(lowest, -9) << "fell to the detection height first";
  // The probe looked during the reset frame and found the controller off. The next check runs
  // after Step() has returned, when it is on again.
  EXPECT_FALSE(probe->enabledWhenBack) << "off for the rest of the reset frame";
  EXPECT_TRUE(cc->enabled()) << "on again after it";
  EXPECT_EQ(hero->Velocity(), glm::vec3(0));
  // Both speeds must be cleared, or the hero would arrive at the start still carrying the speed of
  // the fall.
  EXPECT_EQ(hero->yVelocity, 0);
  w.harness.Step();
  EXPECT_NEAR(hero->transform().position().y, 0, 0.05f);
}

TEST(PlayerMovementTeleport, TheControllerIsOffForTheRestOfTheFrameAndTheHeroNeitherMovesNorFalls) {
  HeroWorld w;
  PlayerMovement* hero = w.Hero();
  auto* cc = hero->GetComponent<eng::CharacterController>();
  auto* probe = w.harness.scene().CreateGameObject("Probe")->AddComponent<ControllerProbe>();
  probe->cc = cc;
  // One frame before the teleport gives the probe its first entry, with the controller on.
  w.harness.Step();
  hero->TeleportTo({5, 3, 5});  // in the air
  w.harness.Step();
  // An exact comparison, since a single step of movement or gravity would already change the
  // position.
  EXPECT_EQ(hero->transform().position(), glm::vec3(5, 3, 5)) << "no move and no fall meanwhile";
  EXPECT_TRUE(cc->enabled());
  w.harness.Step(2);  // the first move finds no ground under it, the next one falls
  EXPECT_LT(hero->transform().position().y, 3) << "falls once the controller is back";
  // One frame before the teleport, one with it and two after make 4 entries. The controller is off
  // in the second, index 1, and on again from the third.
  ASSERT_EQ(probe->enabledInLateUpdate.size(), 4u);
  EXPECT_TRUE(probe->enabledInLateUpdate[0]);
  EXPECT_FALSE(probe->enabledInLateUpdate[1]);
  EXPECT_TRUE(probe->enabledInLateUpdate[2]);
}

TEST(PlayerMovementTeleport, SetTransformFacesItsRotationAndTheModelTurnsAtMostItsSpeed) {
  HeroWorld w;
  PlayerMovement* hero = w.Hero();
  eng::GameObject* mark = w.harness.scene().CreateGameObject("Mark");
  mark->transform().SetPosition({2, 0, 3});
  mark->transform().SetEulerAngles({0, 180, 0});
  hero->SetTransformTo(mark->transform());
  // Called after SetTransformTo, because it turns from the rotation taken over from the mark.
  hero->SetRotationTo(-90);  // relative: 180 - 90 = 90
  // The model starts at yaw 0 and its target is 90. In 0.1 s at 360 degrees per second it covers
  // 36 of them, while the position has already jumped to the mark.
  w.harness.StepSeconds(0.1f);
  EXPECT_NEAR(eng::Distance(hero->transform().position(), glm::vec3(2, 0, 3)), 0, 1e-3f);
  EXPECT_NEAR(eng::Angle(glm::quat(1, 0, 0, 0), hero->meshParent->rotation()), 36, 0.5f)
      << "360 degrees per second";
  // The remaining 54 degrees need 0.15 s. A full second also shows that the model stops at the
  // target and does not turn past it.
  w.harness.StepSeconds(1);
  EXPECT_NEAR(eng::Angle(eng::AngleAxis(90, {0, 1, 0}), hero->meshParent->rotation()), 0, 0.1f);
}

TEST(PlayerMovementTimeScale, AlternatesOneAndTwoAndHoldsWhileTimeIsFrozen) {
  HeroWorld w;
  PlayerMovement::ToggleTimeScale();
  EXPECT_EQ(PlayerMovement::gameplayTimeScale, 2);
  EXPECT_EQ(eng::Time::timeScale(), 2);
  // A scale of 0 means the game is paused. The toggle must then leave both values alone: writing 1
  // or 2 would start time again behind the pause.
  eng::Time::SetTimeScale(0);
  PlayerMovement::ToggleTimeScale();
  EXPECT_EQ(PlayerMovement::gameplayTimeScale, 2);
  EXPECT_EQ(eng::Time::timeScale(), 0);
  // Time runs at the remembered 2 again, so the next toggle brings both values back to 1.
  eng::Time::SetTimeScale(2);
  PlayerMovement::ToggleTimeScale();
  EXPECT_EQ(PlayerMovement::gameplayTimeScale, 1);
  EXPECT_EQ(eng::Time::timeScale(), 1);
}

TEST(PlayerMovementLife, HitPointsWriteTheKnockOutAndTheStaticInstanceClearsOnDestroy) {
  HeroWorld w;
  PlayerMovement* hero = w.Hero();
  EXPECT_EQ(PlayerMovement::instance.get(), hero);
  Hp* hp = hero->GetComponent<Hp>();
  // The damage goes through Hp and not through the hero's own flag, so this checks that the hit
  // points pass the knock-out on to the mover. Revive clears it the same way.
  hp->TakeDamage(500, nullptr, false, true);
  EXPECT_TRUE(hero->Dead());
  hp->Revive(true, 1);
  EXPECT_FALSE(hero->Dead());
  eng::Destroy(&hero->gameObject());
  EXPECT_FALSE(PlayerMovement::instance);
}

}  // namespace
}  // namespace vostamar

namespace vostamar {
namespace {

using testing::HeroWorld;

// One frame with the scripted device: `step` runs before the frame's sample.
void Frame(HeroWorld& w, const std::function<void(eng::ScriptedInput&)>& step = {}) {
  // An empty function means a frame with unchanged input. The step comes before Step() so that the
  // same frame sees the new state.
  if (step) step(w.Scripted());
  w.harness.Step();
}

// The rows are one continuous story: each starts with the keys, health and toggle the row before
// left behind, so they cannot be reordered or run alone.
TEST(PlayerMovementInput, SprintFollowsTheKeyTheToggleAndTheHealth) {
  HeroWorld w;
  w.Scripted();
  PlayerMovement* hero = w.Hero();
  Hp* hp = hero->GetComponent<Hp>();
  struct Case {
    const char* what;
    std::function<void(eng::ScriptedInput&)> step;
    // Runs ahead of the frame for changes that are not input, such as health or the perk.
    std::function<void()> before;
    bool sprinting, toggled;
  };
  // Losing health stops the sprint but keeps the toggle, so healing resumes it without a new
  // press. In the perk row the hero is still at half health with Sprint held, and the perk lifts
  // that limit. The last row shows that the perk alone does not make him run.
  const Case cases[] = {
      {"nothing held", {}, {}, false, false},
      {"Sprint held", [](auto& s) { s.HoldAction("Sprint"); }, {}, true, false},
      {"Sprint released", [](auto& s) { s.ReleaseAction("Sprint"); }, {}, false, false},
      {"toggle pressed", [](auto& s) { s.HoldAction("Sprint Toggle"); }, {}, true, true},
      {"toggle released, still on", [](auto& s) { s.ReleaseAction("Sprint Toggle"); }, {}, true,
       true},
      {"hurt: the toggle waits", {}, [hp] { hp->SetHpPercentage(0.9f); }, false, true},
      {"healed: sprints again", {}, [hp] { hp->SetHpToMaxHp(); }, true, true},
      {"Sprint pressed switches the toggle off", [](auto& s) { s.HoldAction("Sprint"); }, {},
       true, false},
      {"Sprint still held", {}, {}, true, false},
      {"hurt while holding Sprint", {}, [hp] { hp->SetHpPercentage(0.5f); }, false, false},
      {"the always-sprint perk", {}, [hero] { hero->canAlwaysSprintEquipped = true; }, true,
       false},
      {"Sprint released", [](auto& s) { s.ReleaseAction("Sprint"); }, {}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.before) c.before();
    Frame(w, c.step);
    EXPECT_EQ(hero->Sprinting(), c.sprinting);
    EXPECT_EQ(hero->sprintingToggledOn, c.toggled);
    EXPECT_EQ(hero->meshAnimator->GetBool("Sprinting"), c.sprinting);
  }
}

TEST(PlayerMovementInput, ChangeTimescaleGivesOneTwoOneAndNothingWhileFrozen) {
  HeroWorld w;
  w.Scripted();
  w.Hero();
  // A press takes two frames. Without the release the second call would find the action still held
  // and there would be no new press to count.
  auto press = [&w] {
    Frame(w, [](auto& s) { s.HoldAction("Change Timescale"); });
    Frame(w, [](auto& s) { s.ReleaseAction("Change Timescale"); });
  };
  press();
  EXPECT_EQ(eng::Time::timeScale(), 2);
  press();
  EXPECT_EQ(eng::Time::timeScale(), 1);
  // The action is ignored while time stands still, and the remembered scale stays at 1 as well, so
  // nothing changes later when time resumes.
  eng::Time::SetTimeScale(0);
  press();
  EXPECT_EQ(eng::Time::timeScale(), 0);
  EXPECT_EQ(PlayerMovement::gameplayTimeScale, 1);
}

TEST(PlayerMovementInput, ASlowCreepCountsAsStandingAndKeepsTheFacing) {
  HeroWorld w;
  w.Scripted();
  PlayerMovement* hero = w.Hero();
  Frame(w, [](auto& s) { s.SetActionAxis("Move Horizontal", 1); });
  // A second is more than the quarter second the model needs to turn 90 degrees, so the facing
  // saved below is final.
  w.harness.StepSeconds(1);
  EXPECT_TRUE(hero->Moving());
  EXPECT_TRUE(hero->meshAnimator->GetBool("Moving"));
  const glm::quat facing = hero->meshParent->rotation();
  EXPECT_NEAR(eng::Angle(facing, eng::AngleAxis(90, {0, 1, 0})), 0, 0.1f) << "faces +x";

  Frame(w, [](auto& s) {
    s.SetActionAxis("Move Horizontal", 0);
    // 0.3 / 14 of full input gives a speed of 0.3. Its square, 0.09, is what is held against the
    // limit of 0.1, so he creeps forward but counts as standing.
    s.SetActionAxis("Move Vertical", 0.3f / 14);
  });
  // Half a second is enough to turn 180 degrees. If the creep towards +z did turn him, it would
  // show by now.
  w.harness.StepSeconds(0.5f);
  EXPECT_NEAR(eng::Magnitude(hero->Velocity()), 0.3f, 1e-3f);
  EXPECT_FALSE(hero->Moving()) << "0.09 is not above 0.1";
  EXPECT_FALSE(hero->meshAnimator->GetBool("Moving"));
  EXPECT_NEAR(eng::Angle(hero->meshParent->rotation(), facing), 0, 1e-3f) << "facing kept";
}

TEST(PlayerMovementInput, KeyboardAndPadDriveTheHeroThroughTheDefaultMaps) {
  HeroWorld w;
  w.Scripted();
  PlayerMovement* hero = w.Hero();
  // The signed speed along one world axis, so walking the opposite way would come out negative.
  const auto speedAlong = [hero](glm::vec3 axis) { return glm::dot(hero->Velocity(), axis); };

  Frame(w, [](auto& s) {
    s.PressKey(eng::KeyCode::W);
    s.PressKey(eng::KeyCode::D);
    s.PressKey(eng::KeyCode::LeftShift);
  });
  // Two keys give the same clamp as a full diagonal stick: 23 in all, about 16.3 along each axis.
  EXPECT_NEAR(eng::Magnitude(hero->Velocity()), 23, 1e-3f) << "diagonal keys, sprinting";
  EXPECT_NEAR(speedAlong({0, 0, 1}), speedAlong({1, 0, 0}), 1e-3f);
  Frame(w, [](auto& s) {
    s.ReleaseKey(eng::KeyCode::W);
    s.ReleaseKey(eng::KeyCode::D);
    s.ReleaseKey(eng::KeyCode::LeftShift);
  });
  EXPECT_NEAR(eng::Magnitude(hero->Velocity()), 0, 1e-4f);

  int pad = 0;
  // The pad is connected in a frame of its own, and its index is kept to address the axes in the
  // frames that follow.
  Frame(w, [&pad](auto& s) { pad = s.ConnectPad(); });
  Frame(w, [pad](auto& s) { s.SetPadAxis(pad, eng::pad_element::kLeftStickY, 1); });
  EXPECT_NEAR(speedAlong({0, 0, 1}), 14, 1e-3f) << "stick up walks away from the camera";
  Frame(w, [pad](auto& s) {
    // The stick keeps its last value, so the upward push has to be taken back or the hero would
    // walk diagonally.
    s.SetPadAxis(pad, eng::pad_element::kLeftStickY, 0);
    s.SetPadAxis(pad, eng::pad_element::kLeftStickX, -1);
    s.SetPadAxis(pad, eng::pad_element::kRightTrigger, 1);
  });
  EXPECT_NEAR(speedAlong({-1, 0, 0}), 23, 1e-3f) << "left, sprinting on the trigger";
}

TEST(PlayerMovementInput, AFrozenPlayerStandsButSprintAndTimeScaleStillAnswer) {
  HeroWorld w;
  w.Scripted();
  auto* state = w.harness.scene().CreateGameObject("State")->AddComponent<LocalGamestate>();
  PlayerMovement* hero = w.Hero();
  // The freeze stops the walking, but the sprint and time scale actions of the same frame must
  // still be answered.
  state->SetPlayerFreezeState(true);
  Frame(w, [](auto& s) {
    s.SetActionAxis("Move Vertical", 1);
    s.HoldAction("Sprint");
    s.HoldAction("Change Timescale");
  });
  EXPECT_EQ(hero->Velocity(), glm::vec3(0));
  EXPECT_TRUE(hero->Sprinting());
  EXPECT_EQ(eng::Time::timeScale(), 2);
  state->SetPlayerFreezeState(false);
  // The stick and Sprint are still held, so the first frame after the freeze runs at full sprint.
  // The speed is 23 and not 46: the doubled time scale does not enter into Velocity().
  Frame(w);
  EXPECT_NEAR(eng::Magnitude(hero->Velocity()), 23, 1e-3f);
}

TEST(PlayerMovementInput, MoveTowardsMouseWalksTowardsThePointerWithYUp) {
  struct Case {
    glm::vec2 pointer;  // screen pixels, y up; the centre is (640, 360)
    glm::vec3 direction;
  };
  // Measured from the centre, the offsets are 100 up, 100 down and 260 to the right. They become
  // +z, -z and +x, and their different lengths must not affect the speed.
  for (Case c : {Case{{640, 460}, {0, 0, 1}}, Case{{640, 260}, {0, 0, -1}},
                 Case{{900, 360}, {1, 0, 0}}}) {
    SCOPED_TRACE(c.pointer.y);
    HeroWorld w;
    w.Scripted();
    // Restores the default screen, on which the centre used by the cases is (640, 360).
    eng::Screen::Reset();
    PlayerMovement* hero = w.Hero();
    Frame(w, [&](auto& s) {
      s.MovePointer(c.pointer);
      s.HoldAction("Move Towards Mouse");
    });
    const glm::vec3 v = hero->Velocity();
    EXPECT_NEAR(eng::Magnitude(v), 14, 1e-3f) << "any offset is full speed";
    // The dot product of two unit vectors reaches 1 only when they point the same way, so one
    // comparison covers the whole direction.
    EXPECT_NEAR(glm::dot(eng::Normalized(v), c.direction), 1, 1e-4f);
  }
}

}  // namespace
}  // namespace vostamar
