// The authored towers: each attacker of the tower slot and each standalone tower turns its
// crossbow or cannon to the target of a shot and, once there, back to where it faced.
#include <gtest/gtest.h>

#include <cmath>

#include "combat/auto_attack.h"
#include "core/game_start.h"
#include "engine/content/content.h"
#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "presentation/animation/facing.h"

namespace vostamar {
namespace {

float Heading(const eng::Transform& t) {
  const glm::vec3 f = t.forward();
  return glm::degrees(std::atan2(f.x, f.z));
}

TEST(TowerTurningContent, EveryTowerTurnsItsPartToAShotsTargetAndBack) {
  struct Case {
    const char* tmpl;
    const char* attacker;  // path of the attacker's object under the root, empty: the root
    const char* part;      // path of the turning part under the root
  } cases[] = {
      {"templates/buildings/tower_slot.json", "Tower/Archer", "Tower/Archer/Crossbow"},
      {"templates/buildings/tower_slot.json", "Tower/Archer Marksmen",
       "Tower/Archer Marksmen/Marksmen Crossbow"},
      {"templates/buildings/tower_slot.json", "Tower/Cannon", "Tower/Cannon/Cannon Mount"},
      {"templates/towers/archer_tower.json", "", "Crossbow"},
      {"templates/towers/cannon_tower.json", "", "Cannon Mount"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    eng::EngineHarness h(1.0f / 60);
    eng::Content& content = eng::Content::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content");
    RegisterAllGameTypes(content.types());
    h.scene();
    eng::GameObject* root = eng::Instantiate(content.LoadTemplate(c.tmpl), glm::vec3(10, 0, 10),
                                             glm::quat(1, 0, 0, 0));
    ASSERT_NE(root, nullptr);
    eng::Transform* attackerAt = *c.attacker ? root->transform().Find(c.attacker) : &root->transform();
    eng::Transform* part = root->transform().Find(c.part);
    ASSERT_TRUE(attackerAt && part);
    h.Step(1);  // the slot starts unbuilt
    for (eng::Transform* t = attackerAt; t && t != &root->transform(); t = t->parent())
      t->gameObject().SetActive(true);  // built up to this attacker
    auto* attack = attackerAt->gameObject().GetComponent<AutoAttack>();
    ASSERT_NE(attack, nullptr);
    attack->SetEnabled(false);  // shots are raised by hand
    auto* turner = part->gameObject().GetComponent<RotateForwardToAttackDirection>();
    ASSERT_NE(turner, nullptr);
    EXPECT_EQ(turner->attack.get(), attack);
    h.Step(2);
    ASSERT_NEAR(Heading(*part), 0, 0.01f);

    attack->lastTargetPosition = glm::vec3(20, 0, 10);  // due +x of the tower
    attack->onAttackTriggered.Invoke();
    float most = 0;
    for (int i = 0; i < 60; ++i) {
      h.Step(1);
      most = std::max(most, Heading(*part));
    }
    EXPECT_GT(most, 85) << "turned to the target";
    EXPECT_NEAR(Heading(*part), 0, 3.5f) << "and back";
  }
}

}  // namespace
}  // namespace vostamar
