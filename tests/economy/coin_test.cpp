// Coins from the content template on a stepped clock: the drop, the hop, the flight with its
// arrival effect and the pickup; a coin whose hero is gone; healing gold.
#include "economy/coin.h"

#include <gtest/gtest.h>

#include <cmath>

#include "combat/hp.h"
#include "core/game_start.h"
#include "core/perk_system/equippable.h"
#include "core/perk_system/perk_manager.h"
#include "economy/player_upgrade_manager.h"
#include "engine/content/content.h"
#include "engine/content/instantiate.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "tests/economy/interaction_test_world.h"

namespace vostamar {
namespace {

using testing::InteractionWorld;

// Real coins from the content template run on a clock whose frame time each test can choose. The
// tests spawn a coin, place the hero near or far, step the harness and watch the coin's state or
// its effect on the hero. Picking a coin up destroys it, so loops hold it in a Ref and stop once
// that turns false.
struct CoinWorld : InteractionWorld {
  eng::Content* content = nullptr;
  eng::Template coinTemplate;
  explicit CoinWorld(float delta = 1.0f / 60.0f) : InteractionWorld(delta) {
    content = &eng::Content::Install(harness.engine(), VOSTAMAR_SOURCE_DIR "/content");
    RegisterAllGameTypes(content->types());
    coinTemplate = content->LoadTemplate("templates/economy/coin.json");
  }
  Coin* Spawn(glm::vec3 position) {
    return eng::Instantiate(coinTemplate, position, glm::quat(1, 0, 0, 0))->GetComponent<Coin>();
  }
};

// Times are in seconds since the spawn, and -1 means the event has not been seen.
struct Timeline {
  float landed = -1, hopEnded = -1, particles = -1, particleDistance = -1, picked = -1;
  float hopPeak = 0;
  bool movedSidewaysBeforeFlight = false;
};

// Plays one coin from the drop to the pickup and notes each event by comparing the coin's state
// before and after a step, so times are exact to one frame.
Timeline RunCoin(float fps) {
  CoinWorld w(1.0f / fps);
  w.MoveHero({8, 0, 0});
  Coin* coin = w.Spawn({0, 5, 0});
  eng::Ref<Coin> alive(coin);
  Timeline t;
  float time = 0;
  while (time < 6 && alive) {
    const bool wasGrounded = coin->grounded, wasParticles = coin->particlesSpawned;
    // Sampled before the step, so the step that finishes the hop still counts as hopping and can
    // set hopEnded.
    const bool hopping = coin->grounded && coin->spawnAnimationClock < coin->spawnAnimationDuration;
    w.harness.Step();
    time += 1.0f / fps;
    // The raw pointer must not be read once the coin is destroyed, so this check comes before any
    // use of it. The balance check after the loop confirms that the coin was paid and did not just
    // vanish.
    if (!alive) {
      t.picked = time;
      break;
    }
    const glm::vec3 p = coin->transform().position();
    if (!wasGrounded && coin->grounded) t.landed = time;
    if (hopping) t.hopPeak = std::max(t.hopPeak, p.y);
    if (hopping && coin->spawnAnimationClock >= coin->spawnAnimationDuration) t.hopEnded = time;
    // The hero stands along x, so a drift in x would be an early flight. hopEnded is set just
    // above, which exempts the frame that ends the hop.
    if (t.hopEnded < 0 && std::abs(p.x) > 1e-4f) t.movedSidewaysBeforeFlight = true;
    if (!wasParticles && coin->particlesSpawned) {
      t.particles = time;
      t.particleDistance = glm::length(w.hero->transform().position() + coin->targetOffset - p);
    }
  }
  EXPECT_EQ(w.hero->Balance(), 1) << fps << " fps";
  return t;
}

TEST(CoinFlight, DropHopFlightAndPickupTakeTheSameTimeAtEveryFrameRate) {
  const Timeline at60 = RunCoin(60);
  for (float fps : {30.0f, 60.0f, 144.0f}) {
    SCOPED_TRACE(fps);
    const Timeline t = RunCoin(fps);
    // Falling 4.7 units (onto the ground plus the 0.3 offset) takes about a second.
    EXPECT_NEAR(t.landed, 0.98f, 0.06f);
    EXPECT_NEAR(t.landed, at60.landed, 0.05f) << "the drop is scaled by the frame time";
    // Landing and hop end are each seen only at a frame boundary, so the tolerance is two frames,
    // about 0.067 s at 30 fps.
    EXPECT_NEAR(t.hopEnded - t.landed, 1.0f, 2.0f / fps + 1e-3f);
    EXPECT_NEAR(t.hopPeak, 0.3f + 1.5f, 0.05f) << "a hop of 0.15 x 10 above the grounding point";
    EXPECT_FALSE(t.movedSidewaysBeforeFlight) << "targeted from the start, it still drops and hops";
    // Stops here if the effect never came, since its distance would still be -1 and pass the upper
    // bound below.
    ASSERT_GT(t.particles, t.hopEnded);
    EXPECT_LT(t.particleDistance, 3.0f);
    // Allows one frame of travel at 20 units per second: at 30 fps the distance may lie between
    // about 2.33 and 3.
    EXPECT_GT(t.particleDistance, 3.0f - 20.0f / fps) << "shown the first frame under 3";
    EXPECT_GT(t.picked, t.particles);
    EXPECT_NEAR(t.picked, at60.picked, 0.05f);
  }
}

TEST(CoinFlight, ArrivalEffectIsCreatedOnceUnderTheHero) {
  CoinWorld w;
  w.MoveHero({4, 0, 0});
  eng::Ref<Coin> coin(w.Spawn({0, 0.3f, 0}));
  int sparkles = 0;
  for (int i = 0; i < 400 && coin; ++i) {
    w.harness.Step();
    // Each child whose name begins with "Coin Sparkle" adds one, so two effects in the same frame
    // would give 2.
    for (eng::Transform* child : w.hero->transform().children())
      sparkles += child->gameObject().name().rfind("Coin Sparkle", 0) == 0 ? 1 : 0;
    if (sparkles) break;
  }
  EXPECT_EQ(sparkles, 1);
}

TEST(CoinFlight, ACoinWhoseHeroIsDestroyedIsFreeAndLands) {
  CoinWorld w;
  w.MoveHero({60, 0, 0});  // far: the magnet does not reach
  Coin* coin = w.Spawn({0, 0.3f, 0});
  // The target is set by hand because the hero is out of the magnet's reach.
  coin->SetTarget(w.hero);
  w.harness.StepSeconds(1.5f);  // hopped, now flying
  ASSERT_GT(coin->transform().position().x, 0.5f);
  eng::Destroy(&w.hero->gameObject());
  w.harness.StepSeconds(3);
  EXPECT_TRUE(coin->IsFree());
  EXPECT_NEAR(coin->transform().position().y, 0.3f, 0.06f) << "back on the ground";
  // The height alone could belong to a coin still sliding, so the position must also be unchanged
  // half a second later.
  const glm::vec3 rest = coin->transform().position();
  w.harness.StepSeconds(0.5f);
  EXPECT_EQ(coin->transform().position(), rest);
}

TEST(CoinFlight, HealingGoldHealsByTheAmountTimesTheRegenerationFactor) {
  CoinWorld w;
  eng::ScopedLogCapture quiet;
  auto* perks = w.harness.scene().CreateGameObject("Perks")->AddComponent<PerkManager>();
  perks->healingGold = std::make_shared<EquippablePerk>();
  perks->healingGoldHealAmount = 5;
  PerkManager::SetEquipped(perks->healingGold, true);
  Hp* hp = w.hero->gameObject().AddComponent<Hp>();
  hp->maxHp = 100;
  auto* upgrades = w.hero->gameObject().AddComponent<PlayerUpgradeManager>();
  upgrades->playerHealthRegenerationMultiplyer = 1.5f;
  w.harness.Step();
  // Set after a step with the new components in place, so their start-up comes before the wound.
  hp->hp = 50;
  w.MoveHero({2, 0, 0});
  eng::Ref<Coin> coin(w.Spawn({0, 0.3f, 0}));
  for (int i = 0; i < 600 && coin; ++i) w.harness.Step();
  ASSERT_FALSE(coin);
  // 50 + 5 x 1.5 = 57.5, well below the maximum of 100, so no cap hides a wrong amount.
  EXPECT_FLOAT_EQ(hp->hp, 57.5f);
  // Taken off again so the equipped perk is not left for later tests.
  PerkManager::SetEquipped(perks->healingGold, false);
}

}  // namespace
}  // namespace vostamar
