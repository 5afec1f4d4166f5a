/*
 * Opens an SDL window with an OpenGL context and wraps the calls made on it. Create starts the
 * video system, checks the driver, then makes the window and the context; a step that fails undoes
 * the ones before it and reports why. On success the Window owns the handles and its destructor
 * releases them. Driver calls known to keep memory run inside a SystemAllocationScope.
 */
#include "engine/platform/window.h"

#include <algorithm>

#include <epoxy/gl.h>

#include <cstdlib>
#include <cstring>
#include <optional>

#include "engine/core/log.h"
#include "engine/platform/window_impl.h"

#include "engine/platform/system_allocation_scope.h"

namespace eng {
namespace {

bool HasEnv(const char* name) {
  const char* v = std::getenv(name);
  // A variable that is set but empty counts as unset.
  return v && *v;
}

std::string GlString(GLenum which) {
  // glGetString gives null when no context is current, which becomes an empty string here.
  const GLubyte* s = glGetString(which);
  return s ? reinterpret_cast<const char*>(s) : "";
}

}  // namespace

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

Window::~Window() {
  // Declared first, so the scope covers the whole teardown. The order is the reverse of creation:
  // context, window, then video system.
  SystemAllocationScope system;
  if (impl_->context) SDL_GL_DeleteContext(impl_->context);
  if (impl_->window) SDL_DestroyWindow(impl_->window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::DisplayAvailable() { return HasEnv("DISPLAY") || HasEnv("WAYLAND_DISPLAY"); }

std::unique_ptr<Window> Window::Create(const WindowSettings& settings, std::string* error) {
  auto fail = [&](const std::string& what) -> std::unique_ptr<Window> {
    if (error) *error = what;
    return nullptr;
  };
  if (!DisplayAvailable() && !settings.allowOffscreen)
    return fail("no display (neither DISPLAY nor WAYLAND_DISPLAY is set)");

  // A shown window lets SDL turn Ctrl+C into a quit event, so the game closes through its normal
  // quit path; hidden windows (tests, off-screen pictures) keep the default signals so they stay
  // interruptible.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, settings.hidden ? "1" : "0");
  auto impl = std::make_unique<Impl>();
  // Held in an optional so that it can end before the function does: reset() closes it once the
  // driver work is done, and an early return closes it through the destructor.
  std::optional<SystemAllocationScope> system(std::in_place);
  // SDL reads the signal hint while it starts, so the hint has to be set before this call. A
  // failed start leaves nothing to shut down.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    return fail(std::string("cannot start the video system: ") + SDL_GetError());

  const char* driver = SDL_GetCurrentVideoDriver();
  // SDL may settle on this driver by itself, so the name is checked after the start and accepted
  // only if the caller allowed it.
  impl->offscreen = driver && std::strcmp(driver, "offscreen") == 0;
  if (impl->offscreen && !settings.allowOffscreen) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail("only the off-screen video driver is available");
  }
  if (driver && std::strcmp(driver, "dummy") == 0) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail("the dummy video driver has no GL");
  }

  // SDL uses these attributes when it creates the window and the context, so they must be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (settings.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (settings.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  // Each side falls back by itself: 0x600 opens as 1280x600.
  int w = settings.width > 0 ? settings.width : 1280;
  int h = settings.height > 0 ? settings.height : 720;
  impl->window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!impl->window) {
    // The text is copied before the cleanup, whose own SDL calls could replace the error.
    std::string why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail("cannot open a window: " + why);
  }
  impl->context = SDL_GL_CreateContext(impl->window);
  if (!impl->context) {
    std::string why = SDL_GetError();
    SDL_DestroyWindow(impl->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail("cannot create an OpenGL 3.3 core context: " + why);
  }
  SDL_GL_MakeCurrent(impl->window, impl->context);
  // Epoxy reports 10 * major + minor, so 33 means 3.3. It asks the current context, hence the
  // MakeCurrent above.
  if (epoxy_gl_version() < 33) {
    SDL_GL_DeleteContext(impl->context);
    SDL_DestroyWindow(impl->window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return fail("the GL context is older than 3.3");
  }
  system.reset();
  // The constructor is private, so make_unique cannot reach it. From here on the destructor does
  // the cleanup, and Create no longer undoes steps by hand.
  std::unique_ptr<Window> win(new Window(std::move(impl)));
  win->SetVSync(settings.vSync);
  Log::Info("Window " + std::to_string(w) + "x" + std::to_string(h) + " on " + driver + ", GL " +
            win->glVersion() + " (" + win->glRenderer() + ")");
  return win;
}

glm::ivec2 Window::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  // Falls back to the window size when SDL reports no usable drawable size.
  if (w <= 0 || h <= 0) SDL_GetWindowSize(impl_->window, &w, &h);
  return {w, h};
}

glm::ivec2 Window::size() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(impl_->window, &w, &h);
  return {w, h};
}

bool Window::fullScreen() const {
  // SDL's desktop full-screen flag contains this bit, so the test holds for both kinds of full
  // screen.
  return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void Window::SetFullScreen(bool on) {
  // Desktop full screen keeps the display's own mode and stretches the window over it; 0 returns
  // to windowed.
  if (SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    Log::Warning(std::string("Cannot change full-screen mode: ") + SDL_GetError());
}

void Window::SetResolution(int width, int height) {
  if (width <= 0 || height <= 0) {
    Log::Warning("Ignored a window resolution of " + std::to_string(width) + "x" +
                 std::to_string(height));
    return;
  }
  SDL_SetWindowSize(impl_->window, width, height);
}

bool Window::vSync() const { return impl_->vSync; }

bool Window::SetVSync(bool on) {
  // The swap interval belongs to the current context, so this window's context is made current
  // first.
  MakeCurrent();
  SystemAllocationScope system;
  bool ok = SDL_GL_SetSwapInterval(on ? 1 : 0) == 0;
  // When the driver refuses to turn it on, vSync() reports false rather than the wish.
  impl_->vSync = ok ? on : false;
  if (!ok && on) Log::Info(std::string("Vertical sync unavailable: ") + SDL_GetError());
  return ok;
}

void Window::SetTitle(const std::string& title) {
  SDL_SetWindowTitle(impl_->window, title.c_str());
}

std::vector<DisplayMode> Window::displayModes() const {
  std::vector<DisplayMode> modes;
  int index = SDL_GetWindowDisplayIndex(impl_->window);
  // An unknown display falls back to the first one.
  if (index < 0) index = 0;
  const int count = SDL_GetNumDisplayModes(index);
  // A failed count is negative, so the loop is skipped and the list comes back empty.
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(index, i, &mode) != 0 || mode.w <= 0 || mode.h <= 0) continue;
    DisplayMode m{mode.w, mode.h, mode.refresh_rate > 0 ? mode.refresh_rate : 0};
    // SDL lists a mode once per pixel format, so 1920x1080 at 60 Hz can turn up twice. Only the
    // first is kept, which preserves SDL's order.
    const bool seen = std::any_of(modes.begin(), modes.end(), [&](const DisplayMode& o) {
      return o.width == m.width && o.height == m.height && o.refreshRate == m.refreshRate;
    });
    if (!seen) modes.push_back(m);
  }
  return modes;
}

DisplayInfo Window::display() const {
  // Starts from the struct's defaults, and each field is replaced only by a positive answer, so
  // callers never see a zero size, rate or density.
  DisplayInfo d;
  int index = SDL_GetWindowDisplayIndex(impl_->window);
  if (index < 0) index = 0;
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(index, &mode) == 0) {
    if (mode.w > 0) d.width = mode.w;
    if (mode.h > 0) d.height = mode.h;
    if (mode.refresh_rate > 0) d.refreshRate = mode.refresh_rate;
  }
  float ddpi = 0;
  if (SDL_GetDisplayDPI(index, &ddpi, nullptr, nullptr) == 0 && ddpi > 0) d.dpi = ddpi;
  return d;
}

bool Window::offscreen() const { return impl_->offscreen; }

void Window::MakeCurrent() {
  SystemAllocationScope system;
  SDL_GL_MakeCurrent(impl_->window, impl_->context);
}

void Window::SwapBuffers() {
  SystemAllocationScope system;
  SDL_GL_SwapWindow(impl_->window);
}

std::string Window::glVendor() const { return GlString(GL_VENDOR); }
std::string Window::glRenderer() const { return GlString(GL_RENDERER); }
std::string Window::glVersion() const { return GlString(GL_VERSION); }

}  // namespace eng
