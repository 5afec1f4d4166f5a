// The option selector: stepping with wrap-around, the delayed apply with its marker and apply
// button, the silent SetIndex, and the arrows' reset.
#include "ui/enum_selector.h"

#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/ui/graphic.h"
#include "ui_frame_fixture.h"

namespace {

using testing_frames::FrameTest;
using testing_frames::Probe;
using vostamar::EnumSelector;
using vostamar::NavigationDirection;
using vostamar::SelectionState;

class EnumSelectorTest : public FrameTest {
 protected:
  void SetUp() override {
    // The base fixture must be set up first, as the frame and the widget are made with its
    // helpers.
    FrameTest::SetUp();
    frame = Frame("Frame");
    widget = Widget(*frame, "Selector");
    auto* labelGo = eng::CreateGameObject("Label", &widget->transform());
    labelGo->AddComponent<eng::RectTransform>();
    label = labelGo->AddComponent<eng::Text>();
    applyButton = eng::CreateGameObject("Apply", &frame->transform());
    arrows = eng::CreateGameObject("Arrows", &frame->transform());
    selector = widget->gameObject().AddComponent<EnumSelector>();
    selector->target = widget;
    selector->display = label;
    selector->applyButton = applyButton;
    selector->buttons = arrows;
    selector->options = {"Low", "Medium", "High"};
    // Starts on "Medium", the middle of three options, so a step either way does not wrap at
    // first.
    selector->SetIndex(1);
    // The handlers write to one shared log, so the order of different events can be compared. The
    // step handlers add the index at the moment of the event. The connections are kept as members
    // for the length of the test.
    changes = selector->onChange.Connect([this] { log.push_back("change"); });
    ups = selector->onIncrease.Connect([this] { log.push_back("up@" + Shown()); });
    downs = selector->onDecrease.Connect([this] { log.push_back("down@" + Shown()); });
    Step();
  }
  std::string Shown() const { return std::to_string(selector->Index()); }

  vostamar::UIFrame* frame = nullptr;
  Probe* widget = nullptr;
  eng::Text* label = nullptr;
  eng::GameObject *applyButton = nullptr, *arrows = nullptr;
  EnumSelector* selector = nullptr;
  eng::Connection changes, ups, downs;
};

// Starting at 1, two steps right give 2 and then wrap to 0, and two steps left wrap to 2 and
// return to 1. bufferIndex is the committed index, so without the delay it follows at once.
TEST_F(EnumSelectorTest, SteppingWrapsBothWaysAndCommitsAtOnceWithoutDelayedApply) {
  EXPECT_EQ(label->text, "Medium");
  EXPECT_FALSE(applyButton->activeSelf());
  struct Case {
    NavigationDirection direction;
    int index;
    const char* shown;
  };
  const Case cases[] = {{NavigationDirection::Right, 2, "High"},
                        {NavigationDirection::Right, 0, "Low"},
                        {NavigationDirection::Left, 2, "High"},
                        {NavigationDirection::Left, 1, "Medium"}};
  for (const Case& c : cases) {
    selector->Navigate(c.direction);
    EXPECT_EQ(selector->Index(), c.index);
    EXPECT_EQ(selector->bufferIndex, c.index);
    EXPECT_EQ(label->text, c.shown);
  }
  // The step-up event comes before the index moves, the step-down event after.
  EXPECT_EQ(log, (std::vector<std::string>{"up@1", "change", "up@2", "change", "down@2",
                                           "change", "down@1", "change"}));
  log.clear();
  // Up is not a step: the index stays at 1 and no step event is raised, but the change event still
  // is.
  selector->Navigate(NavigationDirection::Up);
  EXPECT_EQ(selector->Index(), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"change"}));
}

TEST_F(EnumSelectorTest, ADelayedChangeWaitsMarkedUntilAppliedAndAStateChangeDropsIt) {
  selector->delayedApply = true;
  // Index moves on to 2 while bufferIndex stays on the committed 1. That difference is what the
  // marker and the apply button show.
  selector->Increase();
  EXPECT_EQ(label->text, std::string("High") + EnumSelector::kUnpropagatedMarker);
  EXPECT_TRUE(applyButton->activeSelf());
  EXPECT_EQ(selector->bufferIndex, 1);
  selector->Decrease();
  EXPECT_EQ(label->text, "Medium") << "back on the committed option: no marker";
  EXPECT_FALSE(applyButton->activeSelf());
  EXPECT_FALSE(selector->unpropagatedChanges);

  // Steps from 1 to 0, and applying copies that into bufferIndex. The change event is counted once
  // in total, so the delayed steps before it raised none.
  selector->Decrease();
  widget->Apply();  // the widget applied: committed
  EXPECT_EQ(selector->bufferIndex, 0);
  EXPECT_EQ(label->text, "Low");
  EXPECT_EQ(std::count(log.begin(), log.end(), "change"), 1);

  // Steps from 0 to 1 without applying. The state change then puts the index back to the committed
  // 0 and raises no change event.
  selector->Increase();
  widget->SetState(SelectionState::Focussed);  // the pointer came: the change is dropped
  EXPECT_EQ(selector->Index(), 0);
  EXPECT_EQ(label->text, "Low");
  EXPECT_FALSE(applyButton->activeSelf());
  EXPECT_EQ(std::count(log.begin(), log.end(), "change"), 1);
}

TEST_F(EnumSelectorTest, SetIndexWrapsSilentlyAndAnEmptySelectorNeverSteps) {
  // With three options, -1 wraps to 2 and 7 wraps to 1 (7 = 2 * 3 + 1). Neither call raises an
  // event.
  selector->SetIndex(-1);
  EXPECT_EQ(selector->Index(), 2);
  selector->SetIndex(7);
  EXPECT_EQ(selector->Index(), 1);
  EXPECT_EQ(label->text, "Medium");
  EXPECT_TRUE(log.empty());

  // With no options there is no count to wrap by: the index goes to 0, the label is empty, and the
  // steps raise nothing.
  selector->options.clear();
  selector->SetIndex(3);
  selector->Increase();
  selector->Decrease();
  EXPECT_EQ(selector->Index(), 0);
  EXPECT_EQ(label->text, "");
  EXPECT_TRUE(log.empty());
}

TEST_F(EnumSelectorTest, ArrowsShowOutsideTheDefaultStateAndShrinkWhenEnabled) {
  widget->SetState(SelectionState::Selected);
  selector->OnVOUIStateChange();
  EXPECT_TRUE(arrows->activeSelf());
  widget->SetState(SelectionState::Default);
  selector->OnVOUIStateChange();
  EXPECT_FALSE(arrows->activeSelf());

  // The arrows are inactive at this point, so the animation gets both its transforms before it is
  // enabled. Activating the object then sets their scales to 0.
  auto* left = eng::CreateGameObject("L", &arrows->transform());
  auto* right = eng::CreateGameObject("R", &arrows->transform());
  auto* anim = arrows->AddComponent<vostamar::EnumSelectorButtonAnimation>();
  anim->decreaseB = &left->transform();
  anim->increaseB = &right->transform();
  arrows->SetActive(true);
  EXPECT_EQ(left->transform().localScale(), glm::vec3(0));
  EXPECT_EQ(right->transform().localScale(), glm::vec3(0));
}

}  // namespace
