// The wardrobe tent on a stepped clock: entering and leaving, the camera hold, turning the hero
// and its decorations by actions, hold buttons and swipes, the cog, a refused opening and the
// stored preferences written on leaving.
#include "progression/wardrobe/wardrobe_tent_transition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "economy/player_movement.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/render/particle_system.h"
#include "engine/services/preferences.h"
#include "engine/services/scoped_save_folder.h"
#include "presentation/camera/camera_rig.h"
#include "progression/wardrobe/wardrobe_preview_camera.h"
#include "tests/ui/ui_frame_fixture.h"

namespace vostamar {
namespace {

// Holds only for a rotation about the y axis, where y is the sine and w the cosine of half the
// angle. For 100 degrees it takes atan2(sin 50, cos 50), which is 50, and doubles it.
float Yaw(const glm::quat& q) { return glm::degrees(2 * std::atan2(q.y, q.w)); }

// A hold button: turns the hero from its own update while held.
class Holder : public eng::Behaviour {
 public:
  bool holding = false;
  void Update() override {
    // The instance is checked because a tent need not exist when this update runs.
    if (holding && WardrobeTentTransition::instance) WardrobeTentTransition::instance->RotatePlayer(1);
  }
  const char* typeName() const override { return "Holder"; }
};

class TentTest : public testing_frames::FrameTest {
 protected:
  // The UI and the tent site are each built inactive, wired, and only then activated, so their
  // components wake with every reference set. The tent also needs the frame manager, the hero and
  // the rig, which are made before it.
  void SetUp() override {
    FrameTest::SetUp();
    // One step is 0.1 s, so the step counts in the tests read as tenths of a second.
    harness.delta = 0.1f;
    eng::GameObject* ui = eng::CreateGameObject("UI", &canvas->transform());
    ui->SetActive(false);
    manager = ui->AddComponent<UIFrameManager>();
    wardrobe = Frame("Wardrobe", &ui->transform());
    other = Frame("Other", &ui->transform());
    manager->wardrobeFrame = wardrobe;
    ui->SetActive(true);

    eng::GameObject* hero = harness.scene().CreateGameObject("Hero");
    movement = hero->AddComponent<PlayerMovement>();
    eng::GameObject* rigObject = harness.scene().CreateGameObject("Rig");
    rig = rigObject->AddComponent<CameraRig>();
    // Differs from the speed used during the camera hold, so the tests can see it put back.
    rig->transitionSpeed = 3;

    eng::GameObject* root = harness.scene().CreateGameObject("Tent Site");
    root->SetActive(false);
    tent = root->AddComponent<WardrobeTentTransition>();
    tent->tent = eng::CreateGameObject("Tent", &root->transform());
    decoration = eng::CreateGameObject("Rug", &root->transform());
    tent->rotationData.push_back({&decoration->transform(), 60});
    smoke = eng::CreateGameObject("Smoke", &root->transform())->AddComponent<eng::ParticleSystem>();
    // Neither the smoke nor the cog starts by itself, so when one plays, the tent has started it.
    smoke->playOnAwake = false;
    tent->smokeFX = smoke;
    cog = eng::CreateGameObject("Cog", &root->transform())->AddComponent<eng::AudioSource>();
    cog->playOnAwake = false;
    cog->clip = eng::AudioClip::FromSamples("cog", std::vector<float>(4800, 0.1f), 1, 48000);
    tent->audioSource = cog;
    spot = eng::CreateGameObject("Spot", &root->transform());
    spot->transform().SetPosition({3, 0, 4});
    tent->playerWardrobePosition = &spot->transform();
    focus = eng::CreateGameObject("Camera Target", &root->transform());
    tent->forcedPosition = &focus->transform();
    tent->cameraRig = rig;
    tent->playerMovement = movement;
    tent->hideTime = 0.6f;
    tent->showTime = 0.6f;
    tent->smokeTime = 0.2f;
    tent->forceZoom = 0.4f;
    // Both curves give how far the tent is hidden, not its size: hiding runs from 0 to 1 and
    // showing from 1 back to 0, where the tent has full scale.
    tent->hideCurve = eng::AnimationCurve::Linear(0, 0, 1, 1);
    tent->showCurve = eng::AnimationCurve::Linear(0, 1, 1, 0);
    root->SetActive(true);
    Step();
  }
  // Ten steps are 1 s, well past the hide time of 0.6 s. A failed ASSERT leaves only this helper,
  // so the calling test would still go on.
  void Enter() {
    tent->HideTent();
    Step(10);
    ASSERT_TRUE(tent->inWardrobe);
  }
  // Leaving the tent writes preferences to disk; this keeps that file in a folder of the test's
  // own.
  eng::ScopedSaveFolder save;
  UIFrameManager* manager = nullptr;
  UIFrame *wardrobe = nullptr, *other = nullptr;
  PlayerMovement* movement = nullptr;
  CameraRig* rig = nullptr;
  WardrobeTentTransition* tent = nullptr;
  eng::GameObject *decoration = nullptr, *spot = nullptr, *focus = nullptr;
  eng::ParticleSystem* smoke = nullptr;
  eng::AudioSource* cog = nullptr;
};

// inWardrobe changes late in both directions: it turns true only when the tent has gone, and false
// only when it is back at full size. The camera is different, being released as soon as leaving
// begins.
TEST_F(TentTest, EnteringShrinksTheTentHoldsTheCameraAndLeavingPutsItBack) {
  tent->HideTent();
  EXPECT_EQ(manager->ActiveFrame(), wardrobe);
  EXPECT_FALSE(tent->inWardrobe);
  Step();
  EXPECT_EQ(rig->overrideCameraTarget.get(), &focus->transform());
  EXPECT_FLOAT_EQ(rig->overrideZoom, 0.4f);
  // While held, the camera moves at 0.5 in place of the rig's own 3, which has to return on
  // leaving.
  EXPECT_FLOAT_EQ(rig->TransitionSpeed(), 0.5f);
  EXPECT_LT(tent->tent->transform().localScale().x, 1);
  Step(9);
  EXPECT_TRUE(tent->inWardrobe);
  EXPECT_FALSE(tent->tent->activeSelf());
  EXPECT_TRUE(smoke->isPlaying());

  tent->ShowTent();
  EXPECT_TRUE(tent->tent->activeSelf());
  EXPECT_EQ(rig->overrideCameraTarget.get(), nullptr);
  EXPECT_FLOAT_EQ(rig->overrideZoom, -1);
  EXPECT_FLOAT_EQ(rig->TransitionSpeed(), 3);
  EXPECT_TRUE(tent->inWardrobe) << "until the end of leaving";
  // Showing takes 0.6 s. After 0.3 s it is restarted, so 0.5 s later the hero is still inside
  // although 0.8 s have passed since the first call. Three more steps complete the second run.
  Step(3);
  tent->ShowTent();  // closing again restarts the leave
  Step(5);
  EXPECT_TRUE(tent->inWardrobe);
  Step(3);
  EXPECT_FALSE(tent->inWardrobe);
  EXPECT_FLOAT_EQ(tent->tent->transform().localScale().x, 1);
}

// With no hiding to watch, the hold is skipped altogether, so there is nothing to release either.
TEST_F(TentTest, WithAHideTimeOfZeroTheTentHidesAtOnceAndTheCameraIsLeftAlone) {
  tent->hideTime = 0;
  tent->HideTent();
  Step(2);
  EXPECT_TRUE(tent->inWardrobe);
  EXPECT_FALSE(tent->tent->activeSelf());
  EXPECT_EQ(rig->overrideCameraTarget.get(), nullptr);
  EXPECT_FLOAT_EQ(rig->overrideZoom, -1);
}

TEST_F(TentTest, ARefusedOpeningPutsEverythingBackAndSaysSo) {
  // Another frame is already active, which is what makes the wardrobe's opening fail.
  manager->ChangeActiveFrame(other);
  eng::ScopedLogCapture log;
  tent->HideTent();
  EXPECT_TRUE(log.Contains("did not open", eng::LogLevel::Warning));
  // Time has to pass here, because a shrink or a camera hold left running would only show in later
  // steps.
  Step(10);
  EXPECT_EQ(manager->ActiveFrame(), other);
  EXPECT_FALSE(tent->inWardrobe);
  EXPECT_TRUE(tent->tent->activeSelf());
  EXPECT_FLOAT_EQ(tent->tent->transform().localScale().x, 1);
  EXPECT_EQ(rig->overrideCameraTarget.get(), nullptr);
  EXPECT_FLOAT_EQ(rig->overrideZoom, -1);
  tent->RotatePlayer(1);
  EXPECT_FLOAT_EQ(Yaw(movement->desiredMeshRotation), 0) << "no turning outside";
}

// Five steps are half a second: at 80 degrees a second the hero turns 40, and the rug, with its
// own rate of 60, turns 30. With both keys held for the next half second, right wins and undoes
// exactly that turn.
TEST_F(TentTest, ActionsTurnTheHeroAndTheDecorationsBothHeldTurnRight) {
  Enter();
  const float hero0 = Yaw(movement->desiredMeshRotation);
  scripted().PressKey(eng::KeyCode::Q);  // left
  Step(5);
  EXPECT_NEAR(Yaw(movement->desiredMeshRotation) - hero0, 80 * 0.5f, 1e-2);
  EXPECT_NEAR(decoration->transform().localEulerAngles().y, 60 * 0.5f, 1e-2);
  scripted().PressKey(eng::KeyCode::E);  // and right: right wins
  Step(5);
  EXPECT_NEAR(Yaw(movement->desiredMeshRotation) - hero0, 0, 1e-2);
  scripted().ReleaseKey(eng::KeyCode::Q);
  scripted().ReleaseKey(eng::KeyCode::E);
}

TEST_F(TentTest, TheCogPlaysOnlyInFramesThatTurnAndSwipesAreSilent) {
  Enter();
  // The turn is requested from another behaviour's update, so the tent must notice it within the
  // frame and may not rely on its own input alone.
  auto* hold = harness.scene().CreateGameObject("Hold Button")->AddComponent<Holder>();
  EXPECT_FALSE(cog->isPlaying());
  hold->holding = true;
  for (int i = 0; i < 3; ++i) {
    Step();
    EXPECT_TRUE(cog->isPlaying());
  }
  hold->holding = false;
  Step();
  EXPECT_FALSE(cog->isPlaying());
  auto* swipe = harness.scene().CreateGameObject("Swipe")->AddComponent<Mobile::WardrobeSwipeRotate>();
  swipe->Swipe(-640, 1280);
  Step();
  EXPECT_FALSE(cog->isPlaying());
}

// The angle follows the share of the screen crossed: 640 of 1280 is a half and gives 100 degrees.
// That equals 1.25 s of turning at 80 a second, so the rug turns 60 x 1.25 = 75.
TEST_F(TentTest, AHalfScreenSwipeLeftTurnsTheHeroAHundredDegrees) {
  Enter();
  auto* swipe = harness.scene().CreateGameObject("Swipe")->AddComponent<Mobile::WardrobeSwipeRotate>();
  const float hero0 = Yaw(movement->desiredMeshRotation);
  swipe->Swipe(-640, 1280);
  EXPECT_NEAR(Yaw(movement->desiredMeshRotation) - hero0, 100, 1e-2);
  EXPECT_NEAR(decoration->transform().localEulerAngles().y, 60 * 1.25f, 1e-2);
  // A width of 0 has to be caught before the share is computed, or the division would spoil the
  // hero's rotation.
  swipe->Swipe(100, 0);  // no screen: nothing
  EXPECT_NEAR(Yaw(movement->desiredMeshRotation) - hero0, 100, 1e-2);
}

// No step follows ShowTent, so the file has to be written during the call itself and not at the
// end of the animation.
TEST_F(TentTest, LeavingWritesThePreferencesFile) {
  Enter();
  eng::Preferences::SetInt("wardrobeItem_Crown", 3);
  tent->ShowTent();
  ASSERT_TRUE(std::filesystem::exists(eng::Preferences::path()));
  // Closing drops the values held in memory; without it the check below would pass even if nothing
  // had reached the disk.
  eng::Preferences::Close();
  EXPECT_EQ(eng::Preferences::GetInt("wardrobeItem_Crown"), 3) << "read back from the file";
}

}  // namespace
}  // namespace vostamar
