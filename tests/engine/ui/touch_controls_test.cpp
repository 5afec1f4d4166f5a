// On-screen touch controls feeding the touch controller: the stick's value from the finger's
// offset, held within the circle; buttons held while their finger stays; a hidden control lets go.
#include "engine/ui/touch_controls.h"

#include "engine/input/controller.h"
#include "engine/input/input_system.h"
#include "engine/input/player.h"
#include "engine/input/scripted_input.h"
#include "ui_fixture.h"

namespace {

using testing_ui::UiTest;

class TouchControlsTest : public UiTest {
 public:
  void SetUp() override {
    UiTest::SetUp();
    input = &eng::InputSystem::Install(harness.engine(),
                                       std::string(VOSTAMAR_SOURCE_DIR) + "/content/input");
    canvas = MakeCanvas();
  }
  float Axis(const char* element) {
    const eng::ControllerElement* e = input->custom().FindElement(element);
    return e ? input->custom().GetAxis(e->id) : -99;
  }
  bool Button(const char* element) {
    const eng::ControllerElement* e = input->custom().FindElement(element);
    return e && input->custom().GetButton(e->id);
  }
  eng::InputSystem* input = nullptr;
  eng::Canvas* canvas = nullptr;
};

TEST_F(TouchControlsTest, TheStickFollowsItsFingerWithinTheCircle) {
  auto* area = Rect(*canvas, "Stick", {-400, -200}, {200, 200});
  auto* stick = area->gameObject().AddComponent<eng::TouchStick>();
  stick->radius = 100;
  auto* knob = Rect(*area, "Knob", {0, 0}, {60, 60});
  stick->knob = knob;
  eng::Canvas::ForceUpdateCanvases();
  const glm::vec2 centre = Centre(*area);
  auto& s = input->scripted();
  s.BeginTouch(3, centre + glm::vec2(50, 0));
  harness.Step();
  EXPECT_TRUE(stick->held());
  harness.Step();  // the controller is sampled at the start of the next frame
  EXPECT_NEAR(Axis("Stick Horizontal"), 0.5f, 1e-4);
  EXPECT_NEAR(Axis("Stick Vertical"), 0.0f, 1e-4);
  EXPECT_NEAR(knob->anchoredPosition().x, 50, 1e-3);
  // Far outside the area the finger still steers, at full deflection.
  s.MoveTouch(3, centre + glm::vec2(0, 400));
  harness.Step(2);
  EXPECT_NEAR(Axis("Stick Vertical"), 1.0f, 1e-4);
  EXPECT_NEAR(Axis("Stick Horizontal"), 0.0f, 1e-4);
  s.EndTouch(3);
  harness.Step();
  harness.Step();
  EXPECT_FALSE(stick->held());
  EXPECT_EQ(Axis("Stick Vertical"), 0.0f);
  // A finger that starts elsewhere is not the stick's.
  s.BeginTouch(4, centre + glm::vec2(300, 0));
  harness.Step();
  EXPECT_FALSE(stick->held());
}

TEST_F(TouchControlsTest, AButtonIsHeldByItsFingerAndLetsGoWhenHidden) {
  auto* rect = Rect(*canvas, "Interact", {400, -200}, {120, 120});
  auto* button = rect->gameObject().AddComponent<eng::TouchButton>();
  button->element = "Interact Button";
  eng::Canvas::ForceUpdateCanvases();
  auto& s = input->scripted();
  s.BeginTouch(1, Centre(*rect));
  harness.Step(2);
  EXPECT_TRUE(Button("Interact Button"));
  EXPECT_TRUE(eng::Input::player().GetButton("Interact"));
  s.EndTouch(1);
  harness.Step();
  harness.Step();
  EXPECT_FALSE(Button("Interact Button"));
  s.BeginTouch(2, Centre(*rect));
  harness.Step(2);
  EXPECT_TRUE(Button("Interact Button"));
  rect->gameObject().SetActive(false);  // hidden while pressed
  harness.Step();
  EXPECT_FALSE(Button("Interact Button"));
}

}  // namespace
