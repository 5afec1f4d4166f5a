/*
 * Checks a ScrollRect by where its content ends up after position changes, drags, free motion and
 * wheel input. The fixture puts a 100 tall view over a 500 tall list, so 400 units are hidden, and
 * the expected offsets come from that length. The simpler tests call the drag handlers directly
 * with hand-made events. The motion tests step the harness frame by frame, and the last two feed a
 * scripted input source to an EventSystem, so that hit testing and event routing take part as
 * well.
 */
#include "engine/ui/scroll_rect.h"

#include <cmath>

#include "ui_fixture.h"

namespace {

using testing_ui::UiTest;

class ScrollTest : public UiTest {
 protected:
  // A 200 x 100 viewport over a 200 x 500 list, scrolling vertically, content top at the view's.
  void SetUp() override {
    UiTest::SetUp();
    auto* canvas = MakeCanvas();
    auto* view = Graphic(*canvas, "View", {0, 0}, {200, 100});
    view->gameObject().AddComponent<eng::RectMask>();
    scroll = view->gameObject().AddComponent<eng::ScrollRect>();
    // Held by its top centre, the content reads its scroll distance straight from
    // anchoredPosition().y: 0 with the top shown, 400 with the bottom shown.
    content = Rect(*view, "Content", {0, 0}, {200, 500}, {0.5f, 1}, {0.5f, 1});
    scroll->content = content;
    scroll->horizontal = false;
    eng::Canvas::ForceUpdateCanvases();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) harness.Step();
  }
  eng::PointerEventData Pointer(glm::vec2 at) {
    eng::PointerEventData e;
    e.position = at;
    return e;
  }
  // Opens a drag and moves the pointer in one jump, with the handlers in the order a real gesture
  // has. The drag stays open on return, so a test can look at the content while it is still held,
  // and must call EndDrag to let go.
  void Drag(glm::vec2 from, glm::vec2 to) {
    auto e = Pointer(from);
    scroll->OnInitializePotentialDrag(e);
    scroll->OnBeginDrag(e);
    e.position = to;
    scroll->OnDrag(e);
  }
  // The release position does not move the content: after a drag to 400 and this call, the clamped
  // test carries on from 400.
  void EndDrag() {
    auto e = Pointer({0, 0});
    scroll->OnEndDrag(e);
  }

  eng::ScrollRect* scroll = nullptr;
  eng::RectTransform* content = nullptr;
};

TEST_F(ScrollTest, NormalisedPositionMapsTheHiddenLength) {
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);  // top shown
  scroll->SetVerticalNormalizedPosition(0);
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 400);  // 500 - 100 hidden
  // 1 is the top and 0 the bottom, so the offset is (1 - 0.25) * 400 = 300.
  scroll->SetVerticalNormalizedPosition(0.25f);
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 300);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.25f, 1e-5);
  // Horizontal is off: the x of the content never moves.
  scroll->SetNormalizedPosition({0.3f, 0.5f});
  EXPECT_FLOAT_EQ(content->anchoredPosition().x, 0);
  // Content shorter than the view has nothing hidden.
  content->SetSizeDelta({200, 50});
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0);
}

TEST_F(ScrollTest, ClampedDragStopsAtTheEdges) {
  scroll->movementType = eng::ScrollRect::MovementType::Clamped;
  Drag({640, 360}, {640, 360 + 1000});  // far past the bottom of the list
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 400);
  EndDrag();
  // This drag starts from the 400 the last one reached. One pixel of pointer travel is one canvas
  // unit here, so 80 down leaves 320.
  Drag({640, 360}, {640, 360 - 80});  // down: past the top
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 400 - 80);
  Drag({640, 360}, {640, 360 - 1000});
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0);
}

TEST_F(ScrollTest, ElasticOverscrollIsDampedAndSpringsBack) {
  scroll->movementType = eng::ScrollRect::MovementType::Elastic;
  // The content is still at the top, so the full movement would put it at -100.
  Drag({640, 360}, {640, 360 - 100});  // 100 past the top
  float over = content->anchoredPosition().y;
  EXPECT_LT(over, 0);
  EXPECT_GT(over, -100);  // rubber band: less than the pointer moved
  EndDrag();
  int changes = 0;
  auto conn = scroll->onValueChanged.Connect([&](glm::vec2) { ++changes; });
  // The spring works frame by frame after the release, and its moves have to reach the listeners
  // as a user's scrolling would.
  Frames(60);
  EXPECT_NEAR(content->anchoredPosition().y, 0, 0.5f);
  EXPECT_GT(changes, 0);
}

TEST_F(ScrollTest, InertiaCarriesAndDecelerates) {
  // Without edges nothing clamps the content or pulls it back, so the distance measured is that of
  // inertia alone.
  scroll->movementType = eng::ScrollRect::MovementType::Unrestricted;
  scroll->SetVelocity({0, 600});
  Frames(1);
  float first = content->anchoredPosition().y;
  EXPECT_GT(first, 5);
  Frames(240);
  float settled = content->anchoredPosition().y;
  // Decay by a factor approaches zero without landing on it, so an exact zero means that a very
  // small speed is cut off.
  EXPECT_EQ(scroll->velocity(), glm::vec2(0));
  // Travel is bounded by v / ln(1 / rate): about 300 units at 0.135 per second.
  EXPECT_GT(settled, 250);
  EXPECT_LT(settled, 320);
}

TEST_F(ScrollTest, WheelScrollsTheListUnderThePointer) {
  scroll->movementType = eng::ScrollRect::MovementType::Clamped;
  auto* go = eng::CreateGameObject("EventSystem");
  auto* system = go->AddComponent<eng::EventSystem>();
  struct Wheel : eng::UiInputSource {
    glm::vec2 wheel{0};
    glm::vec2 pointerPosition() const override { return {640, 360}; }
    bool pointerButtonDown(int) const override { return false; }
    bool pointerButtonUp(int) const override { return false; }
    bool pointerButtonHeld(int) const override { return false; }
    glm::vec2 scrollDelta() const override { return wheel; }
  } input;
  // The system is given the address, so a change to the input is seen at the next step. The
  // buttons stay up, which leaves the wheel as the only input.
  system->SetInputSource(&input);
  input.wheel = {0, -2};  // towards the user: further down the list
  harness.Step();
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 2 * scroll->scrollSensitivity);
  // Starting at 2 * sensitivity, ten notches up would lead to -8 * sensitivity.
  input.wheel = {0, 10};  // far up: clamped at the top
  harness.Step();
  EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0);
}

// A button in the list takes the press; dragging hands the pointer to the scroll view.
TEST_F(ScrollTest, DraggingFromAButtonScrollsInsteadOfClicking) {
  // Takes presses and clicks but implements no drag handler, so a drag that begins on it has to be
  // passed up to the scroll view.
  struct Button : eng::Behaviour, eng::IPointerDownHandler, eng::IPointerClickHandler,
                  eng::IPointerUpHandler {
    int downs = 0, ups = 0, clicks = 0;
    void OnPointerDown(eng::PointerEventData&) override { ++downs; }
    void OnPointerUp(eng::PointerEventData&) override { ++ups; }
    void OnPointerClick(eng::PointerEventData&) override { ++clicks; }
  };
  auto* row = Rect(*content, "Row", {0, -50}, {200, 100}, {0.5f, 1});  // the first row
  row->gameObject().AddComponent<eng::Image>();
  auto* button = row->gameObject().AddComponent<Button>();
  struct Pointer : eng::UiInputSource {
    glm::vec2 pos{640, 360};
    // Down and up stand for the frame in which the button changes, held for the time between. The
    // test has to clear down itself, or each step would look like a new press.
    bool down = false, up = false, held = false;
    glm::vec2 pointerPosition() const override { return pos; }
    bool pointerButtonDown(int b) const override { return b == 0 && down; }
    bool pointerButtonUp(int b) const override { return b == 0 && up; }
    bool pointerButtonHeld(int b) const override { return b == 0 && held; }
    glm::vec2 scrollDelta() const override { return {0, 0}; }
  } input;
  auto* system = eng::CreateGameObject("EventSystem")->AddComponent<eng::EventSystem>();
  system->SetInputSource(&input);
  eng::Canvas::ForceUpdateCanvases();
  input.down = input.held = true;
  harness.Step();
  input.down = false;
  // Four steps of 20 take the pointer 80 up in all. The check below asks for more than 50, which
  // leaves room for travel used up before the drag begins.
  for (int i = 1; i <= 4; ++i) {
    input.pos.y = 360 + 20.0f * static_cast<float>(i);  // drag the list up
    eng::Canvas::ForceUpdateCanvases();
    harness.Step();
  }
  input.held = false;
  input.up = true;
  harness.Step();
  EXPECT_EQ(button->downs, 1);
  // The button is told of the release exactly once in the gesture, even though the drag went to
  // the scroll view and cost it the click.
  EXPECT_EQ(button->ups, 1);
  EXPECT_EQ(button->clicks, 0);
  EXPECT_GT(content->anchoredPosition().y, 50);
  EXPECT_FALSE(scroll->dragging());
}

}  // namespace
