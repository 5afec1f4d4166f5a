// The ring handler: rings fade in and out at 1.75 a second, are destroyed the frame after they
// reach 0, revive in place when shown again before that, fade out when their sender goes, and
// disabling the handler removes all but the special rings.
#include "menus/hud/range_indicator_handler.h"

#include <gtest/gtest.h>

#include "core/game_start.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/mesh_renderer.h"

namespace vostamar {
namespace {

using Kind = RangeIndicatorHandler::IndicatorType;

// Drives the range ring handler through showing, hiding, sender loss and disabling, and follows
// each ring's strength over time. RingWorld installs the content, loads the ring template and
// makes two towers to act as senders. A ring is looked up by its sender and its kind together;
// ShowIndicator creates or revives it, HideIndicator starts its fade, and the stepped frames move
// the strength. The tests hold a ring's object in an eng::Ref, which turns empty on destruction,
// to tell a revived ring from a new one.
struct RingWorld {
  eng::EngineHarness h;
  RangeIndicatorHandler* rings = nullptr;
  eng::GameObject* towerA = nullptr;
  eng::GameObject* towerB = nullptr;

  RingWorld() {
    // The content is installed and the game types are registered before the template is loaded.
    eng::Content& content = eng::Content::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content");
    RegisterAllGameTypes(content.types());
    rings = h.scene().CreateGameObject("Rings")->AddComponent<RangeIndicatorHandler>();
    // The five kinds share one template, so the tests tell rings apart by sender and kind, not by
    // look.
    for (eng::Template* t : {&rings->builtIndicatorTemplate, &rings->previewIndicatorTemplate,
                             &rings->specialIndicatorTemplate, &rings->builtAllIndicatorTemplate,
                             &rings->previewAllIndicatorTemplate})
      *t = content.LoadTemplate("templates/ui/range_rings/built.json");
    towerA = h.scene().CreateGameObject("Tower A");
    towerB = h.scene().CreateGameObject("Tower B");
  }
  float Strength(const eng::GameObject* sender, Kind kind) {
    const auto* ring = rings->Find(sender, kind);
    // A missing ring gives -1, which no fade reaches, so a result of 0 means a ring that exists
    // but is still clear. Each reading of a present ring also checks that its material holds the
    // same strength.
    if (!ring) return -1;
    EXPECT_FLOAT_EQ(ring->targetMaterial->propertyBlock().GetFloat("_Intersection_Depth", -1), ring->strength);
    return ring->strength;
  }
};

TEST(RangeIndicatorHandler, WalkingFromTowerToTowerFadesOneOutAndTheOtherInTogether) {
  RingWorld w;
  w.rings->ShowIndicator({1, 0, 2}, 8, w.towerA, Kind::Built);
  const auto* ring = w.rings->Find(w.towerA, Kind::Built);
  ASSERT_NE(ring, nullptr);
  // The scale is the diameter: a radius of 8 gives 16.
  EXPECT_EQ(ring->targetTransform->localScale(), glm::vec3(16));
  EXPECT_EQ(ring->targetTransform->position(), glm::vec3(1, 0, 2));
  EXPECT_FLOAT_EQ(w.Strength(w.towerA, Kind::Built), 0);
  w.h.StepSeconds(1);
  // At 1.75 a second the full strength takes 0.43 s, so after one second the ring has stopped at
  // its limit of 0.75.
  EXPECT_FLOAT_EQ(w.Strength(w.towerA, Kind::Built), 0.75f);
  eng::Ref<eng::GameObject> first = w.rings->Find(w.towerA, Kind::Built)->targetObject;
  w.rings->HideIndicator(w.towerA, Kind::Built);
  w.rings->ShowIndicator({9, 0, 2}, 6, w.towerB, Kind::Built);
  w.h.StepSeconds(0.2f);
  // 0.2 s at 1.75 moves each ring by 0.35: the first falls to 0.40, the second rises to 0.35, and
  // the sum stays 0.75.
  EXPECT_NEAR(w.Strength(w.towerA, Kind::Built) + w.Strength(w.towerB, Kind::Built), 0.75f, 1e-4f);
  w.h.StepSeconds(0.25f);  // 0.75 / 1.75 = 0.43 s
  EXPECT_FLOAT_EQ(w.Strength(w.towerB, Kind::Built), 0.75f);
  EXPECT_FALSE(first);  // faded out and destroyed
  EXPECT_EQ(w.rings->Find(w.towerA, Kind::Built), nullptr);
  EXPECT_EQ(w.rings->RingCount(), 1);
}

TEST(RangeIndicatorHandler, HidingAndShowingAgainRevivesTheRingInPlace) {
  RingWorld w;
  w.rings->ShowIndicator({0, 0, 0}, 5, w.towerA, Kind::Preview);
  w.h.StepSeconds(1);
  eng::Ref<eng::GameObject> ring = w.rings->Find(w.towerA, Kind::Preview)->targetObject;
  w.rings->HideIndicator(w.towerA, Kind::Preview);
  // The fade has reached about 0.40 here, so the ring still exists when it is shown again. It must
  // keep its object and take the new place and the new radius, 7 giving a scale of 14.
  w.h.StepSeconds(0.2f);
  w.rings->ShowIndicator({3, 0, 0}, 7, w.towerA, Kind::Preview);
  w.h.StepSeconds(1);
  EXPECT_TRUE(ring);
  EXPECT_EQ(w.rings->Find(w.towerA, Kind::Preview)->targetObject.get(), ring.get());
  EXPECT_EQ(ring->transform().localScale(), glm::vec3(14));
  EXPECT_EQ(ring->transform().position(), glm::vec3(3, 0, 0));
  EXPECT_FLOAT_EQ(w.Strength(w.towerA, Kind::Preview), 0.75f);
  // Kinds keep their own rings, and hiding what is not there does nothing.
  w.rings->HideIndicator(w.towerA, Kind::Built);
  // The call above has a known sender with the wrong kind, this one a known kind with the wrong
  // sender; neither may touch the ring.
  w.rings->HideIndicator(w.towerB, Kind::Preview);
  EXPECT_EQ(w.rings->RingCount(), 1);
}

TEST(RangeIndicatorHandler, ARingWhoseSenderIsDestroyedFadesOut) {
  RingWorld w;
  w.rings->ShowIndicator({0, 0, 0}, 5, w.towerA, Kind::Built);
  w.h.StepSeconds(1);
  eng::Ref<eng::GameObject> ring = w.rings->Find(w.towerA, Kind::Built)->targetObject;
  // Nothing calls HideIndicator here, so the handler has to notice by itself that the sender is
  // gone. One second is ample for the 0.43 s fade.
  eng::Destroy(w.towerA);
  w.h.StepSeconds(1);
  EXPECT_FALSE(ring);
  EXPECT_EQ(w.rings->RingCount(), 0);
}

TEST(RangeIndicatorHandler, DisablingRemovesEveryRingButTheSpecialOnes) {
  RingWorld w;
  for (Kind k : {Kind::Built, Kind::Preview, Kind::Special, Kind::BuiltAll, Kind::PreviewAll})
    w.rings->ShowIndicator({0, 0, 0}, 5, w.towerA, k);
  // The count is read without a step, so the rings must go at once instead of fading.
  w.rings->SetEnabled(false);
  EXPECT_EQ(w.rings->RingCount(), 1);
  EXPECT_NE(w.rings->Find(w.towerA, Kind::Special), nullptr);
}

TEST(RangeIndicatorHandler, ALaterCopyRemovesItself) {
  RingWorld w;
  // The reference is checked with no step in between, so the copy has to be gone by the time
  // AddComponent returns.
  eng::Ref<RangeIndicatorHandler> second =
      w.h.scene().CreateGameObject("Rings 2")->AddComponent<RangeIndicatorHandler>();
  EXPECT_FALSE(second);
  EXPECT_EQ(RangeIndicatorHandler::instance.get(), w.rings);
}

}  // namespace
}  // namespace vostamar
