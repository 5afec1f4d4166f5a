// The authored houses: each level a house takes shows parts the level before did not, and the two
// last levels (market and manor) keep the household's parts and differ from each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "core/game_start.h"
#include "economy/build_slot.h"
#include "engine/content/content.h"
#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_filter.h"

namespace vostamar {
namespace {

/// The parts of a building that show: its meshes' objects active in the scene, by name.
std::multiset<std::string> Look(const eng::GameObject& building) {
  std::multiset<std::string> parts;
  for (auto* m : building.GetComponentsInChildren<eng::MeshFilter>(true))
    if (m->gameObject().activeInHierarchy() && m->gameObject().layer() == building.layer())
      parts.insert(m->gameObject().name());
  return parts;
}

bool Adds(const std::multiset<std::string>& before, const std::multiset<std::string>& after) {
  return after.size() > before.size() &&
         std::includes(after.begin(), after.end(), before.begin(), before.end());
}

TEST(BuildSlotContent, EachLevelOfTheHouseShowsALookOfItsOwn) {
  eng::EngineHarness h;
  eng::Content& content = eng::Content::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content");
  RegisterAllGameTypes(content.types());
  h.scene();  // the scene the houses are made in
  std::vector<std::multiset<std::string>> lastLooks;
  for (int lastBranch : {0, 1}) {  // the market, the manor
    SCOPED_TRACE(lastBranch == 0 ? "market" : "manor");
    eng::Template t = content.LoadTemplate("templates/buildings/house_slot.json");
    ASSERT_TRUE(t.valid());
    eng::GameObject* root = eng::Instantiate(t, glm::vec3(0), glm::quat(1, 0, 0, 0));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(content.TakeErrorCount(), 0);
    h.Step(2);
    auto* slot = root->GetComponent<BuildSlot>();
    ASSERT_NE(slot, nullptr);
    const eng::GameObject* house = slot->buildingParent.get();
    ASSERT_NE(house, nullptr);
    ASSERT_EQ(slot->upgrades.size(), 3u);
    std::multiset<std::string> look;
    for (int step = 0; step < 3; ++step) {
      slot->ForceManualUpgradeWithoutFeedbackEffects(step == 2 ? lastBranch : 0);
      h.Step(2);
      const std::multiset<std::string> now = Look(*house);
      EXPECT_TRUE(Adds(look, now)) << "level " << slot->level << " shows nothing new";
      look = now;
    }
    lastLooks.push_back(look);
    eng::Destroy(root);
    h.Step(1);
  }
  ASSERT_EQ(lastLooks.size(), 2u);
  EXPECT_NE(lastLooks[0], lastLooks[1]) << "the market and the manor look alike";
}

}  // namespace
}  // namespace vostamar
