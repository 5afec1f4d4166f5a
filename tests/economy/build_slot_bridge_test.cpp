// The bridge slot across a gorge: unbuilt, its deck is cut from the graphs and a way from the
// north bank to the south goes round by the west pass; built, the same way crosses the deck,
// on the ground graph (the hero's army) and the enemies' alike, and the hero has a floor to walk
// on where a barrier stood; a match resumed from its save keeps the bridge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/save_load/local_match_save_load.h"
#include "core/save_load/match_save_load_handler.h"
#include "economy/build_slot.h"
#include "engine/core/game_object.h"
#include "engine/navigation/navigation_world.h"
#include "engine/physics/physics.h"
#include "tests/fixtures/game_scene_test.h"

namespace vostamar {
namespace {

class BridgeSlot : public test::GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    ForgetTheMatchInMemory();
  }
  static void ForgetTheMatchInMemory() {
    MatchSaveLoadHandler::currentSave.reset();
    MatchSaveLoadHandler::currentMap.clear();
    MatchSaveLoadHandler::OverwriteCurrentSave = false;
  }
  void Load() {
    ASSERT_NE(h_.engine().scenes().LoadScene("test_bridge"), nullptr);
    EXPECT_EQ(content_->TakeErrorCount(), 0);
    h_.Step(3);
  }
  static BuildSlot* Slot() {
    for (BuildSlot* s : eng::FindObjectsOfType<BuildSlot>(true))
      if (s->gameObject().name() == "Bridge") return s;
    return nullptr;
  }
  /// Where the way from the north bank to the south crosses the gorge's middle line (z = 0),
  /// or a large value when it does not cross.
  float CrossingX(const std::string& graph) {
    eng::NavigationWorld* nav = eng::NavigationWorld::Of(*Slot());
    for (int i = 0; i < 10 && !nav->cutsUpToDate(); ++i) h_.Step();
    EXPECT_TRUE(nav->cutsUpToDate());
    const eng::Path p = nav->FindPathNow({6, 0, 12}, {6, 0, -12}, nav->GraphMaskFromName(graph));
    EXPECT_FALSE(p.error) << graph << ": " << p.errorLog;
    for (size_t i = 1; i < p.points.size(); ++i) {
      const glm::vec3 a = p.points[i - 1], b = p.points[i];
      if (a.z >= 0 && b.z < 0) return a.x + (b.x - a.x) * (a.z / (a.z - b.z));
    }
    return 1e9f;
  }
  /// Whether the hero finds a floor over the middle of the gorge and nothing across the way
  /// at his waist from one bank to the other.
  static bool OpenForTheHero() {
    const bool floor = eng::Physics::Raycast({6, 3, 0}, {0, -1, 0}, 6.0f);
    const bool barred = eng::Physics::Raycast({6, 1.2f, -9}, {0, 0, 1}, 18.0f);
    return floor && !barred;
  }
};

TEST_F(BridgeSlot, UnbuiltTheWayGoesRoundByTheWestPassBuiltItCrossesTheDeckAndAReloadKeepsIt) {
  Load();
  BuildSlot* slot = Slot();
  ASSERT_NE(slot, nullptr);
  ASSERT_EQ(slot->Level(), 0);
  for (const char* graph : {"Ground", "Enemy Units S"})
    EXPECT_LT(CrossingX(graph), -14) << graph << " goes round by the west pass";
  EXPECT_FALSE(OpenForTheHero());

  slot->ForceManualUpgradeWithoutFeedbackEffects(0);
  h_.Step();
  ASSERT_EQ(slot->Level(), 1);
  for (const char* graph : {"Ground", "Enemy Units S"})
    EXPECT_NEAR(CrossingX(graph), 6, 1.2f) << graph << " crosses the deck";
  EXPECT_TRUE(OpenForTheHero());

  // Saved as after a sunrise, then resumed from the file as after a restart.
  for (LocalMatchSaveLoad* l : eng::FindObjectsOfType<LocalMatchSaveLoad>()) l->SaveNow();
  h_.engine().scenes().DestroyEverything();
  h_.Step();
  ForgetTheMatchInMemory();
  Load();
  ASSERT_NE(Slot(), nullptr);
  EXPECT_EQ(Slot()->Level(), 1);
  for (const char* graph : {"Ground", "Enemy Units S"})
    EXPECT_NEAR(CrossingX(graph), 6, 1.2f) << graph << " after the reload";
  EXPECT_TRUE(OpenForTheHero());
}

}  // namespace
}  // namespace vostamar
