// Panels and labels that follow the interface-scale setting.
#include "ui/ui_scale_adjusters.h"

#include "engine/ui/layout_group.h"
#include "engine/services/scoped_save_folder.h"
#include "ui/settings/settings_manager.h"
#include "ui_frame_fixture.h"

namespace {

using testing_frames::FrameTest;
using vostamar::SettingsManager;

// Changes the interface-scale factor on a settings manager and checks how panels and labels
// respond. The factor runs against the percentage: a smaller reference resolution gives a larger
// interface. World labels listen for the change event, whereas the layout and size adjusters read
// the setting when they are enabled, so their tests switch the object off and on.
class UIScaleTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    auto* go = eng::CreateGameObject("Settings");
    settings = go->AddComponent<SettingsManager>();
  }
  // The factor is written before the event is raised, so that listeners read the new value.
  void SetFactor(float f) {
    settings->uiReferenceResolutionFactor = f;
    settings->onUIScaleChange.Invoke();
  }
  eng::ScopedSaveFolder save;
  SettingsManager* settings = nullptr;
};

TEST(UIScalePercentage, RunsFrom150At08To50At12) {
  // Between the ends the percentage is linear, 100 + (1 - factor) x 250: 0.9 gives 125. Outside
  // them it is clamped: 1.5 would give -25 and reads 50, 0.5 would give 225 and reads 150.
  const std::pair<float, float> cases[] = {{1.2f, 50}, {1.0f, 100}, {0.8f, 150},
                                           {0.9f, 125}, {1.5f, 50},  {0.5f, 150}};
  for (auto [factor, percent] : cases)
    EXPECT_NEAR(vostamar::UIScalePercentage(factor), percent, 1e-4) << factor;
}

TEST_F(UIScaleTest, AWorldLabelFollowsEveryChange) {
  Step();
  SetFactor(1);
  auto* go = eng::CreateGameObject("Label");
  go->transform().SetLocalScale(glm::vec3(0.5f));
  go->AddComponent<vostamar::UIScaleHandlerWorld>();
  Step();
  EXPECT_FLOAT_EQ(go->transform().localScale().x, 0.5f);
  // The label's own scale of 0.5 is the base for each change: times 1.2 at factor 0.8, times 0.8
  // at factor 1.2, with no build-up from one change to the next.
  SetFactor(0.8f);
  EXPECT_FLOAT_EQ(go->transform().localScale().y, 0.6f);
  SetFactor(1.2f);
  EXPECT_FLOAT_EQ(go->transform().localScale().z, 0.4f);
}

TEST_F(UIScaleTest, TheAdjustersApplyTheSettingOnlyWhenEnabled) {
  Step();
  SetFactor(0.8f);  // 150 %
  auto* go = eng::CreateGameObject("List", &canvas->transform());
  // Kept inactive while the ranges are filled in, because the adjusters apply them at the moment
  // they are enabled.
  go->SetActive(false);
  go->AddComponent<eng::RectTransform>();
  auto* group = go->AddComponent<eng::VerticalLayoutGroup>();
  auto* spacing = go->AddComponent<vostamar::AdjustLayoutGroupSpacingBasedOnUIScale>();
  spacing->minSpacing = 10;
  spacing->maxSpacing = 30;
  spacing->minScale = 100;
  spacing->maxScale = 150;
  auto* size = go->AddComponent<vostamar::AdjustSizeAndPositionBasedOnUIScale>();
  size->minSize = 1;
  size->maxSize = 2;
  size->useXPos = true;
  size->minXPos = 0;
  size->maxXPos = 40;
  size->minScale = 50;
  size->maxScale = 150;
  go->SetActive(true);
  EXPECT_FLOAT_EQ(group->spacing, 30);
  EXPECT_FLOAT_EQ(go->transform().localScale().x, 2);
  EXPECT_FLOAT_EQ(go->GetComponent<eng::RectTransform>()->anchoredPosition().x, 40);

  SetFactor(1);  // 100 %
  EXPECT_FLOAT_EQ(group->spacing, 30) << "no reaction while enabled";
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_FLOAT_EQ(group->spacing, 10);
  // 100 % is halfway between 50 and 150, so the scale is 1 + 0.5 x (2 - 1) and the position 0.5 x
  // 40. For the spacing 100 % is the lower end, hence 10.
  EXPECT_FLOAT_EQ(go->transform().localScale().x, 1.5f);
  EXPECT_FLOAT_EQ(go->GetComponent<eng::RectTransform>()->anchoredPosition().x, 20);

  // A range of zero width would mean dividing by zero; the adjuster has to answer with the minimum
  // instead.
  spacing->maxScale = spacing->minScale;
  go->SetActive(false);
  go->SetActive(true);
  EXPECT_FLOAT_EQ(group->spacing, 10) << "equal scales: the minimum";
}

}  // namespace
