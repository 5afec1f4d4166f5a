// The trading post: one more income every dawn, built or not, and a reload that adds the
// growth once the slot has re-applied its branches.
#include "economy/increase_income_daily.h"

#include <gtest/gtest.h>

#include "tests/economy/income_test_world.h"

namespace vostamar {
namespace {

struct PostWorld {
  eng::EngineHarness h{1.0f / 30.0f};
  testing::IncomeBuilding b;
  IncreaseIncomeDaily* post = nullptr;
  explicit PostWorld(bool load = false) {
    h.scene().CreateGameObject("Registry")->AddComponent<TagManager>();
    b = testing::MakeIncomeBuilding(
        h, "Trading Post", {0, 0, 0}, {{2}},
        [&](testing::IncomeBuilding& s) { post = s.root()->AddComponent<IncreaseIncomeDaily>(); },
        load);
    h.Step(3);
  }
};

TEST(IncreaseIncomeDaily, GrowsEveryDawnBuiltOrNotAndAReloadPaysTheSame) {
  MatchSaveLoadHandler::currentSave.reset();
  std::vector<int> unbroken;
  {
    PostWorld w;
    EXPECT_EQ(testing::PlayDawns(w.h, w.b, 2), (std::vector<int>{0, 1})) << "unbuilt";
    EXPECT_EQ(w.b.slot->GoldIncome(), 2) << "it grew while unbuilt";
    w.b.slot->ForceManualUpgradeWithoutFeedbackEffects(0);
    EXPECT_EQ(testing::PlayDawns(w.h, w.b, 2), (std::vector<int>{4, 5}));
    testing::SaveBuilding(w.b);
    unbroken = testing::PlayDawns(w.h, w.b, 2);
  }
  EXPECT_EQ(unbroken, (std::vector<int>{6, 7}));
  PostWorld r(true);
  EXPECT_EQ(r.post->incomeIncrease, 4);
  EXPECT_EQ(testing::PlayDawns(r.h, r.b, 2), unbroken);
  MatchSaveLoadHandler::currentSave.reset();
}

}  // namespace
}  // namespace vostamar
