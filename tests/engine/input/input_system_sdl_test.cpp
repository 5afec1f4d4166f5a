// The SDL side: SDL events pushed through the platform module reach the devices and actions.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/input/input_system.h"
#include "engine/platform/platform_module.h"
#include "engine/platform/screen.h"
#include "engine/platform/window.h"

namespace eng::test {
namespace {

// Runs a real hidden window with the platform and input modules on a harness. Events are pushed
// onto SDL's queue and reach the devices at the next Step, so each check needs a Step after its
// push.
class SdlInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowSettings ws;
    ws.width = 200;
    ws.height = 100;
    ws.hidden = true;
    ws.vSync = false;
    ws.allowOffscreen = true;
    std::string error;
    window = Window::Create(ws, &error);
    // Machines without a display skip the test. TearDown still runs then, with a null harness and
    // window, which reset accepts.
    if (!window) GTEST_SKIP() << "No window available: " << error;
    harness = std::make_unique<EngineHarness>();
    Engine& e = harness->engine();
    // The platform module comes first because the input system is attached to it below.
    auto* platform = e.AddModule(std::make_unique<PlatformModule>(*window, e.application()));
    input = &InputSystem::Install(e, std::string(VOSTAMAR_SOURCE_DIR) + "/content/input");
    input->AttachPlatform(*platform);
    harness->Step();  // devices already there arrive
  }
  void TearDown() override {
    // The harness goes before the window, since its platform module was built on a reference to
    // that window.
    harness.reset();
    window.reset();
    Screen::Reset();
  }
  // Only the scancode is filled in, so keys have to be recognised by position and not by the
  // symbol of the keyboard layout.
  static void Key(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    SDL_PushEvent(&e);
  }
  static void Motion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    SDL_PushEvent(&e);
  }

  // Declared before the harness so that, with members destroyed in reverse order, the window also
  // outlives it without TearDown.
  std::unique_ptr<Window> window;
  std::unique_ptr<EngineHarness> harness;
  InputSystem* input = nullptr;
};

TEST_F(SdlInputTest, KeysAndTheMouseDriveActions) {
  Key(SDL_SCANCODE_SPACE, true);
  Key(SDL_SCANCODE_A, true);
  harness->Step();
  Player& p = Input::player();
  EXPECT_TRUE(p.GetButtonDown("Interact"));
  EXPECT_EQ(p.GetAxis("Move Horizontal"), -1);
  Key(SDL_SCANCODE_SPACE, false);
  harness->Step();
  EXPECT_TRUE(p.GetButtonUp("Interact"));

  // Window pixels (top-down) become screen pixels with y up.
  const glm::ivec2 win = window->size(), drawable = window->drawableSize();
  Motion(10, 20);
  harness->Step();
  // The drawable may have more pixels than the window on high-density displays, so event positions
  // are scaled by the ratio of the two sizes.
  EXPECT_FLOAT_EQ(Input::mousePosition().x, 10.0f * drawable.x / win.x);
  EXPECT_FLOAT_EQ(Input::mousePosition().y, Screen::height() - 20.0f * drawable.y / win.y);
  SDL_Event b{};
  b.type = SDL_MOUSEBUTTONDOWN;
  b.button.button = SDL_BUTTON_RIGHT;
  b.button.x = 10;
  b.button.y = 20;
  SDL_PushEvent(&b);
  SDL_Event w{};
  w.type = SDL_MOUSEWHEEL;
  w.wheel.y = 1;
  // Both the whole and the precise wheel amounts are set, as in a real SDL event, so the result
  // does not depend on which is read.
  w.wheel.preciseY = 1;
  SDL_PushEvent(&w);
  harness->Step();
  // SDL numbers the right button 3, while the engine's index for it is 1.
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  EXPECT_EQ(Input::mouseScrollDelta().y, 1);
  EXPECT_TRUE(p.GetButtonDown("Zoom"));

  // Mouse events that SDL makes up from touches are not the mouse.
  Motion(150, 90, SDL_TOUCH_MOUSEID);
  harness->Step();
  // The pointer stays at the 10 from the earlier motion; the synthetic event at 150 was dropped.
  EXPECT_FLOAT_EQ(Input::mousePosition().x, 10.0f * drawable.x / win.x);

  // Losing the focus lets go of held keys.
  SDL_Event f{};
  f.type = SDL_WINDOWEVENT;
  f.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&f);
  harness->Step();
  // No key-up was sent for A, so without the release on focus loss the axis would stay at -1.
  EXPECT_EQ(p.GetAxis("Move Horizontal"), 0);
}

TEST_F(SdlInputTest, TouchesArriveInScreenPixels) {
  // Finger positions run from 0 to 1 with y downwards. A y of 0.25 from the top is therefore 0.75
  // of the height from the bottom.
  SDL_Event t{};
  t.type = SDL_FINGERDOWN;
  t.tfinger.fingerId = 12345;
  t.tfinger.x = 0.25f;
  t.tfinger.y = 0.25f;
  SDL_PushEvent(&t);
  harness->Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_FLOAT_EQ(Input::GetTouch(0).position.x, 0.25f * Screen::width());
  EXPECT_FLOAT_EQ(Input::GetTouch(0).position.y, 0.75f * Screen::height());
  t.type = SDL_FINGERUP;
  SDL_PushEvent(&t);
  harness->Step();
  // The ended touch stays readable for one frame, so game code can react to it, and is gone after
  // the next Step.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  harness->Step();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(SdlInputTest, AVirtualPadConnectsDrivesActionsAndLeaves) {
  // The hidden test window never has the focus; SDL drops pad input of unfocused windows.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.vendor_id = 0x045e;  // an Xbox 360 pad
  desc.product_id = 0x028e;
  desc.name = "Virtual Pad";
  int index = SDL_JoystickAttachVirtualEx(&desc);
  // A negative index means that SDL could not create the device, for instance when built without
  // virtual joysticks; the test is then skipped.
  if (index < 0) GTEST_SKIP() << "No virtual joystick: " << SDL_GetError();
  // The virtual values are set through an open handle, which the test holds beside the one the
  // engine uses.
  SDL_Joystick* js = SDL_JoystickOpen(index);
  ASSERT_NE(js, nullptr);
  harness->Step();
  ASSERT_EQ(Input::player().joystickCount(), 1);
  Joystick* pad = Input::player().joysticks()[0];
  EXPECT_EQ(pad->name(), "Virtual Pad");
  // The identifier is the SDL GUID written with dashes: 32 hex digits and 4 dashes.
  EXPECT_EQ(pad->hardwareIdentifier().size(), 36u);
  EXPECT_TRUE(pad->standardLayout());

  SDL_JoystickSetVirtualButton(js, SDL_CONTROLLER_BUTTON_A, 1);
  SDL_JoystickSetVirtualAxis(js, SDL_CONTROLLER_AXIS_LEFTY, -32768);  // stick pushed up
  harness->Step();
  harness->Step();  // virtual values reach the event queue on SDL's next update
  EXPECT_TRUE(Input::player().GetButton("Interact"));
  // SDL reports a raised stick as negative, and the engine turns that into +1 for up.
  EXPECT_EQ(Input::player().GetAxis("Move Vertical"), 1);
  EXPECT_EQ(Input::player().GetLastActiveController(), pad);

  // The id is copied now because the Joystick object goes away with the device, after which `pad`
  // must not be read.
  int id = pad->id();
  // The handle is closed before the device is detached, and the Step after that delivers the
  // removal.
  SDL_JoystickClose(js);
  SDL_JoystickDetachVirtual(index);
  harness->Step();
  EXPECT_EQ(input->FindJoystick(id), nullptr);
  EXPECT_FALSE(Input::player().GetButton("Interact"));
}

}  // namespace
}  // namespace eng::test
