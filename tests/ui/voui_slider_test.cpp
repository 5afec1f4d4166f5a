// Sliders: stepping, the pointer grid, the label, the knob and the drag area's looks, and a
// slider driven through its frame by the pointer and the menu keys.
#include "ui/voui_slider.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/ui/graphic.h"
#include "ui_frame_fixture.h"

namespace {

using testing_frames::FrameTest;
using vostamar::NavigationDirection;
using vostamar::SelectionState;
using vostamar::VOUISlider;
using vostamar::VOUISliderDragArea;
using vostamar::VOUISliderRelative;
using vostamar::VOUISliderRelativeDragArea;

// The fill and the knob start in kFill and the drag area gets kDrag. The two differ so that the
// tests can see the tint go on when a drag starts and the original colour come back when it ends.
const eng::Color kFill{0.2f, 0.8f, 0.3f, 1};
const eng::Color kDrag{1, 0.5f, 0, 1};

/// A slider row: a 200 x 40 drag area centred on the screen (so its track spans screen x 540 to
/// 740), the track as its child with the pivot on its left edge, the fill, a knob and a label.
template <class SliderT, class AreaT>
struct SliderRow {
  SliderT* slider = nullptr;
  AreaT* area = nullptr;
  eng::RectTransform* track = nullptr;
  eng::RectTransform* fill = nullptr;
  eng::RoundedImage* fillImg = nullptr;
  eng::RoundedImage* knobImg = nullptr;
  eng::GameObject* knob = nullptr;
  eng::Text* label = nullptr;

  // Builds the row from the outside in, then wires it. The slider and its drag area point at each
  // other, so the area's target is set last, once both exist.
  explicit SliderRow(eng::Transform& parent) {
    auto* row = eng::CreateGameObject("Slider", &parent);
    auto* rt = row->AddComponent<eng::RectTransform>();
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetSizeDelta({200, 40});
    // This image keeps its raycast target while those of the fill, knob and label are switched
    // off, so the pointer hits the row itself and not a part drawn on top of it.
    row->AddComponent<eng::Image>();
    area = row->AddComponent<AreaT>();
    area->dragColor = kDrag;

    auto* trackGo = eng::CreateGameObject("Track", &row->transform());
    track = trackGo->AddComponent<eng::RectTransform>();
    track->SetAnchors({0, 0.5f}, {0, 0.5f});
    // With the pivot on the left edge, local x on the track runs from 0 to 200. It then equals the
    // distance given to AtTrack, so a test can use one number for both.
    track->SetPivot({0, 0.5f});
    track->SetSizeDelta({200, 10});

    auto* fillGo = eng::CreateGameObject("Fill", &trackGo->transform());
    fill = fillGo->AddComponent<eng::RectTransform>();
    // The anchors meet horizontally, so the fill's width is its size delta alone and does not
    // follow the track. It stretches only vertically. At value 0.75 of a 0 to 1 range the width
    // must read 150.
    fill->SetAnchors({0, 0}, {0, 1});
    fill->SetPivot({0, 0.5f});
    fill->SetSizeDelta({0, 0});
    fillImg = fillGo->AddComponent<eng::RoundedImage>();
    fillImg->color = kFill;
    fillImg->raycastTarget = false;

    knob = eng::CreateGameObject("Knob", &trackGo->transform());
    knob->AddComponent<eng::RectTransform>();
    knobImg = knob->AddComponent<eng::RoundedImage>();
    knobImg->color = kFill;
    knobImg->raycastTarget = false;

    auto* labelGo = eng::CreateGameObject("Label", &row->transform());
    labelGo->AddComponent<eng::RectTransform>();
    label = labelGo->AddComponent<eng::Text>();
    label->raycastTarget = false;

    slider = row->AddComponent<SliderT>();
    slider->target = area;
    slider->backgroundRect = track;
    slider->fillRect = fill;
    slider->fillImg = fillImg;
    slider->knobImg = knobImg;
    slider->knob = knob;
    slider->display = label;
    area->target = slider;
  }
  /// The screen point at a distance along the track.
  static glm::vec2 AtTrack(float x) { return {540 + x, 360}; }
};

class SliderTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    // Each test gets its own frame and builds its row under it. Only the tests that call Activate
    // send pointer and key input through it; the others call the slider or the drag area directly.
    frame = Frame("Frame");
  }
  vostamar::UIFrame* frame = nullptr;
};

TEST_F(SliderTest, PointerValuesLieOnAGridCountedFromZeroWithHalvesToEvenAndStayInRange) {
  SliderRow<VOUISlider, VOUISliderDragArea> row(frame->transform());
  struct Case {
    float min, max, step, x;  // x along the 200-unit track
    float expected;
  };
  // The position becomes a value first, then a whole number of steps from 0, and is clamped last.
  // For x = 125 on 0 to 8: 125 / 200 * 8 = 5, 5 / 2 = 2.5 steps, the half goes to the even 2, and
  // 2 * 2 = 4. Clamping last is why 11 can come out although it is not a multiple of 4.
  const Case cases[] = {
      {0, 8, 2, 125, 4},     // 2.5 steps: 2
      {0, 8, 2, 175, 8},     // 3.5 steps: 4
      {0, 8, 2, 100, 4},     // on the grid
      {1, 10, 4, 100, 4},    // 5.5 from 0 is 1.375 steps: 4, not 1 + 4
      {1, 10, 4, 0, 1},      // the grid's 0 lies below the range: clamped up to 1
      {0, 11, 4, 200, 11},   // 2.75 steps: 12 lies above the range: clamped down to 11
      {0, 10, 4, 200, 8},    // 2.5 steps: 8, below the maximum
      {0, 8, 2, -50, 0},     // left of the track
      {0, 8, 2, 500, 8},     // right of the track
      {0, 10, 0, 60, 3},     // no step: continuous
      {0, 10, -1, 60, 3},    // a negative step: continuous
  };
  for (const Case& c : cases) {
    row.slider->minValue = c.min;
    row.slider->maxValue = c.max;
    row.slider->increments = c.step;
    EXPECT_FLOAT_EQ(row.slider->ValueAtTrackX(c.x), c.expected)
        << c.min << ".." << c.max << " step " << c.step << " at " << c.x;
  }
  // The maximum is still 10 from the last case. Position 50 over a width of 0 has no fraction, so
  // the result must fall back to the minimum and not come from a division by zero.
  row.track->SetSizeDelta({0, 10});
  row.slider->minValue = 0;
  row.slider->increments = 2;
  EXPECT_FLOAT_EQ(row.slider->ValueAtTrackX(50), 0) << "a track without width gives the minimum";
}

TEST_F(SliderTest, SteppingClampsRedrawsAndAlwaysRaisesOnChange) {
  SliderRow<VOUISlider, VOUISliderDragArea> row(frame->transform());
  VOUISlider& s = *row.slider;
  s.minValue = 0;
  s.maxValue = 1;
  s.increments = 0.25f;
  s.displayFPPrecision = 2;
  s.SetValue(0.5f);
  int changes = 0, navigations = 0;
  // Connected after SetValue(0.5f), so both counters start with the first Navigate.
  auto c1 = s.onChange.Connect([&] { ++changes; });
  auto c2 = s.onNavigate.Connect([&] { ++navigations; });

  struct Case {
    NavigationDirection direction;
    float expected;
  };
  // The moves run in sequence from 0.5, each starting where the last one ended. The third Right is
  // already at the maximum: the value stays at 1, yet both events still fire.
  const Case cases[] = {{NavigationDirection::Right, 0.75f}, {NavigationDirection::Right, 1},
                        {NavigationDirection::Right, 1},     {NavigationDirection::Up, 1},
                        {NavigationDirection::Left, 0.75f},  {NavigationDirection::Down, 0.75f}};
  int n = 0;
  for (const Case& c : cases) {
    s.Navigate(c.direction);
    ++n;
    EXPECT_FLOAT_EQ(s.value, c.expected) << "step " << n;
    EXPECT_EQ(changes, n) << "a move up or down off the slider raises onChange too";
    EXPECT_EQ(navigations, n);
  }
  // The last value, 0.75, fills 0.75 * 200 = 150 units, which shows that stepping also redraws the
  // fill and the label.
  EXPECT_FLOAT_EQ(row.fill->width(), 150);
  EXPECT_EQ(row.label->text, "0.75");

  // From 0.75 three calls reach 0 and three more are clamped there. All six raise onChange.
  for (int i = 0; i < 6; ++i) s.Decrease();
  EXPECT_FLOAT_EQ(s.value, 0);
  EXPECT_FLOAT_EQ(row.fill->width(), 0);

  s.increments = 0;
  // The value stays put but onChange is still raised. This call is the seventh in the n + 7 below,
  // after the six decreases.
  s.Increase();
  EXPECT_FLOAT_EQ(s.value, 0) << "a slider without a step does not step";

  s.SetValue(7);
  EXPECT_FLOAT_EQ(s.value, 1);
  EXPECT_EQ(changes, n + 7) << "SetValue raises nothing";
}

TEST_F(SliderTest, LabelsShowTheValueOrTheRemappedNumberWithTheirDecimals) {
  SliderRow<VOUISlider, VOUISliderDragArea> row(frame->transform());
  VOUISlider& s = *row.slider;
  struct Case {
    bool remap;
    int decimals;
    float value;
    const char* expected;
  };
  // The remapped label shows 50 % plus the fraction of the range times 100, so 0.25 gives 50 + 25
  // = 75 %. Without remapping the value is printed as it is. The precision sets the decimals in
  // both forms.
  const Case cases[] = {
      {true, 1, 0, "50.0%"},   {true, 1, 1, "150.0%"}, {true, 1, 0.5f, "100.0%"},
      {true, 0, 0.25f, "75%"}, {false, 2, 0.35f, "0.35"}, {false, 0, 1, "1"},
      {false, 3, 0.125f, "0.125"},
  };
  for (const Case& c : cases) {
    s.customLabelRemapping = c.remap;
    s.displayFPPrecision = c.decimals;
    s.SetValue(c.value);
    EXPECT_EQ(row.label->text, c.expected);
  }
  s.customLabelRemapping = true;
  s.displayFPPrecision = 0;
  // The bounds go in before SetValue, because that call rebuilds the label. The range is 0 here,
  // so the fraction cannot be found by dividing by it.
  s.minValue = s.maxValue = 2;
  s.SetValue(2);
  EXPECT_EQ(row.label->text, "50%") << "equal bounds: the fraction is 0";
}

TEST_F(SliderTest, TheKnobShowsWhileTheWidgetIsSelected) {
  SliderRow<VOUISlider, VOUISliderDragArea> row(frame->transform());
  row.area->SetState(SelectionState::Selected);  // before the slider started listening
  Step();
  EXPECT_TRUE(row.knob->activeSelf()) << "the slider shows the state it found at its start";
  row.area->SetState(SelectionState::Default);
  // Switched on by hand while the state is Default, so that the check below can pass only if
  // enabling the slider sets the knob again from the widget's state.
  row.knob->SetActive(true);
  row.slider->gameObject().SetActive(false);
  row.slider->gameObject().SetActive(true);
  EXPECT_FALSE(row.knob->activeSelf()) << "enabling the slider hides the knob of a widget at rest";
  // The last two rows go from focussed and selected to selected alone: losing the focus must not
  // hide the knob while the selection lasts.
  const std::pair<SelectionState, bool> cases[] = {{SelectionState::Selected, true},
                                                   {SelectionState::Default, false},
                                                   {SelectionState::FocussedAndSelected, true},
                                                   {SelectionState::Selected, true}};
  for (auto [state, shown] : cases) {
    row.area->SetState(state);
    EXPECT_EQ(row.knob->activeSelf(), shown);
  }
}

TEST_F(SliderTest, ADragAreaHidesTheKnobAMomentAfterAReleaseOutsideIt) {
  SliderRow<VOUISlider, VOUISliderDragArea> row(frame->transform());
  VOUISliderDragArea& area = *row.area;
  // No Step runs in this test. Time passes for the delayed hide only through the TickDelayedHide
  // calls, which makes the 0.35 s limit exact to check.
  area.OnFocus();
  EXPECT_TRUE(row.knob->activeSelf());
  area.OnDragStart();
  EXPECT_EQ(row.fillImg->color, kDrag);
  EXPECT_EQ(row.knobImg->color, kDrag);

  area.OnClear();  // the pointer left during the drag
  area.TickDelayedHide(1);
  EXPECT_TRUE(row.knob->activeSelf()) << "no hide while the drag runs";
  area.OnDragEnd();
  EXPECT_EQ(row.fillImg->color, kFill);
  EXPECT_EQ(row.knobImg->color, kFill);
  // The countdown starts at the release; the full second ticked during the drag does not count.
  // After 0.3 s the knob still shows, and the next 0.1 s brings the total to 0.4 s, past the
  // limit.
  area.TickDelayedHide(0.3f);
  EXPECT_TRUE(row.knob->activeSelf());
  area.TickDelayedHide(0.1f);
  EXPECT_FALSE(row.knob->activeSelf()) << "hidden 0.35 s after the release";

  area.OnFocus();
  area.OnClear();
  EXPECT_FALSE(row.knob->activeSelf()) << "without a drag the knob hides at once";
  area.OnDragStart();
  area.OnClear();
  area.OnFocus();  // back before the hide: it is cancelled
  area.OnDragEnd();
  area.TickDelayedHide(1);
  EXPECT_TRUE(row.knob->activeSelf());
}

TEST_F(SliderTest, TheFrameDrivesASliderByPointerPressDragAndKeys) {
  SliderRow<VOUISlider, VOUISliderDragArea> row(frame->transform());
  VOUISlider& s = *row.slider;
  s.maxValue = 10;
  s.increments = 1;
  s.SetValue(0);
  int changes = 0;
  auto c = s.onChange.Connect([&] { ++changes; });
  frame->firstSelected = row.area;
  // Parks the pointer away from the row, which covers x 540 to 740 and y 340 to 380, so that
  // activating the frame does not already hover the slider.
  Point({5, 5});
  Step();
  frame->Activate(nullptr);
  Step();

  // 61 / 200 * 10 = 3.05, which snaps to 3. An off-grid point shows that the press goes through
  // the same rounding as ValueAtTrackX.
  Point(row.AtTrack(61));  // 3.05 steps
  Step();
  Press();
  Step();
  EXPECT_FLOAT_EQ(s.value, 3) << "a press puts the value under the pointer at once";
  EXPECT_EQ(row.fillImg->color, kDrag);
  Point(row.AtTrack(149));
  Step();
  EXPECT_FLOAT_EQ(s.value, 7);
  EXPECT_FLOAT_EQ(row.fill->width(), 140);
  // The pointer is now 200 units beyond the track's right end. The drag goes on without the widget
  // under it, and the value is held at the maximum.
  Point(row.AtTrack(400));  // past the end, off the widget
  Step();
  EXPECT_FLOAT_EQ(s.value, 10);
  Release();
  Step();
  EXPECT_EQ(row.fillImg->color, kFill);
  EXPECT_GE(changes, 3);

  changes = 0;
  // The action is held for one frame and released in the next, and must count as a single step
  // from 10 to 9. The slider still receives keys although the drag ended off the widget.
  scripted().HoldAction("Menu Left");
  Step();
  scripted().ReleaseAction("Menu Left");
  Step();
  EXPECT_FLOAT_EQ(s.value, 9);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(row.label->text, "9.0");
}

TEST_F(SliderTest, ARelativeSliderMovesByThePointersTravelSinceTheDragBegan) {
  SliderRow<VOUISliderRelative, VOUISliderRelativeDragArea> row(frame->transform());
  VOUISliderRelative& s = *row.slider;
  s.minValue = 0;
  s.maxValue = 20;
  s.increments = 1;
  // The second argument decides whether onChange is raised: false here is silent, true below
  // raises it once.
  s.SetValue(5, false);
  int changes = 0;
  auto c = s.onChange.Connect([&] { ++changes; });
  s.SetValue(10, true);
  EXPECT_EQ(changes, 1);
  frame->firstSelected = row.area;
  Point({5, 5});
  Step();
  frame->Activate(nullptr);
  Step();

  Point(row.AtTrack(40));
  Step();
  Press();
  Step();
  EXPECT_TRUE(s.isDragging);
  EXPECT_FLOAT_EQ(s.dragStartLocalX, 40);
  Point(row.AtTrack(90));  // 50 units to the right
  Step();
  // The travel is added to the press position, not to the value held before the press: 40 + 50 =
  // 90 gives 9, whereas 10 plus 50 units' worth would be 15.
  EXPECT_FLOAT_EQ(s.value, 9) << "(40 + 50) / 200 of 20";
  // The travel is now -340, so 40 - 340 = -300 lies left of the track and the value is clamped to
  // 0.
  Point(row.AtTrack(-300));
  Step();
  EXPECT_FLOAT_EQ(s.value, 0);
  Release();
  Step();
  EXPECT_FALSE(s.isDragging);
  EXPECT_TRUE(row.area->delayedDisable) << "a release schedules the knob's hide";
  // Taken after the release has been processed, so the check below covers only the later move. At
  // 150 a running drag would have given 15.
  const int afterRelease = changes;
  Point(row.AtTrack(150));
  Step();
  EXPECT_EQ(changes, afterRelease);
  EXPECT_FLOAT_EQ(s.value, 0);
}

}  // namespace
