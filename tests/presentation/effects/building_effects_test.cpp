// Building feedback: build at level 1, upgrade above, a sub-part by its owner's level, a parent's
// step a frame later, revival, a looping activator chain; the ruin's debris fitted to the mesh.
#include "presentation/effects/building_effects.h"

#include <gtest/gtest.h>

#include "combat/hp.h"
#include "economy/build_slot.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/services/feedback/feedback_player.h"

namespace vostamar {
namespace {

// Two pieces of building feedback are tested: the processor that chooses which feedback to play
// from a building's level and events, and the handler that fits a ruin's particles to the
// building's mesh. The fixture wires a slot, hit points and five feedback players to one processor
// and steps once so that it starts. Tests then change levels, raise the slot's or the hit points'
// events by hand and read which players are running.
class BuildingFXTest : public ::testing::Test {
 protected:
  void SetUp() override {
    slot = Obj("Slot")->AddComponent<BuildSlot>();
    // The loop goes over the addresses of the members so that it can assign them. Each player gets
    // a single step of 10 s, long enough to be still playing whenever a test looks.
    for (auto** p : {&build, &parentBuild, &upgrade, &parentUpgrade, &revive}) {
      *p = Obj("Feedback")->AddComponent<eng::FeedbackPlayer>();
      (*p)->steps.resize(1);
      (*p)->steps[0].kind = eng::FeedbackKind::ScaleTo;
      (*p)->steps[0].duration = 10;
    }
    hp = Obj("Body")->AddComponent<Hp>();
    fx = Obj("Fx")->AddComponent<BuildingFXProcessor>();
    fx->targetBuilding = slot;
    fx->targetHp = hp;
    fx->onBuildFX = build;
    fx->onParentBuildFX = parentBuild;
    fx->onUpgradeFX = upgrade;
    fx->onParentUpgradeFX = parentUpgrade;
    fx->onReviveFX = revive;
    h.Step();
  }
  eng::GameObject* Obj(const char* name) { return h.scene().CreateGameObject(name); }
  // The expected lists below rely on this order: build, parent build, upgrade, parent upgrade,
  // revive.
  std::vector<bool> Playing() const {
    return {build->isPlaying(), parentBuild->isPlaying(), upgrade->isPlaying(),
            parentUpgrade->isPlaying(), revive->isPlaying()};
  }

  eng::EngineHarness h;
  BuildSlot* slot = nullptr;
  Hp* hp = nullptr;
  BuildingFXProcessor* fx = nullptr;
  eng::FeedbackPlayer *build = nullptr, *parentBuild = nullptr, *upgrade = nullptr,
                      *parentUpgrade = nullptr, *revive = nullptr;
};

TEST_F(BuildingFXTest, TheDecidingLevelPicksBuildOrUpgradeFeedback) {
  struct Case {
    int level;
    std::vector<bool> playing;  // build, parent build, upgrade, parent upgrade, revive
  };
  for (const Case& c : {Case{0, {0, 0, 0, 0, 0}}, Case{1, {1, 0, 0, 0, 0}}, Case{2, {0, 0, 1, 0, 0}}}) {
    // A 10 s feedback from the case before would still be running and would show up in this case's
    // list.
    for (auto* p : {build, upgrade}) p->Stop();
    slot->level = c.level;
    slot->OnUpgrade.Invoke();
    EXPECT_EQ(Playing(), c.playing) << "level " << c.level;
  }
}

TEST_F(BuildingFXTest, ASubPartShowsItsChainsLevelAndAParentStepWaitsAFrame) {
  BuildSlot* owner = Obj("Owner")->AddComponent<BuildSlot>();
  BuildSlot* middle = Obj("Middle")->AddComponent<BuildSlot>();
  slot->activatorBuilding = middle;
  slot->activatorUpgradesThis = true;
  middle->activatorBuilding = owner;
  middle->activatorUpgradesThis = true;
  // The slot's own level 1 would call for the build feedback; the owner's 2, reached through
  // middle, must win and give the upgrade feedback.
  owner->level = 2;
  slot->level = 1;
  slot->OnParentUpgrade.Invoke();
  EXPECT_FALSE(parentUpgrade->isPlaying()) << "not in the frame of the parent's step";
  h.Step();
  EXPECT_EQ(Playing(), (std::vector<bool>{0, 0, 0, 1, 0}));
  owner->level = 1;
  slot->OnUpgrade.Invoke();
  // The parent upgrade from above is still playing, so this looks at the build player alone rather
  // than the whole list.
  EXPECT_TRUE(build->isPlaying());

  // A chain that loops back on itself ends at its last new slot instead of walking forever.
  owner->activatorBuilding = slot;
  owner->activatorUpgradesThis = true;
  // From slot the walk goes to middle and then to owner, whose activator is slot again. That one
  // was already visited, so owner is the answer.
  EXPECT_EQ(slot->Owner(), owner);
  // The build feedback still runs from the check above and has to stop, or the next check would
  // pass by itself.
  build->Stop();
  slot->OnUpgrade.Invoke();
  EXPECT_TRUE(build->isPlaying()) << "the owner at level 1";
}

TEST_F(BuildingFXTest, ARevivalPlaysTheReviveFeedbackAndNoHitPointsAreFine) {
  hp->OnRevive.Invoke();
  EXPECT_TRUE(revive->isPlaying());
  // This processor has no building, no hit points and no players. There is nothing to compare
  // afterwards: the calls only have to return.
  auto* bare = Obj("Bare")->AddComponent<BuildingFXProcessor>();
  h.Step();
  bare->OnBuildingUpgrade();
  bare->OnBuildingRevive();
}

TEST(BuildingDestructionHandler, DebrisAndSmokeAreFittedToTheMeshAndThePitchStaysInItsRange) {
  eng::EngineHarness h;
  eng::GameObject* building = h.scene().CreateGameObject("Tower");
  building->transform().SetPosition({4, 0, 2});
  building->transform().SetLocalScale({2, 2, 2});
  // The box of 1 x 3 x 2 under a scale of 2 gives the size of 2 x 6 x 4 expected of both particle
  // shapes below.
  building->AddComponent<eng::MeshFilter>()->SetSharedMesh(eng::MeshBuilder::Box({1, 3, 2}));
  auto* mesh = building->AddComponent<eng::MeshRenderer>();
  auto* debris = h.scene().CreateGameObject("Debris")->AddComponent<eng::ParticleSystem>();
  auto* smoke = h.scene().CreateGameObject("Smoke")->AddComponent<eng::ParticleSystem>();
  debris->burstOnPlay = 40;
  // No step runs in this test, and the long lifetime also keeps every burst alive, so the count
  // adds up: 20 shows x 40 particles = 800.
  debris->startLifetime = 10;
  eng::GameObject* ruin = h.scene().CreateGameObject("Ruin");
  // The ruin is inactive before its components are added, so the handler first runs at
  // SetActive(true), when all its fields are set.
  ruin->SetActive(false);
  auto* source = ruin->AddComponent<eng::AudioSource>();
  source->playOnAwake = false;
  auto* handler = ruin->AddComponent<BuildingDestructionHandler>();
  handler->mainMesh = mesh;
  handler->debrisParticles = debris;
  handler->smokeParticles = smoke;
  handler->destructionSource = source;
  // Showing the ruin 20 times samples the pitch 20 times; the small tolerance allows for float
  // rounding at the ends of the range.
  for (int i = 0; i < 20; ++i) {
    ruin->SetActive(true);
    EXPECT_GE(source->pitch, 0.8f - 1e-5f);
    EXPECT_LE(source->pitch, 1.2f + 1e-5f);
    ruin->SetActive(false);
  }
  for (eng::ParticleSystem* ps : {debris, smoke}) {
    EXPECT_EQ(ps->transform().position(), glm::vec3(4, 0, 2));
    EXPECT_EQ(ps->shapeScale, glm::vec3(2, 6, 4));
  }
  EXPECT_EQ(debris->particleCount(), 800) << "played at each show";
  EXPECT_EQ(smoke->particleCount(), 0) << "smoke plays on its own";
}

}  // namespace
}  // namespace vostamar
