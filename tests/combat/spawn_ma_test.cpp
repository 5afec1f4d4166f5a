// Summoning: a summon per use at the hero; in sets of three, two free follow-ups and then the
// full cooldown, the set count starting again at each dusk; a set size of 0 or below is refused.
#include "combat/spawn_ma.h"

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/combat/hero_attack_world.h"

namespace vostamar {
namespace {

using testing::HeroAttackWorld;

// A small stage for summoning attacks: a tagged template is handed to the attack, each use is
// followed by one frame, and the summons are counted through the registry. The plain summon pays
// its cooldown on each use. The variant with free follow-ups counts its uses in activationNr and
// pays when a set of three is complete, so the tests watch the count and the cooldown side by
// side.
struct SummonWorld : HeroAttackWorld {
  eng::Template summon = TaggedTemplate("Summon", "Healer", "[0, 90, 0]");
  // Counting by tag works because nothing else these tests add carries the Healer tag.
  int Summons() const { return registry->CountObjectsWithTag(ETag::Healer); }
  void Use(ManualAttack* a) {
    a->TryToAttack();
    Frames(1);
  }
};

TEST(SpawnMA, EachUseSummonsAtTheHeroWithTheTemplatesRotation) {
  SummonWorld w;
  w.hero->transform().SetPosition({4, 0, 1});
  auto* spawn = w.Attack<SpawnMA>(false, 5, 1, 2);
  spawn->spawnHere = w.summon;
  w.Use(spawn);
  ASSERT_EQ(w.Summons(), 1);
  const auto& all = w.registry->FindAllTaggedObjectsWithTagDirect_UseWithCare(ETag::Healer);
  EXPECT_EQ(all.front()->transform().position(), glm::vec3(4, 0, 1));
  EXPECT_NEAR(all.front()->transform().eulerAngles().y, 90, 1e-3);
  // The 2 is the last argument given to Attack above.
  EXPECT_FLOAT_EQ(spawn->cooldown, 2) << "a summon without a base attack still costs its cooldown";
}

TEST(SpawnWithFreeMA, ThreeSummonsPerSetAndTheSetStartsAgainAtDusk) {
  SummonWorld w;
  auto* spawn = w.Attack<SpawnWithFreeMA>(false, 5, 1, 10);
  spawn->spawnHere = w.summon;
  w.Use(spawn);
  w.Use(spawn);
  EXPECT_EQ(w.Summons(), 2);
  EXPECT_LE(spawn->cooldown, 0) << "the follow-ups are free";
  w.Use(spawn);
  EXPECT_EQ(w.Summons(), 3);
  EXPECT_FLOAT_EQ(spawn->cooldown, 10) << "the set ends with the full cooldown";

  // Clears the wait by hand, so the next use is accepted without running ten seconds.
  spawn->cooldown = 0;
  w.Use(spawn);  // the first of a new set
  // The number runs on past a finished set, so a set ends at each multiple of three and not at a
  // reset to 0.
  EXPECT_EQ(spawn->activationNr, 4);
  w.Day();
  w.cycle->SwitchToNight();
  // Without this reset the use before dusk would count, and the second use of the night would be
  // the fifth instead of the second.
  EXPECT_EQ(spawn->activationNr, 0);
  w.Use(spawn);
  w.Use(spawn);
  EXPECT_LE(spawn->cooldown, 0) << "after the dusk two uses are not yet a set";
  w.Use(spawn);
  EXPECT_FLOAT_EQ(spawn->cooldown, 10);
  // Three from the first set, one before dusk and three after it.
  EXPECT_EQ(w.Summons(), 7);
}

TEST(SpawnWithFreeMA, APerfectFirstUseShortensTheSetsClosingCooldown) {
  SummonWorld w;
  w.hub->assassinsTraining = true;
  auto* spawn = w.Attack<SpawnWithFreeMA>(false, 5, 1, 10);
  spawn->spawnHere = w.summon;
  w.Use(spawn);
  EXPECT_LE(spawn->cooldown, 0) << "the perfect press does not cut at once";
  // The perfect press is remembered in this flag until a cooldown is really charged; the third use
  // then pays 10 / 2 = 5 and clears it.
  EXPECT_TRUE(spawn->cutCooldownNextTime);
  spawn->timedActivationPerfectly = false;  // the next presses are not perfect
  w.hub->assassinsTraining = false;
  w.Use(spawn);
  w.Use(spawn);
  EXPECT_FLOAT_EQ(spawn->cooldown, 5);
  EXPECT_FALSE(spawn->cutCooldownNextTime);
}

TEST(SpawnWithFreeMA, ASetSizeOfZeroIsRefusedAtStart) {
  // The capture has to exist before the component starts, or the message would be missed.
  eng::ScopedLogCapture log;
  SummonWorld w;
  auto* spawn = w.weaponObject->AddComponent<SpawnWithFreeMA>();
  // Set before the first frame, so the start check sees it and falls back to 3.
  spawn->consecutiveActivations = -1;
  w.Frames(1);
  EXPECT_EQ(spawn->consecutiveActivations, 3);
  EXPECT_TRUE(log.Contains("consecutiveActivations"));
}

}  // namespace
}  // namespace vostamar
