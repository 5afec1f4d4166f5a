// The curse blast: with nobody in reach it still detonates every curse: each cursed target takes
// the ability's weapon damage, the survivors get the blast effect, the hero the activation
// effect, and the curses end with their tags and markers.
#include "combat/curse_blast_ma.h"

#include <gtest/gtest.h>

#include "tests/combat/hero_attack_world.h"

namespace vostamar {
namespace {

using testing::HeroAttackWorld;

TEST(CurseBlastMA, TheBlastHurtsEveryCursedTargetAndEndsTheCurses) {
  HeroAttackWorld w;
  auto* blast = w.Attack<CurseBlastMA>(false, 5, 20, 6);
  blast->cursedMarkerTemplate = w.TaggedTemplate("Mark", "Healer");
  blast->curseBlastFX = w.TaggedTemplate("Blast", "Monster");
  blast->activatePlayerFX = w.TaggedTemplate("Activation", "Boss");
  Hp* sturdy = w.Enemy({0, 0, 30}, 100, "Sturdy");
  Hp* frail = w.Enemy({0, 0, 31}, 10, "Frail");
  const eng::Ref<Hp> frailRef(frail);
  blast->AddCursedHp(sturdy, nullptr, sturdy->TaggedObj(), 1);
  blast->AddCursedHp(frail, nullptr, frail->TaggedObj(), 1);
  EXPECT_EQ(w.registry->CountObjectsWithTag(ETag::Healer), 2) << "a marker on each";

  blast->TryToAttack();
  w.Frames(1);
  EXPECT_FLOAT_EQ(sturdy->hp, 80);
  EXPECT_FALSE(frailRef) << "the frail one died of the blast";
  EXPECT_FALSE(sturdy->TaggedObj()->Contains(ETag::VodooCursed));
  EXPECT_TRUE(blast->cursedHps.empty());
  EXPECT_EQ(w.registry->CountObjectsWithTag(ETag::Healer), 0) << "the markers are gone";
  EXPECT_EQ(w.registry->CountObjectsWithTag(ETag::Monster), 1) << "the survivor's blast effect";
  EXPECT_EQ(w.registry->CountObjectsWithTag(ETag::Boss), 1) << "the hero's activation effect";
  EXPECT_FLOAT_EQ(blast->cooldown, 6) << "a blast without a target still costs its cooldown";

  w.Frames(1);
  blast->cooldown = 0;
  blast->TryToAttack();
  w.Frames(1);
  EXPECT_FLOAT_EQ(sturdy->hp, 80) << "no curse, no damage";
}

}  // namespace
}  // namespace vostamar
