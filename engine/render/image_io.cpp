/*
 * Converts between image files and RGBA8 pixel vectors through stb. Decoding lets stb flip the
 * rows while loading, and writing flips them back by walking the vector from its end. Both return
 * false on failure and put the reason in the error string.
 */
#include "engine/render/image_io.h"

#include <cstdio>
#include <filesystem>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_HDR
#include <stb_image.h>
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace eng::detail {

bool DecodeImageFile(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba,
                     std::string& error) {
  int n = 0;
  stbi_set_flip_vertically_on_load(1);
  unsigned char* data = stbi_load(path.c_str(), &width, &height, &n, 4);
  if (!data) {
    const char* why = stbi_failure_reason();
    error = why ? why : "unknown error";
    return false;
  }
  // The 4 given to stbi_load forces four channels whatever the file holds (n only receives the
  // file's own count), so the byte count uses 4, not n.
  rgba.assign(data, data + static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  stbi_image_free(data);
  return true;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error) {
  // The exact size keeps the pointer arithmetic below in bounds: a 2 x 3 picture needs 24 bytes,
  // its last row starts at byte 16 and the stride is -8.
  if (width <= 0 || height <= 0 ||
      rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    error = "no picture to write";
    return false;
  }
  std::string tmp = path + ".tmp";
  const int stride = width * 4;
  // Start at the last row with a negative stride: the file wants top to bottom.
  const uint8_t* last = rgba.data() + static_cast<size_t>(height - 1) * static_cast<size_t>(stride);
  if (!stbi_write_png(tmp.c_str(), width, height, 4, last, -stride)) {
    std::remove(tmp.c_str());
    error = "cannot write " + tmp;
    return false;
  }
  std::error_code ec;
  // The temporary file lies in the same folder as the target, so the rename need not cross file
  // systems.
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    std::remove(tmp.c_str());
    error = "cannot rename " + tmp + " to " + path + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace eng::detail
