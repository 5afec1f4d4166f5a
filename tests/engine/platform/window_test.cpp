// The window back end: opening, the display, and window events into the application.
#include "engine/platform/window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "engine/core/engine.h"
#include "engine/platform/platform_module.h"
#include "engine/platform/screen.h"
#include "engine/platform/sdl_event_hook.h"

namespace {

// Drives a real hidden window and the engine's platform module through SDL's event queue: a test
// pushes an event, steps the harness, and reads what reached Screen or the application. Fixture
// tests are skipped when no GL context can be made. The harness is torn down before the window
// because the platform module was built on that window, and Screen is static state, so it is reset
// for whichever test runs next. The last two tests do without the fixture.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::WindowSettings ws;
    ws.width = 200;
    ws.height = 100;
    ws.hidden = true;
    ws.vSync = false;
    ws.allowOffscreen = true;
    std::string error;
    window = eng::Window::Create(ws, &error);
    if (!window) GTEST_SKIP() << "No OpenGL 3.3 context available: " << error;
  }
  void TearDown() override {
    harness.reset();
    window.reset();
    eng::Screen::Reset();
  }
  // The engine owns the module; the returned pointer is valid only until the harness is reset.
  eng::PlatformModule* AddPlatform() {
    harness = std::make_unique<eng::EngineHarness>();
    auto& e = harness->engine();
    return e.AddModule(std::make_unique<eng::PlatformModule>(*window, e.application()));
  }
  // SDL copies the event into its queue, so the local may go out of scope. Nothing reacts until
  // the next harness step reads the queue.
  static void Push(Uint32 type, Uint8 windowEvent = 0) {
    SDL_Event ev{};
    ev.type = type;
    ev.window.event = windowEvent;
    SDL_PushEvent(&ev);
  }
  std::unique_ptr<eng::Window> window;
  std::unique_ptr<eng::EngineHarness> harness;
};

TEST_F(WindowTest, OpensWithAGl33Context) {
  EXPECT_EQ(window->size(), glm::ivec2(200, 100));
  EXPECT_FALSE(window->glVersion().empty());
  eng::DisplayInfo d = window->display();
  EXPECT_GT(d.width, 0);
  EXPECT_GT(d.dpi, 0);
}

TEST_F(WindowTest, PlatformKeepsTheScreenSizeAndRaisesResize) {
  AddPlatform();
  EXPECT_EQ(eng::Screen::width(), window->drawableSize().x);
  int seenW = 0, seenH = 0;
  auto c = eng::Screen::resized().Connect([&](int w, int h) {
    seenW = w;
    seenH = h;
  });
  window->SetResolution(320, 240);
  Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_SIZE_CHANGED);
  harness->Step();
  // Compared with the drawable size and not with 320 by 240, since pixels and window units can
  // differ on a high-density display.
  EXPECT_EQ(glm::ivec2(eng::Screen::width(), eng::Screen::height()), window->drawableSize());
  EXPECT_EQ(seenW, window->drawableSize().x);
  EXPECT_EQ(seenH, window->drawableSize().y);
}

class FocusProbe : public eng::Behaviour {
 public:
  std::vector<bool> seen;
  void OnApplicationFocus(bool f) override { seen.push_back(f); }
};

TEST_F(WindowTest, FocusAndQuitEventsReachTheApplication) {
  auto* platform = AddPlatform();
  auto* probe = harness->scene().CreateGameObject("Probe")->AddComponent<FocusProbe>();
  int hooked = 0;
  // Adds 1 for a quit event and 0 for others, so the focus events pushed in this test do not
  // disturb the count.
  platform->hooks().listeners.push_back([&](const SDL_Event& e) { hooked += e.type == SDL_QUIT; });
  Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST);
  harness->Step();
  EXPECT_FALSE(harness->engine().application().isFocused());
  // Both events are queued before one step, so a single frame has to handle the two of them.
  Push(SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_GAINED);
  Push(SDL_QUIT);
  harness->Step();
  EXPECT_TRUE(harness->engine().application().isFocused());
  // One call per change, in order, and none for the focus the application started with.
  EXPECT_EQ(probe->seen, (std::vector<bool>{false, true}));
  EXPECT_TRUE(harness->engine().application().quitRequested());
  EXPECT_EQ(hooked, 1);
}

TEST_F(WindowTest, FrameRateCapHoldsFramesApart) {
  AddPlatform();
  harness->engine().application().targetFrameRate = 20;
  harness->Step();  // starts the schedule
  auto start = std::chrono::steady_clock::now();
  harness->Step(3);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Three frames at 20 per second end at least 0.15 s after the first one was presented; the
  // clock above starts a little later than that, by as much as a busy machine delays this
  // thread, so the bound leaves one frame of slack. Without the cap the steps take microseconds.
  EXPECT_GE(seconds, 0.10);
}

TEST(WindowNoDisplay, RefusesWithoutADisplayUnlessOffscreenIsAllowed) {
  if (eng::Window::DisplayAvailable()) GTEST_SKIP() << "A display is present";
  std::string error;
  eng::WindowSettings ws;
  ws.hidden = true;
  EXPECT_EQ(eng::Window::Create(ws, &error), nullptr);
  EXPECT_NE(error.find("no display"), std::string::npos) << error;
}

TEST(ScreenState, HeadlessDefaultsAndResizeEvent) {
  eng::Screen::Reset();
  EXPECT_EQ(eng::Screen::width(), eng::Screen::kDefaultWidth);
  EXPECT_EQ(eng::Screen::height(), eng::Screen::kDefaultHeight);
  int calls = 0;
  auto c = eng::Screen::resized().Connect([&](int, int) { ++calls; });
  eng::Screen::SetSize(800, 600);
  eng::Screen::SetSize(800, 600);  // unchanged: no event
  eng::Screen::SetSize(0, 600);    // refused
  EXPECT_EQ(calls, 1);
  // The refused 0 by 600 must leave the earlier size in place as well as raise no event.
  EXPECT_EQ(eng::Screen::width(), 800);
  eng::Screen::SetDpi(-3);
  EXPECT_EQ(eng::Screen::dpi(), eng::Screen::kDefaultDpi);
  eng::Screen::Reset();
}

}  // namespace
