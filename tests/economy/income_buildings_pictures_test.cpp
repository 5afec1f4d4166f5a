// Pictures of the demo level's economic buildings, drawn on a hidden window with the game
// started as it starts: the mill's sails turning by day and standing still at night, a boat
// more at the harbour after each dawn, and the hero walking into one mine and coming out of the
// other (driven by the scripted input device). Each state is checked on the objects; the shots
// are written next to the test's temporary files for looking at. Skipped, with the reason,
// where no OpenGL context can be made. It takes about ten seconds on a CPU rasterizer: each
// frame is drawn, at a quarter of 1280 x 720, and the game starts as it starts.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <string>

#include "core/day_night_cycle.h"
#include "core/game_start.h"
#include "core/local_gamestate.h"
#include "combat/hp.h"
#include "economy/build_slot.h"
#include "economy/fishing_harbour.h"
#include "economy/mill_rotor.h"
#include "economy/mine_shaft.h"
#include "economy/player_movement.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input.h"
#include "engine/platform/window.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderer.h"
#include "engine/services/files.h"
#include "tests/engine/platform/hidden_window.h"

namespace vostamar {
namespace {

constexpr int kWidth = 640, kHeight = 360;
constexpr float kDelta = 0.1f;
constexpr float kLongDelta = 1.0f / 3.0f;  // the longest step a frame takes, for the waits

class IncomeBuildingsPictures : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = std::filesystem::temp_directory_path() /
            ("vostamar_income_pictures_" + std::to_string(::getpid()));
    std::filesystem::remove_all(data_);
    eng::Files::SetPersistentDataPath(data_.string());
    eng::QualitySettings::Reset();
    eng::RenderSettings::Reset();
    std::string error;
    window_ = eng::test::OpenHiddenWindow(kWidth, kHeight, &error);
    if (!window_) GTEST_SKIP() << "No OpenGL 3.3 context available: " << error;
    engine_ = std::make_unique<eng::Engine>();
    renderer_ = engine_->AddModule(std::make_unique<eng::Renderer>(*window_));
    content_ = &eng::Content::Install(*engine_, VOSTAMAR_SOURCE_DIR "/content");
    RegisterAllGameTypes(content_->types());
    input_ = &eng::InputSystem::Install(*engine_, VOSTAMAR_SOURCE_DIR "/content/input");
    LocalGamestate::selectedGameMode = LocalGamestate::GameMode::Classic;
  }
  void TearDown() override {
    if (engine_) engine_->scenes().DestroyEverything();
    engine_.reset();
    window_.reset();
    eng::QualitySettings::Reset();
    eng::RenderSettings::Reset();
    std::filesystem::remove_all(data_);
  }
  template <class F>
  bool RunUntil(F done, float seconds, float delta = kDelta) {
    for (float t = 0; t < seconds; t += delta) {
      if (done()) return true;
      engine_->RunFrame(delta);
    }
    return done();
  }
  void Run(float seconds, float delta = kDelta) {
    RunUntil([] { return false; }, seconds, delta);
  }
  void Shot(const std::string& name) {
    renderer_->SaveScreenshot(
        (std::filesystem::temp_directory_path() / ("income_" + name + ".png")).string());
  }
  static BuildSlot* Slot(const std::string& name) {
    for (BuildSlot* s : eng::FindObjectsOfType<BuildSlot>(true))
      if (s->gameObject().name() == name) return s;
    return nullptr;
  }
  static void Build(const std::string& name, int branch = 0) {
    if (BuildSlot* s = Slot(name)) s->ForceManualUpgradeWithoutFeedbackEffects(branch);
  }
  static void Visit(const glm::vec3& at) { PlayerMovement::instance->TeleportTo(at); }
  /// The night ends as if its last enemy fell; then the morning fully dawns.
  void NextMorning() {
    DayNightCycle* cycle = DayNightCycle::instance.get();
    cycle->SwitchToNight();
    Run(1, kLongDelta);
    Hp::KillAllEnemyUnits();
    cycle->SwithToDay();
    RunUntil([cycle] { return cycle->AfterSunrise(); }, 10, kLongDelta);
    Run(0.3f);
  }
  static int BoatsShown() {
    const FishingHarbour* harbour = Slot("Harbour")->GetComponent<FishingHarbour>();
    int n = 0;
    for (eng::Transform* c : harbour->activeChildOnIncomeIncrease->children())
      n += c->gameObject().activeSelf() ? 1 : 0;
    return n;
  }

  std::filesystem::path data_;
  std::unique_ptr<eng::Window> window_;
  std::unique_ptr<eng::Engine> engine_;
  eng::Renderer* renderer_ = nullptr;
  eng::Content* content_ = nullptr;
  eng::InputSystem* input_ = nullptr;
};

TEST_F(IncomeBuildingsPictures, TheMillStopsAtDuskABoatComesEachDawnAndTheMinesCarryTheHero) {
  StartGame(*engine_, "DemoLevel");
  ASSERT_TRUE(RunUntil([] { return LocalGamestate::InMatch(); }, 30));
  ASSERT_NE(PlayerMovement::instance.get(), nullptr);
  for (const char* name : {"Mill", "Field West", "Field South", "Harbour", "Mine West",
                           "Mine East"})
    Build(name, std::string(name) == "Mill" ? 3 : 0);
  Run(2.5f);  // the curtain lifts (on unscaled time, at most 0.1 s a frame)

  // The mill: turning by day, still at night.
  BuildSlot* mill = Slot("Mill");
  MillRotor* rotor = mill->GetComponentInChildren<MillRotor>();
  ASSERT_NE(rotor, nullptr);
  rotor->acceleration = rotor->rotationSpeed;  // one-second ramps (the ramp has its own test)
  Visit(mill->transform().position() + glm::vec3(2, 0, 4));
  Run(1.5f, kLongDelta);
  EXPECT_FLOAT_EQ(rotor->currentSpeed, rotor->rotationSpeed) << "full speed by day";
  Run(0.3f);
  Shot("mill_day");
  DayNightCycle::instance->SwitchToNight();
  Run(1.5f, kLongDelta);
  EXPECT_FLOAT_EQ(rotor->currentSpeed, 0) << "stopped at night";
  const glm::quat still = rotor->transform().rotation();
  Run(1);
  EXPECT_EQ(rotor->transform().rotation(), still);
  Shot("mill_night");
  Hp::KillAllEnemyUnits();
  DayNightCycle::instance->SwithToDay();
  RunUntil([] { return DayNightCycle::instance->AfterSunrise(); }, 10, kLongDelta);
  Run(0.3f);

  // The harbour: one boat more each dawn.
  BuildSlot* harbour = Slot("Harbour");
  Visit(harbour->transform().position() + glm::vec3(0, 0, 3));
  const int boats = BoatsShown();
  for (int dawn = 1; dawn <= 2; ++dawn) {
    NextMorning();
    EXPECT_EQ(BoatsShown(), boats + dawn);
    Shot("harbour_dawn_" + std::to_string(dawn));
  }

  // The mines: into the west mouth, out of the east one.
  const MineShaft* west = Slot("Mine West")->GetComponent<MineShaft>();
  const MineShaft* east = Slot("Mine East")->GetComponent<MineShaft>();
  const glm::vec3 into = west->mineEntrance->forward();
  Visit(west->ArrivalPoint() - into * 0.5f);
  Run(0.3f);
  Shot("mine_before");
  input_->scripted().SetActionAxis("Move Horizontal", into.x);
  input_->scripted().SetActionAxis("Move Vertical", into.z);
  const bool carried = RunUntil(
      [&] {
        return glm::distance(PlayerMovement::instance->transform().position(),
                             east->ArrivalPoint()) < 1.5f;
      },
      4);
  input_->scripted().SetActionAxis("Move Horizontal", 0);
  input_->scripted().SetActionAxis("Move Vertical", 0);
  EXPECT_TRUE(carried) << "out of the other mine";
  Run(0.3f);
  Shot("mine_after");
  eng::Log::Info("Shots written to " + std::filesystem::temp_directory_path().string());
}

}  // namespace
}  // namespace vostamar
