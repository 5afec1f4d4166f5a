// The small effects as the game's content authors them, in the demo level (headless): the axe's
// shield dome, the spring's water colours, the spawn lines' hidden guides, and the effect
// templates the level spawns (an arrow's impact, a trap's blast, a brute's club, the healers'
// circle, the enemies' spawn ring).
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>

#include "combat/hp.h"
#include "combat/projectiles/aimbot_projectile.h"
#include "combat/spawned_attacks/spawn_attack_on_collision.h"
#include "core/game_start.h"
#include "core/perk_system/perk_manager.h"
#include "engine/content/content.h"
#include "engine/content/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/navigation/navigation_world.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/shapes.h"
#include "engine/services/files.h"
#include "engine/ui/graphic.h"
#include "presentation/color_management/color_and_light_manager.h"
#include "presentation/hero/battle_axe_shield_fx.h"

namespace vostamar {
namespace {

// These tests run the game's own content rather than built-up objects: they load the demo level,
// find or spawn an effect, trigger it and look at its named children. The fixture prepares the
// data folder, navigation, content and game types, but leaves loading the level to each test,
// because the axe has to be equipped beforehand. Time moves in steps of 0.05 s, and the tests
// sample colours, particle counts and lifetimes at chosen moments. Child objects are looked up by
// name, so renaming one in the content breaks the test that uses it.
class AuthoredEffects : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the path as well as the process id, so no two tests of this
    // fixture share a folder, even within one process.
    data_ = std::filesystem::temp_directory_path() /
            ("vostamar_authored_effects_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(data_);
    eng::Files::SetPersistentDataPath(data_.string());
    h.engine().AddModule(std::make_unique<eng::NavigationWorld>(&h.engine()));
    content = &eng::Content::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content");
    RegisterAllGameTypes(content->types());
  }
  void TearDown() override {
    h.engine().scenes().DestroyEverything();
    // Equipped perks are kept outside the scene, so destroying its objects does not unequip the
    // axe for the next test.
    PerkManager::ClearAllEquipped();
    std::filesystem::remove_all(data_);
  }
  void LoadLevel() {
    ASSERT_NE(h.engine().scenes().LoadScene("DemoLevel"), nullptr);
    // Three steps let the level's objects start before a test looks at them.
    h.Step(3);
  }
  eng::GameObject* Spawn(const std::string& path, const glm::vec3& at = glm::vec3(0)) {
    eng::GameObject* go = eng::Instantiate(content->LoadTemplate(path), at, glm::quat(1, 0, 0, 0));
    EXPECT_NE(go, nullptr) << path;
    return go;
  }
  // The object of that name at or below `root`, shown or not.
  static eng::GameObject* Named(eng::GameObject& root, const std::string& name) {
    for (eng::Transform* t : root.GetComponentsInChildren<eng::Transform>(true))
      if (t->gameObject().name() == name) return &t->gameObject();
    return nullptr;
  }
  static eng::GameObject* InScene(const std::string& name) {
    for (eng::Transform* t : eng::FindObjectsOfType<eng::Transform>(true))
      if (t->gameObject().name() == name) return &t->gameObject();
    return nullptr;
  }

  std::filesystem::path data_;
  eng::EngineHarness h{0.05f};
  eng::Content* content = nullptr;
};

TEST_F(AuthoredEffects, TheAxeShieldRaisesADomeThatFadesInAndBreaksWhenTheShieldEnds) {
  eng::GameObject* perks = h.scene().CreateGameObject("Perks");
  perks->AddComponent<PerkManager>();
  // Loading the level would otherwise take this object away with the old scene.
  h.engine().scenes().DontDestroyOnLoad(*perks);
  // The axe is equipped before the level loads, so the level's objects already find it when they
  // start. The cast gives null if the asset is not an Equippable.
  PerkManager::SetEquipped(std::dynamic_pointer_cast<Equippable>(
                               content->LoadAsset("assets/items/weapons/axe.json")),
                           true);
  LoadLevel();
  eng::GameObject* shieldFx = InScene("Shield FX");
  ASSERT_NE(shieldFx, nullptr);
  shieldFx->SetActive(true);  // the axe is equipped
  h.Step();
  auto* fx = shieldFx->GetComponent<BattleAxeShieldFX>();
  eng::GameObject* disc = Named(*shieldFx, "Dome Disc");
  eng::ParticleSystem* breakPs = Named(*shieldFx, "Dome Break")->GetComponent<eng::ParticleSystem>();
  ASSERT_TRUE(fx && disc && breakPs);
  auto* group = disc->GetComponent<eng::ShapeGroup>();
  EXPECT_FALSE(disc->activeSelf());

  fx->Play(2);  // the shield ability's 2 s
  h.StepSeconds(0.1f);
  ASSERT_TRUE(disc->activeSelf());
  EXPECT_GT(group->color.a, 0);
  // At 0.1 s the alpha has to be strictly between 0 and 1, which rules out both a dome that pops
  // in at once and one that has not begun. By 0.5 s it must be full.
  EXPECT_LT(group->color.a, 1) << "fading in";
  h.StepSeconds(0.4f);
  EXPECT_FLOAT_EQ(group->color.a, 1);
  EXPECT_EQ(breakPs->particleCount(), 0);
  // The steps add up to 0.1 + 0.4 + 1.45 = 1.95 s of the 2 s, so the dome is hidden and its break
  // particles are out within one step of the end.
  h.StepSeconds(1.45f);
  EXPECT_FALSE(disc->activeSelf()) << "gone as the shield ends";
  EXPECT_GT(breakPs->particleCount(), 0) << "and it breaks";
}

TEST_F(AuthoredEffects, TheSpringTakesTheSchemesWaterAndTheSpawnGuidesHideInPlay) {
  LoadLevel();
  ColorAndLightManager* colours = ColorAndLightManager::Instance();
  ASSERT_TRUE(colours && colours->CurrentColorScheme());
  const Colorscheme& scheme = *colours->CurrentColorScheme();
  eng::GameObject* fall = InScene("Waterfall");
  eng::GameObject* splash = InScene("Waterfall Impact");
  ASSERT_TRUE(fall && splash);
  // The fall's particles start in a colour between two ends, and both ends must come from the
  // scheme of the running level, not from the template.
  const eng::MinMaxGradient& falling = fall->GetComponent<eng::ParticleSystem>()->startColor;
  EXPECT_EQ(falling.colorMin, scheme.waterLightColor);
  EXPECT_EQ(falling.colorMax, scheme.waterSecondaryColor);
  EXPECT_EQ(splash->GetComponent<eng::ParticleSystem>()->startColor.colorMax,
            scheme.waterLightColor);
  h.StepSeconds(0.5f);
  EXPECT_GT(fall->GetComponent<eng::ParticleSystem>()->particleCount(), 10);

  int guides = 0;
  // The search includes hidden objects, so a guide cannot escape the check by being inactive; it
  // is the renderer itself that must be off.
  for (eng::MeshRenderer* r : eng::FindObjectsOfType<eng::MeshRenderer>(true)) {
    const std::string& n = r->gameObject().name();
    if (n != "Spawn Line Guide" && n != "Guide Post") continue;
    ++guides;
    EXPECT_FALSE(r->enabled()) << n << " is for the level's designer only";
  }
  // Without this count, a renamed guide would slip past the name filter and the loop would pass
  // having checked nothing. It has to follow when the level gains or loses a guide.
  EXPECT_EQ(guides, 6);
}

TEST_F(AuthoredEffects, AnArrowsHitAndATrapsChargeThrowTheirParticles) {
  LoadLevel();
  eng::GameObject* arrow = Spawn("templates/projectiles/arrow.json", {0, 2, 0});
  h.Step();  // it listens from its start
  eng::ParticleSystem* impact = Named(*arrow, "Impact")->GetComponent<eng::ParticleSystem>();
  ASSERT_NE(impact, nullptr);
  // Raising the event directly needs no target or flight. The ten particles are counted without a
  // step, so they must be emitted during the call.
  arrow->GetComponent<AimbotProjectile>()->onHit.Invoke();
  EXPECT_EQ(impact->particleCount(), 10);

  // The top speed grows in a line with the charge, 3 + 6 x charge: 0 gives 3, 0.5 gives 6 and 1
  // gives 9. The number of sparks stays at 30.
  for (auto [charge, top] : {std::pair{0.0f, 3.0f}, {0.5f, 6.0f}, {1.0f, 9.0f}}) {
    // The charge travels through a static field that the blast reads as it is spawned, so it must
    // be set before Spawn.
    SpawnAttackOnCollision::lastTriggerProducitonProgress = charge;
    eng::GameObject* blast = Spawn("templates/effects/mill_trap_blast.json");
    auto* sparks = Named(*blast, "Blast Sparks")->GetComponent<eng::ParticleSystem>();
    EXPECT_FLOAT_EQ(sparks->startSpeed.constantMax, top) << charge;
    EXPECT_EQ(sparks->particleCount(), 30);
  }
  // The static field outlives this test, so it goes back to 0 for whatever spawns a blast next.
  SpawnAttackOnCollision::lastTriggerProducitonProgress = 0;
}

TEST_F(AuthoredEffects, ABrutesClubStaysBehindItsBodyForFourSeconds) {
  LoadLevel();
  eng::GameObject* brute = Spawn("templates/waves/enemies/brute.json", {10, 0, -20});
  h.Step(2);
  eng::GameObject* club = Named(*brute, "Weapon");
  ASSERT_NE(club, nullptr);
  const glm::vec3 at = club->transform().position();
  // The reference turns false once the object is destroyed, whereas the raw pointer would be left
  // dangling and could not be tested.
  eng::Ref<eng::GameObject> clubRef(club);
  Hp* hp = brute->GetComponent<Hp>();
  // Ten times the maximum kills the brute in one blow.
  hp->TakeDamage(hp->maxHp * 10, nullptr, false, true);
  h.Step();
  ASSERT_TRUE(clubRef);
  // The club has left the brute for the top of the scene, which is why it outlives the body; its
  // world position must not change on the way.
  EXPECT_EQ(clubRef->transform().parent(), nullptr);
  EXPECT_LT(glm::distance(clubRef->transform().position(), at), 0.01f);
  // With the step above this is 3.85 s after the blow, and the next wait brings it to 4.25 s, so
  // the two checks bracket the 4 s.
  h.StepSeconds(3.8f);
  EXPECT_TRUE(clubRef);
  h.StepSeconds(0.4f);
  EXPECT_FALSE(clubRef) << "gone 4 s after the brute";
}

TEST_F(AuthoredEffects, TheHealersCircleAndTheSpawnRingFadeAsAuthored) {
  LoadLevel();
  eng::GameObject* circle = Spawn("templates/effects/healing_circle.json");
  auto* disc = Named(*circle, "Circle")->GetComponent<eng::ShapeDisc>();
  ASSERT_NE(disc, nullptr);
  EXPECT_FALSE(disc->enabled()) << "hidden at first";
  h.StepSeconds(0.45f);
  EXPECT_TRUE(disc->enabled());
  // The circle fades out from the moment it shows, so a middle value is expected here; the wide
  // band leaves room for the coarse steps.
  EXPECT_GT(disc->color.a, 0.3f);
  EXPECT_LT(disc->color.a, 0.7f) << "half way from green to clear";

  eng::GameObject* marker = Spawn("templates/waves/spawn_marker.json", {0, 0, 30});
  auto* ring = Named(*marker, "Spawn Ring")->GetComponent<eng::ShapeGroup>();
  ASSERT_NE(ring, nullptr);
  h.Step();
  // The ring runs the other way: nearly clear after one step, and fully opaque by 1.65 s.
  EXPECT_LT(ring->color.a, 0.1f);
  h.StepSeconds(1.6f);
  EXPECT_FLOAT_EQ(ring->color.a, 1);
}

}  // namespace
}  // namespace vostamar
