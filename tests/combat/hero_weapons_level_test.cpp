// The hero's five weapons in the demo level, headless: with each weapon as the loadout (none for
// the sword, the weapon owned from the start) a night is called, the hero walks up to the raiders,
// its basic attack fights by itself and a press of "Interact" fires its ability (the spear's burst
// throws the raiders back).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "combat/falcion_ma.h"
#include "combat/heal_boost_ma.h"
#include "combat/hp.h"
#include "combat/knockback/knockback_behavior.h"
#include "combat/lightning_wand_ma.h"
#include "combat/manual_attack.h"
#include "combat/player_shield_ma.h"
#include "combat/stab_ma.h"
#include "core/day_night_cycle.h"
#include "core/game_start.h"
#include "core/perk_system/equippable.h"
#include "core/perk_system/perk_manager.h"
#include "core/save_load/match_save_load_handler.h"
#include "core/tag_manager.h"
#include "core/tagged_object.h"
#include "economy/player_interaction.h"
#include "economy/player_movement.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input.h"
#include "engine/navigation/navigation_world.h"
#include "engine/services/files.h"

namespace vostamar {
namespace {

constexpr float kStep = 1.0f / 30.0f;

// One run of the level. `abilityFired` is asked two frames after the press and gets the hero's
// ability; it casts without a check, so each row's cast must match the ability its weapon carries.
struct Case {
  const char* item;    // the loadout's weapon; none: an empty loadout
  const char* weapon;  // the weapon object that stays on the hero
  std::function<bool(ManualAttack*)> abilityFired;
};

/// The standing enemy nearest to `p`; none when none stands.
TaggedObject* NearestEnemy(const glm::vec3& p) {
  // The tag registry may not exist yet, which counts as no enemy. Requiring AUTO_Alive leaves out
  // raiders that are down.
  const TagManager* tags = TagManager::instance.get();
  if (!tags) return nullptr;
  const ETag must[] = {ETag::EnemyOwned, ETag::AUTO_Alive};
  return tags->FindClosestTaggedObjectWithTags(p, must, {});
}

TEST(HeroWeaponsInTheDemoLevel, EachWeaponFightsByItselfAndItsAbilityFiresOnInteractAtNight) {
  const Case cases[] = {
      {nullptr, "Sword", [](ManualAttack* a) { return static_cast<HealBoostMA*>(a)->Boosting(); }},
      {"assets/items/weapons/bow.json", "Bow",
       [](ManualAttack* a) { return static_cast<StabMA*>(a)->TargetsStabeed() == 1; }},
      {"assets/items/weapons/spear.json", "Spear",
       [](ManualAttack* a) {
         // The burst has begun and its thrust throws the raiders around the hero back.
         bool thrown = false;
         // Any knocked-back object in the scene will do, since which raider the thrust reaches
         // depends on how the fight went.
         for (KnockbackBehavior* k : eng::FindObjectsOfType<KnockbackBehavior>())
           thrown = thrown || k->knockingBack;
         return static_cast<FalcionMA*>(a)->attackNr >= 1 && thrown;
       }},
      {"assets/items/weapons/lightning_wand.json", "Lightning Wand",
       [](ManualAttack* a) { return a->cooldown > 5; }},
      {"assets/items/weapons/axe.json", "Axe",
       [](ManualAttack* a) { return static_cast<PlayerShieldMA*>(a)->ShieldUp(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weapon);
    // The process id keeps test runs going on side by side out of each other's save folders. The
    // cases of one run share the path, so it is emptied before and after each.
    const std::filesystem::path data = std::filesystem::temp_directory_path() /
                                       ("vostamar_hero_weapons_" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    eng::Files::SetPersistentDataPath(data.string());
    // The current save and map are static and outlive the engine, so a previous case could
    // otherwise leak into this level.
    MatchSaveLoadHandler::currentSave.reset();
    MatchSaveLoadHandler::currentMap.clear();
    {
      eng::EngineHarness h(kStep);
      // Added before the level is loaded, so navigation is there when its objects start.
      h.engine().AddModule(std::make_unique<eng::NavigationWorld>(&h.engine()));
      eng::Content& content = eng::Content::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content");
      RegisterAllGameTypes(content.types());
      eng::InputSystem& input =
          eng::InputSystem::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content/input");
      eng::GameObject* managers = h.scene().CreateGameObject("Perks");
      managers->AddComponent<PerkManager>();
      // The perk manager is created before the level and has to survive the scene change below.
      h.engine().scenes().DontDestroyOnLoad(*managers);
      // Equipped before the level loads, because the loadout decides which weapon stays on the
      // hero. With no item nothing is equipped and the sword is expected.
      if (c.item)
        PerkManager::SetEquipped(
            std::dynamic_pointer_cast<Equippable>(content.LoadAsset(c.item)), true);
      ASSERT_NE(h.engine().scenes().LoadScene("DemoLevel"), nullptr);
      h.Step(3);
      // Keeps the level from switching between day and night by itself, so the night called below
      // lasts through the fight.
      for (AutoDayNight* a : eng::FindObjectsOfType<AutoDayNight>()) a->SetEnabled(false);

      PlayerInteraction* hero = PlayerInteraction::instance.get();
      ASSERT_NE(hero, nullptr);
      ManualAttack* basic = hero->GetAutoAttack();
      ManualAttack* ability = hero->GetManualAttack();
      ASSERT_NE(basic, nullptr);
      ASSERT_NE(ability, nullptr);
      EXPECT_EQ(basic->gameObject().name(), c.weapon);
      int basicUses = 0;
      // The connection is declared after the counter it captures by reference, so it is destroyed
      // first.
      eng::Connection counted = basic->onAttack.Connect([&] { ++basicUses; });

      DayNightCycle::instance->SwitchToNight();
      PlayerMovement* mover = hero->GetComponent<PlayerMovement>();
      bool pressed = false;
      // Gives up after 40 s of game time, about 1200 frames; the assertion after the loop then
      // reports it.
      for (float t = 0; t < 40 && !pressed; t += kStep) {
        h.Step();
        TaggedObject* enemy = NearestEnemy(hero->transform().position());
        // Raiders may not have appeared yet, so a frame without an enemy just waits.
        if (!enemy) continue;
        const glm::vec3 at = enemy->transform().position();
        const glm::vec3 to = at - hero->transform().position();
        // Teleporting puts the hero 1.5 beside the raider, inside the 2.2 limit, so it then stands
        // and fights until the nearest raider is farther off again. Height is left out of the
        // distance.
        if (glm::length(glm::vec2(to.x, to.z)) > 2.2f) {
          mover->TeleportTo(at + glm::vec3(1.5f, 0, 0));
          continue;
        }
        // Presses only after the basic attack has fired twice by itself, and not while an
        // interactor has the focus, because "Interact" serves both and the press is meant for the
        // ability.
        if (basicUses < 2 || hero->FocussedInteractor()) continue;
        input.scripted().HoldAction("Interact");
        h.Step();
        input.scripted().ReleaseAction("Interact");
        pressed = true;
      }
      ASSERT_TRUE(pressed) << "the hero met the raiders and fought them";
      // Leaves the ability two more frames to take effect before its state is read.
      h.Step(2);
      EXPECT_GE(basicUses, 2);
      EXPECT_TRUE(c.abilityFired(ability));
      EXPECT_EQ(content.TakeErrorCount(), 0);
      // Ends the scene objects while the engine and its modules still exist; the harness itself
      // goes at the end of this block.
      h.engine().scenes().DestroyEverything();
    }
    // Equipped items are kept statically, so without this the next case would start with this
    // weapon still in its loadout.
    PerkManager::ClearAllEquipped();
    std::filesystem::remove_all(data);
  }
}

}  // namespace
}  // namespace vostamar
