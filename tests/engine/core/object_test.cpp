// Refs name a slot and its generation: a freed slot taken by a new object never revives them.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace {

TEST(Ref, AnOldRefStaysNullAfterANewObjectTakesItsSlot) {
  eng::EngineHarness h;
  eng::GameObject* old = h.scene().CreateGameObject("old");
  const eng::Ref<eng::GameObject> ref = old;
  const uint32_t slot = ref.index();
  eng::Destroy(old);
  h.Step();  // the object's memory goes at the end of the frame

  eng::GameObject* fresh = nullptr;
  for (int i = 0; i < 16 && !fresh; ++i) {
    eng::GameObject* go = h.scene().CreateGameObject("new");
    if (eng::Ref<eng::GameObject>(go).index() == slot) fresh = go;
  }
  ASSERT_NE(fresh, nullptr) << "a new object reuses the freed slot";
  EXPECT_FALSE(ref);
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_FALSE(ref == fresh);
  EXPECT_FALSE(ref == eng::Ref<eng::GameObject>(fresh));
  EXPECT_TRUE(eng::Ref<eng::GameObject>(fresh)) << "the new object's own ref reads it";
}

}  // namespace
