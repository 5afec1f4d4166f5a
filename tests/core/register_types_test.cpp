// The small scene behaviours load from scene files with their authored fields.
#include <gtest/gtest.h>

#include "combat/hp.h"
#include "combat/register_types.h"
#include "core/register_types.h"
#include "core/utils/enable_behaviours.h"
#include "core/utils/follow_behaviours.h"
#include "core/utils/lifetime_behaviours.h"
#include "core/utils/navmesh_bake_helper.h"
#include "core/utils/platform_disabler.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace vostamar {
namespace {

// Loads five objects from scene text and checks that the authored values reach the components,
// that references between objects resolve, and that the trap acts on waking.
TEST(RegisterCoreTypesTest, AuthoredBehavioursLoadFromASceneFile) {
  eng::EngineHarness h;
  eng::Content& content = eng::Content::Install(h.engine());
  RegisterCoreTypes(content.types());
  // The wall and the trap's destroy list use Hp, which the core registration alone does not
  // supply, so both sets of types go in before the scene is read.
  RegisterCombatTypes(content.types());  // Hp
  eng::Scene& scene = h.scene();
  eng::ScopedLogCapture log;
  // A reference gives the target's id. With a component name it resolves to that component, as in
  // the banner's fakeParent; without one it means the object itself, as in the trap's disable
  // list.
  ASSERT_TRUE(content.PopulateFromText(scene, R"({"objects": [
      {"id": 1, "name": "Leader"},
      {"id": 2, "name": "Banner", "components": [
        {"type": "FakeChildTo", "fields": {"fakeParent": {"ref": 1, "component": "Transform"},
                                          "unparentAtStart": false, "destroyWhenParentIsDestroyed": false}},
        {"type": "DestroyAfter", "fields": {"destroyAfter": 2.5, "forceDelete": true}},
        {"type": "LimitedLifetime", "fields": {"liftetime": 7}},
        {"type": "PlatformDisabler", "fields": {"disallowedPlatforms": ["Android", "IOS"], "disableComponentOnly": true}}]},
      {"id": 3, "name": "Wall", "components": [{"type": "Hp", "fields": {"maxHp": 30}}]},
      {"id": 4, "name": "Trap", "components": [
        {"type": "DestroyOrDisableOnEnable", "fields": {"destroy": [{"ref": 3, "component": "Hp"}],
                                                       "disable": [{"ref": 1}]}}]},
      {"id": 5, "name": "Bake", "components": [
        {"type": "NavmeshBakeHelper", "fields": {"minRegionSize": 4000, "center": [1, 2, 3]}}]}]})",
                                       "scenes/test_utils.json"));
  // Stricter than a check for errors: any captured message fails the test, whatever its level.
  for (auto& e : log.entries) ADD_FAILURE() << e.message;

  // Searches the scene's root objects by name, which is enough because none of the authored
  // objects has a parent. Gives null when the name is not there.
  auto find = [&](const char* name) -> eng::GameObject* {
    for (eng::GameObject* g : scene.GetRootGameObjects())
      if (g->name() == name) return g;
    return nullptr;
  };
  eng::GameObject* banner = find("Banner");
  ASSERT_NE(banner, nullptr);
  auto* fake = banner->GetComponent<FakeChildTo>();
  EXPECT_FALSE(fake->unparentAtStart);
  EXPECT_FALSE(fake->destroyWhenParentIsDestroyed);
  EXPECT_EQ(banner->GetComponent<DestroyAfter>()->destroyAfter, 2.5f);
  EXPECT_TRUE(banner->GetComponent<DestroyAfter>()->forceDelete);
  EXPECT_EQ(banner->GetComponent<LimitedLifetime>()->liftetime, 7.0f);
  // Platforms are authored as names and have to arrive as enum values in the same order.
  EXPECT_EQ(banner->GetComponent<PlatformDisabler>()->disallowedPlatforms,
            (std::vector<eng::RuntimePlatform>{eng::RuntimePlatform::Android,
                                               eng::RuntimePlatform::IOS}));
  EXPECT_EQ(find("Bake")->GetComponent<NavmeshBakeHelper>()->minRegionSize, 4000);
  // A list of three numbers fills a vector in x, y, z order.
  EXPECT_EQ(find("Bake")->GetComponent<NavmeshBakeHelper>()->center, glm::vec3(1, 2, 3));
  // The trap woke with its scene and switched the leader off.
  EXPECT_FALSE(find("Leader") && find("Leader")->activeSelf());
  // The leader was switched off but not destroyed, so the reference to its Transform must still
  // hold.
  EXPECT_TRUE(fake->fakeParent);
}

}  // namespace
}  // namespace vostamar
