#pragma once
// Image files: decoding for textures, PNG writing for screenshots. The stb libraries are compiled
// static inside image_io.cpp, so other engine folders may use their own copy without clashes.
#include <cstdint>
#include <string>
#include <vector>

namespace eng::detail {

/// RGBA8 rows bottom to top. False (with `error`) when the file cannot be read or decoded.
bool DecodeImageFile(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba,
                     std::string& error);
/// Writes RGBA8 rows given bottom to top as a PNG (top row first in the file). The write goes to
/// a temporary file that is renamed over `path`, so a failed write never leaves half a picture.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error);

}  // namespace eng::detail
