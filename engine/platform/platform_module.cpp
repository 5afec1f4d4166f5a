/*
 * Runs the window's share of a frame. PreFrame drains the SDL queue and turns quit, focus and size
 * events into calls on the application and Screen, while EndFrame applies cursor changes, swaps
 * the buffers and sleeps off the rest of the frame. The cursor is polled by version and
 * visibility, so SDL is touched only when one of them changed. lastPresent_ carries the pacing
 * schedule from one frame to the next.
 */
#include "engine/platform/platform_module.h"

#include <thread>

#include "engine/core/log.h"
#include "engine/platform/cursor.h"
#include "engine/platform/screen.h"
#include "engine/platform/sdl_event_hook.h"

namespace eng {

PlatformModule::PlatformModule(Window& window, Application& application)
    : window_(window), application_(application), hooks_(std::make_unique<Hooks>()) {
  lastPresent_ = std::chrono::steady_clock::now();
  Screen::SetDpi(window_.display().dpi);
  SyncScreen();
}

PlatformModule::~PlatformModule() {
  // The default cursor goes in first, so the one being freed is no longer in use.
  if (cursor_) {
    SDL_SetCursor(SDL_GetDefaultCursor());
    SDL_FreeCursor(static_cast<SDL_Cursor*>(cursor_));
  }
}

void PlatformModule::SyncScreen() {
  glm::ivec2 size = window_.drawableSize();
  // Goes before SetSize, whose resize listeners then already read the new full-screen state.
  Screen::SetFullScreenState(window_.fullScreen());
  Screen::SetSize(size.x, size.y);
}

void PlatformModule::PreFrame() {
  eventsThisFrame_ = 0;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    ++eventsThisFrame_;
    for (auto& l : hooks_->listeners) l(e);
    switch (e.type) {
      case SDL_QUIT:
        application_.Quit();
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            application_.SetFocused(true);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            application_.SetFocused(false);
            break;
          case SDL_WINDOWEVENT_CLOSE:
            application_.Quit();
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED:
            SyncScreen();
            break;
          default:
            break;
        }
        break;
      default:
        break;
    }
  }
}

void PlatformModule::EndFrame() {
  if (Cursor::imageVersion() != cursorImageVersion_) {
    cursorImageVersion_ = Cursor::imageVersion();
    const Cursor::Image& image = Cursor::image();
    SDL_Cursor* made = nullptr;
    if (!image.rgba.empty()) {
      // The surface borrows the image's pixels (4 bytes each, so a row is width * 4). The cursor
      // keeps its own copy, which lets the surface go at once.
      SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
          const_cast<uint8_t*>(image.rgba.data()), image.width, image.height, 32, image.width * 4,
          SDL_PIXELFORMAT_RGBA32);
      if (surface) {
        made = SDL_CreateColorCursor(surface, image.hotX, image.hotY);
        SDL_FreeSurface(surface);
      }
      if (!made) Log::Warning(std::string("The cursor picture cannot be used: ") + SDL_GetError());
    }
    // The replacement is set before the old cursor is freed. When none was made, cursor_ becomes
    // null, so SDL's default cursor is never freed as ours.
    SDL_SetCursor(made ? made : SDL_GetDefaultCursor());
    if (cursor_) SDL_FreeCursor(static_cast<SDL_Cursor*>(cursor_));
    cursor_ = made;
  }
  if (Cursor::visible() != cursorShown_) {
    cursorShown_ = Cursor::visible();
    SDL_ShowCursor(cursorShown_ ? SDL_ENABLE : SDL_DISABLE);
  }
  window_.SwapBuffers();
  // The cap holds even with vertical sync on: a 144 Hz display should not run a 30 fps cap fast.
  const int cap = application_.targetFrameRate;
  if (cap > 0) {
    auto frame = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / cap));
    auto due = lastPresent_ + frame;
    auto now = std::chrono::steady_clock::now();
    if (now < due) std::this_thread::sleep_until(due);
    // After a long hitch, start the schedule afresh instead of racing to catch up.
    now = std::chrono::steady_clock::now();
    // Counting from the due time stops small delays from adding up. At a cap of 50 a frame is 20
    // ms: due at 120 and awake at 123, the next is due at 140; awake at 145, 25 ms late, it is due
    // at 165.
    lastPresent_ = (now - due > frame) ? now : due;
  } else {
    lastPresent_ = std::chrono::steady_clock::now();
  }
}

}  // namespace eng
