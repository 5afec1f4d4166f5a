// Vector shapes: a group's colour multiplies into every shape below it, nested groups multiply,
// a switched-off group tints nothing.
#include "engine/render/shapes.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace eng {
namespace {

TEST(ShapeGroup, ItsColourMultipliesIntoTheShapesBelow) {
  EngineHarness h;
  GameObject* root = h.scene().CreateGameObject("Dome");
  auto* outer = root->AddComponent<ShapeGroup>();
  outer->color = Color(1, 0.5f, 1, 0.5f);
  GameObject* mid = h.scene().CreateGameObject("Rings");
  mid->transform().SetParent(&root->transform());
  auto* inner = mid->AddComponent<ShapeGroup>();
  inner->color = Color(0.5f, 1, 1, 0.5f);
  GameObject* leaf = h.scene().CreateGameObject("Disc");
  leaf->transform().SetParent(&mid->transform());
  auto* disc = leaf->AddComponent<ShapeDisc>();
  disc->color = Color(1, 1, 0, 1);
  auto* line = leaf->AddComponent<ShapeLine>();
  // Worked by channel, disc * outer * inner: red 1 * 1 * 0.5, green 1 * 0.5 * 1, blue 0, alpha 1 *
  // 0.5 * 0.5 = 0.25. Halves are exact in binary, so equality is fine.
  EXPECT_EQ(disc->DrawnColor(), glm::vec4(0.5f, 0.5f, 0, 0.25f));
  // The tint is the product of the groups alone, without the shape's own colour.
  EXPECT_EQ(ShapeGroup::TintOf(*line), glm::vec4(0.5f, 0.5f, 1, 0.25f));
  // With the inner group off, just the outer factors remain: (1, 0.5, 0, 0.5).
  inner->SetEnabled(false);
  EXPECT_EQ(disc->DrawnColor(), glm::vec4(1, 0.5f, 0, 0.5f));
  outer->SetAlpha(0);
  EXPECT_EQ(disc->DrawnColor().a, 0);
}

}  // namespace
}  // namespace eng
