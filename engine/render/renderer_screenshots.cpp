/*
 * Reads the finished screen target back and writes it as a PNG, either at once through
 * SaveScreenshot or later, when WritePendingScreenshot finds a path left by RequestScreenshot.
 */
#include "engine/render/detail/renderer_impl.h"

#include "engine/core/log.h"
#include "engine/platform/window.h"
#include "engine/render/image_io.h"

namespace eng {

using namespace gl;

void Renderer::Impl::WritePendingScreenshot() {
  if (screenshotPath.empty()) return;
  std::vector<uint8_t> px = ReadTarget(screen);
  std::string error;
  screenshotWritten = detail::WritePng(screenshotPath, screen.width, screen.height, px, error);
  if (screenshotWritten)
    Log::Info("Screenshot written to " + screenshotPath);
  else
    Log::Error("Screenshot " + screenshotPath + " failed: " + error);
  // Cleared on failure too, so one request makes one attempt; screenshotWritten keeps its outcome
  // until the next request.
  screenshotPath.clear();
}

void Renderer::RequestScreenshot(std::string path) {
  impl_->screenshotPath = std::move(path);
  impl_->screenshotWritten = false;
}

bool Renderer::screenshotWritten() const { return impl_->screenshotWritten; }

std::vector<uint8_t> Renderer::ReadScreenPixels(int& width, int& height) {
  width = height = 0;
  // A target that is not live or has never been drawn gives no pixels and a size of 0 by 0.
  if (!impl_->screen.live || !impl_->screen.drawn) return {};
  impl_->window.MakeCurrent();
  width = impl_->screen.width;
  height = impl_->screen.height;
  return impl_->ReadTarget(impl_->screen);
}

bool Renderer::SaveScreenshot(const std::string& path) {
  int w = 0, h = 0;
  auto px = ReadScreenPixels(w, h);
  std::string error;
  if (detail::WritePng(path, w, h, px, error)) return true;
  Log::Error("Screenshot " + path + " failed: " + error);
  return false;
}

}  // namespace eng
