// The castle centre: its position and its build slot on itself or a parent.
#include "core/castle_center.h"

#include <gtest/gtest.h>

#include "economy/build_slot.h"
#include "engine/core/engine.h"

namespace vostamar {
namespace {

TEST(CastleCenterTest, FindsItsSlotOnAParentAndIsBuiltAboveLevelZero) {
  eng::EngineHarness h{0.1f};
  eng::GameObject* slotObject = h.scene().CreateGameObject("Castle Slot");
  auto* slot = slotObject->AddComponent<BuildSlot>();
  slot->startDeactivated = false;  // shown from the start, as an authored castle slot
  eng::GameObject* centre = h.scene().CreateGameObject("Centre", &slotObject->transform());
  centre->transform().SetPosition({3, 0, 4});
  auto* castle = centre->AddComponent<CastleCenter>();
  EXPECT_EQ(CastleCenter::instance, castle);
  h.Step();
  EXPECT_EQ(CastleCenter::CastleCenterPosition, glm::vec3(3, 0, 4));
  EXPECT_EQ(CastleCenter::castleBuilding.get(), slot);
  EXPECT_FALSE(CastleCenter::IsCastleBuilt());
  slot->level = 1;
  EXPECT_TRUE(CastleCenter::IsCastleBuilt());
  eng::Destroy(centre);
  EXPECT_EQ(CastleCenter::instance, nullptr);
}

TEST(CastleCenterTest, WithoutASlotTheCastleIsNotBuilt) {
  eng::EngineHarness h{0.1f};
  h.scene().CreateGameObject("Centre")->AddComponent<CastleCenter>();
  h.Step();
  EXPECT_EQ(CastleCenter::castleBuilding.get(), nullptr);
  EXPECT_FALSE(CastleCenter::IsCastleBuilt());
}

}  // namespace
}  // namespace vostamar
