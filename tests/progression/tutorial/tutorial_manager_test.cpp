#include "progression/tutorial/tutorial_manager.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "progression/tutorial/after_tutorial_tip_manager.h"

namespace vostamar {
namespace {

TEST(TutorialStatics, ReadersSeeNoneOnceTheLevelIsGone) {
  EXPECT_TRUE(TutorialManager::AllowStartingTheNight());
  AfterTutorialTipManager::AddPostTutorialTipAsComplete("allarmy");  // no manager: nothing
  {
    eng::EngineHarness h;
    auto* tutorial = h.scene().CreateGameObject("Tutorial")->AddComponent<TutorialManager>();
    auto* tips = h.scene().CreateGameObject("Tips")->AddComponent<AfterTutorialTipManager>();
    tutorial->allowStartingTheNight = false;
    EXPECT_FALSE(TutorialManager::AllowStartingTheNight());
    for (const char* key : {"allarmy", "allmelee", "allarmy"})
      AfterTutorialTipManager::AddPostTutorialTipAsComplete(key);
    EXPECT_EQ(tips->tipsShown(), (std::vector<std::string>{"allarmy", "allmelee"}));
    h.Step();
  }
  EXPECT_EQ(TutorialManager::instance, nullptr);
  EXPECT_EQ(AfterTutorialTipManager::instance, nullptr);
  EXPECT_TRUE(TutorialManager::AllowStartingTheNight());
}

}  // namespace
}  // namespace vostamar
