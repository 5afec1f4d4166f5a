// The demo level's two shrines: raiders dying by the north shrine wake it (the look changes, its
// slot pays 2, its archer stands); with both awake each archer hits 1.2 times harder, and a
// match resumed from the save file wakes both again at the same factor and income.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "combat/auto_attack.h"
#include "combat/hp.h"
#include "core/game_start.h"
#include "core/save_load/local_match_save_load.h"
#include "core/save_load/match_save_load_handler.h"
#include "core/tagged_object.h"
#include "economy/build_slot.h"
#include "economy/shrine.h"
#include "engine/content/content.h"
#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/navigation/navigation_world.h"
#include "engine/render/mesh_filter.h"
#include "engine/services/files.h"

namespace vostamar {
namespace {

// Runs the real DemoLevel scene with the game's content and plays it twice: shrines are woken and
// saved, the level is destroyed, and a second load has to bring them back from disk. SetUp
// prepares a private save directory, the navigation world and the content types; Load, ShrineOf,
// Archer and KillRaiderAt then drive and inspect the level. The match save handler's state is
// static, so it is cleared before a load that must not see an earlier match.
class DemoLevelShrines : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's saves;
    // leftovers under the same name are removed first.
    data_ = std::filesystem::temp_directory_path() /
            ("vostamar_demo_shrines_" + std::to_string(::getpid()));
    std::filesystem::remove_all(data_);
    eng::Files::SetPersistentDataPath(data_.string());
    MatchSaveLoadHandler::currentSave.reset();
    MatchSaveLoadHandler::currentMap.clear();
    MatchSaveLoadHandler::OverwriteCurrentSave = false;
    h_.engine().AddModule(std::make_unique<eng::NavigationWorld>(&h_.engine()));
    content_ = &eng::Content::Install(h_.engine(), VOSTAMAR_SOURCE_DIR "/content");
    RegisterAllGameTypes(content_->types());
  }
  void TearDown() override {
    // The level goes before its directory, so no living object loses its files.
    h_.engine().scenes().DestroyEverything();
    std::filesystem::remove_all(data_);
  }

  void Load() {
    ASSERT_NE(h_.engine().scenes().LoadScene("DemoLevel"), nullptr);
    EXPECT_EQ(content_->TakeErrorCount(), 0);
    // Five frames are more than the two a restored shrine waits before it applies its activation
    // again.
    h_.Step(5);
  }
  // Shrines are told apart by the name of the object above them, so each one in the level needs a
  // parent. Returns null when no name matches.
  static Shrine* ShrineOf(const std::string& slot) {
    for (Shrine* s : eng::FindObjectsOfType<Shrine>(true))
      if (s->transform().parent()->gameObject().name() == slot) return s;
    return nullptr;
  }
  static AutoAttack* Archer(Shrine* s) {
    for (AutoAttack* a : s->GetComponentsInChildren<AutoAttack>(true)) return a;
    return nullptr;
  }
  /// A raider of the demo's waves (24 before the spawner's scaling) killed at `at`.
  void KillRaiderAt(glm::vec3 at) {
    eng::GameObject* raider = eng::Instantiate(
        content_->LoadTemplate("templates/waves/enemies/raider.json"), at, glm::quat(1, 0, 0, 0));
    ASSERT_NE(raider, nullptr);
    h_.Step();
    Hp* hp = raider->GetComponent<Hp>();
    ASSERT_NE(hp, nullptr);
    // Set after the first frame, so nothing done at start-up can replace it. The shrine is fed
    // from this value, which makes each kill worth exactly 24.
    hp->hpOritinal = 24;
    hp->TakeDamage(1e9f, nullptr, true, true);
    h_.Step();
  }

  eng::EngineHarness h_{1.0f / 30.0f};
  eng::Content* content_ = nullptr;
  std::filesystem::path data_;
};

TEST_F(DemoLevelShrines, DeathsWakeAShrineAndAResumedMatchWakesBothAtTheSameFactor) {
  eng::ScopedLogCapture log;
  Load();
  Shrine* north = ShrineOf("Shrine North");
  Shrine* west = ShrineOf("Shrine West");
  ASSERT_NE(north, nullptr);
  ASSERT_NE(west, nullptr);
  EXPECT_FLOAT_EQ(north->maxXp, 400);
  const glm::vec3 at = north->transform().position() + glm::vec3(3, 0, 2);
  // 16 * 24 = 384 leaves the shrine one raider short of its 400.
  for (int i = 0; i < 16; ++i) KillRaiderAt(at);
  EXPECT_FLOAT_EQ(north->currentXp, 384);
  EXPECT_FALSE(north->ShrineHasBeenActivated());
  BuildSlot* northSlot = north->ParentBuildSlot();
  ASSERT_NE(northSlot, nullptr);
  // Holding the shared pointer keeps the dormant mesh alive, so the comparison after the swap is
  // against a valid object.
  const std::shared_ptr<eng::Mesh> dormantLook = northSlot->mainMesh->sharedMesh();
  KillRaiderAt(at);
  ASSERT_TRUE(north->ShrineHasBeenActivated()) << "384 + 24 reaches 400";
  EXPECT_NE(northSlot->mainMesh->sharedMesh(), dormantLook) << "the look changes";
  EXPECT_EQ(northSlot->GoldIncome(), 2);
  ASSERT_NE(Archer(north), nullptr);
  EXPECT_TRUE(Archer(north)->gameObject().activeInHierarchy());
  EXPECT_FLOAT_EQ(west->currentXp, 0) << "out of the west shrine's reach";

  // Wakes the second shrine without any deaths. Two active shrines give 1.2^(2-1) = 1.2 for each
  // archer.
  west->DebugActivate();
  EXPECT_FLOAT_EQ(Archer(north)->damageMultiplyer, 1.2f);
  EXPECT_FLOAT_EQ(Archer(west)->damageMultiplyer, 1.2f);
  LocalMatchSaveLoad* saver = eng::FindObjectsOfType<LocalMatchSaveLoad>().front();
  saver->SaveNow();

  h_.engine().scenes().DestroyEverything();
  h_.Step();
  // With the copy in memory dropped, the second load can only take the match from the file that
  // SaveNow wrote.
  MatchSaveLoadHandler::currentSave.reset();
  MatchSaveLoadHandler::currentMap.clear();
  MatchSaveLoadHandler::OverwriteCurrentSave = false;
  Load();
  for (const char* name : {"Shrine North", "Shrine West"}) {
    SCOPED_TRACE(name);
    Shrine* s = ShrineOf(name);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->ShrineHasBeenActivated());
    EXPECT_EQ(s->ParentBuildSlot()->GoldIncome(), 2);
    EXPECT_EQ(s->ParentBuildSlot()->mainMesh->sharedMesh(), eng::MeshFilter::Builtin("Cone"));
    ASSERT_NE(Archer(s), nullptr);
    EXPECT_TRUE(Archer(s)->gameObject().activeInHierarchy());
    // 1.44 is 1.2 * 1.2, the result if restoring two shrines applied the bonus twice to an archer.
    EXPECT_FLOAT_EQ(Archer(s)->damageMultiplyer, 1.2f) << "not 1.44";
  }
  // 17 kills * 24 = 408: experience is not capped at the requirement, and the surplus survives the
  // save.
  EXPECT_FLOAT_EQ(ShrineOf("Shrine North")->currentXp, 408);
  EXPECT_EQ(content_->TakeErrorCount(), 0);
}

}  // namespace
}  // namespace vostamar
