// The hero's sword as authored: the equipper hands the attacks to the hero and leaves, the model
// shows at dusk and hides after sunrise, and it swings on every use of the basic attack.
#include <gtest/gtest.h>

#include "combat/manual_attack.h"
#include "combat/player_attack.h"
#include "combat/weapon_equipper.h"
#include "economy/player_interaction.h"
#include "economy/player_weapon_visuals.h"
#include "engine/core/transform.h"
#include "presentation/hero/player_attack_animator.h"
#include "tests/economy/hero_life_world.h"

namespace vostamar {
namespace {

using testing::HeroLifeWorld;

// The hero is built by HeroLifeWorld, the weapon equippers act on it, and the checks read what
// they left in PlayerInteraction and PlayerAttack. The first test then follows one sword through a
// whole cycle: hidden by day, shown once the cycle switches to night, turned away from its rest
// pose by an attack, hidden again by the sunrise call. The other two vary the weapon objects and
// the loadout.
TEST(PlayerWeaponVisuals, TheSwordShowsAtNightAndSwingsOnTheBasicAttack) {
  HeroLifeWorld w(DayNightCycle::Timestate::Day);
  auto* visuals = w.OnHero<PlayerWeaponVisuals>();
  ASSERT_NE(visuals, nullptr);
  EXPECT_EQ(w.OnHero<WeaponEquipper>(), nullptr) << "the equipper removes itself";
  auto* interaction = w.hero->GetComponent<PlayerInteraction>();
  ManualAttack* basic = interaction->GetAutoAttack();
  ASSERT_NE(basic, nullptr);
  ASSERT_NE(interaction->GetManualAttack(), nullptr);
  EXPECT_TRUE(basic->autoAttack);
  EXPECT_FALSE(interaction->GetManualAttack()->autoAttack);

  eng::GameObject* model = visuals->visuals.get();
  ASSERT_NE(model, nullptr);
  EXPECT_FALSE(model->activeSelf()) << "hidden by day";
  w.cycle->SwitchToNight();
  w.harness.Step();
  EXPECT_TRUE(model->activeSelf());

  auto* animator = model->GetComponent<PlayerAttackAnimator>();
  ASSERT_NE(animator, nullptr);
  EXPECT_EQ(animator->playerAttack.get(), basic);
  // The rest pose is taken before the attack, so both angles below are measured against it: over
  // 45 degrees at 0.12 s, under half a degree at 0.52 s.
  const glm::quat rest = model->transform().localRotation();
  basic->allowAttackWithoutTarget = true;  // no enemy in this field
  basic->TryToAttack();
  w.Run(0.12f);
  EXPECT_GT(eng::Angle(model->transform().localRotation(), rest), 45) << "the sword swings";
  w.Run(0.4f);
  EXPECT_LT(eng::Angle(model->transform().localRotation(), rest), 0.5f) << "and comes back";

  // The handler is called directly and the model is checked without a frame in between, so hiding
  // has to happen inside the call.
  visuals->OnDawn_AfterSunrise();
  EXPECT_FALSE(model->activeSelf());
}

TEST(WeaponEquipper, AWeaponThatIsNotInTheLoadoutRemovesItsObject) {
  HeroLifeWorld w(DayNightCycle::Timestate::Day);
  eng::GameObject* axe = w.harness.scene().CreateGameObject("Axe", &w.hero->transform());
  auto* equipper = axe->AddComponent<WeaponEquipper>();
  equipper->requiredWeapon = w.Item("assets/items/weapons/axe.json");
  // The reference reads as false once the object is destroyed, which makes it usable after the
  // step; the raw pointer must not be touched by then.
  eng::Ref<eng::GameObject> ref(axe);
  w.harness.Step();
  EXPECT_FALSE(ref) << "not equipped: the weapon object goes";
  EXPECT_NE(w.hero->GetComponent<PlayerInteraction>()->GetAutoAttack(), nullptr)
      << "the sword stays the hero's";
}

TEST(WeaponEquipper, ALoadoutWithoutAWeaponFightsWithTheSwordAndAnotherWeaponReplacesIt) {
  struct Case {
    const char* equipped;  // none: a loadout without a weapon
    const char* heroWeapon;
  };
  // The perk row is a loadout that is not empty and still holds no weapon; it has to fall back to
  // the sword just like the empty one.
  for (const Case c : {Case{nullptr, "Sword"}, Case{"assets/items/weapons/bow.json", "Bow"},
                       Case{"assets/items/perks/interest.json", "Sword"}}) {
    SCOPED_TRACE(c.heroWeapon);
    // Both branches spell out the list type because a bare braced list cannot be an operand of the
    // conditional operator.
    HeroLifeWorld w(DayNightCycle::Timestate::Day,
                    c.equipped ? std::initializer_list<const char*>{c.equipped}
                               : std::initializer_list<const char*>{});
    w.harness.Step();
    auto* interaction = w.hero->GetComponent<PlayerInteraction>();
    ManualAttack* basic = interaction->GetAutoAttack();
    ASSERT_NE(basic, nullptr);
    EXPECT_EQ(basic->gameObject().name(), c.heroWeapon);
    // The two components hold their own references to the manual attack, and they must agree on
    // it.
    EXPECT_EQ(w.hero->GetComponent<PlayerAttack>()->attack.get(), interaction->GetManualAttack());
    EXPECT_EQ(w.hero->GetComponentsInChildren<WeaponEquipper>(true).size(), 0u);
  }
}

}  // namespace
}  // namespace vostamar
