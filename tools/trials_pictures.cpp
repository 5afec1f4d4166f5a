// trials_pictures: draws the placeholder pictures of the Eternal Trials offer cards (one small
// island a map, each in its own colours and shape, until the maps have pictures of their own)
// and the white edge fade of the nights preview into one sprite atlas of a content folder.
//
//   build/release/tools/trials_pictures content/assets/ui
//
// Writes <out>/trials_maps.png and <out>/trials_maps.json (a SpriteAtlas asset whose texture is
// "assets/ui/trials_maps.png"); sprites are 168x104 cells named after the maps in lower case
// (nordfels ... totend), and "fade": opaque white on the left, clear on the right.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/image_io.h"
#include "tools/picture.h"

namespace {

constexpr int kW = 168, kH = 104;

struct Rgb {
  float r, g, b;
};
Rgb Mix(Rgb a, Rgb b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

struct Map {
  const char* name;
  Rgb sea, shore, land, peak;
  int lobes;
  float seed;
};

// Smooth value noise of a few octaves, from a hash of the lattice points.
float Hash(int x, int y, float seed) {
  const float v = std::sin(static_cast<float>(x) * 127.1f + static_cast<float>(y) * 311.7f + seed * 74.7f) *
                  43758.5453f;
  return v - std::floor(v);
}
float Noise(float x, float y, float seed) {
  const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(ix), fy = y - static_cast<float>(iy);
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const float a = Hash(ix, iy, seed), b = Hash(ix + 1, iy, seed);
  const float c = Hash(ix, iy + 1, seed), d = Hash(ix + 1, iy + 1, seed);
  return a + (b - a) * sx + (c - a) * sy + (a - b - c + d) * sx * sy;
}
float Fbm(float x, float y, float seed) {
  float sum = 0, amp = 0.5f, f = 1;
  for (int i = 0; i < 4; ++i, amp *= 0.5f, f *= 2) sum += amp * Noise(x * f, y * f, seed + i);
  return sum;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: trials_pictures <output folder>\n");
    return 2;
  }
  const std::vector<Map> maps = {
      {"nordfels", {0.16f, 0.30f, 0.42f}, {0.62f, 0.60f, 0.52f}, {0.30f, 0.45f, 0.28f}, {0.55f, 0.55f, 0.58f}, 3, 1},
      {"durststein", {0.18f, 0.34f, 0.44f}, {0.86f, 0.74f, 0.50f}, {0.76f, 0.58f, 0.34f}, {0.58f, 0.40f, 0.26f}, 2, 2},
      {"frostsee", {0.20f, 0.32f, 0.46f}, {0.80f, 0.86f, 0.90f}, {0.62f, 0.74f, 0.82f}, {0.94f, 0.97f, 1.00f}, 4, 3},
      {"uferwind", {0.14f, 0.38f, 0.50f}, {0.90f, 0.82f, 0.60f}, {0.38f, 0.58f, 0.32f}, {0.30f, 0.46f, 0.26f}, 3, 4},
      {"sturmklamm", {0.12f, 0.20f, 0.30f}, {0.50f, 0.50f, 0.52f}, {0.34f, 0.38f, 0.40f}, {0.64f, 0.66f, 0.70f}, 5, 5},
      {"wildbach", {0.14f, 0.32f, 0.40f}, {0.70f, 0.66f, 0.48f}, {0.24f, 0.50f, 0.26f}, {0.18f, 0.38f, 0.20f}, 3, 6},
      {"moorweg", {0.14f, 0.24f, 0.26f}, {0.44f, 0.42f, 0.30f}, {0.32f, 0.36f, 0.22f}, {0.42f, 0.34f, 0.24f}, 4, 7},
      {"freifort", {0.16f, 0.30f, 0.46f}, {0.78f, 0.72f, 0.56f}, {0.42f, 0.56f, 0.34f}, {0.70f, 0.66f, 0.60f}, 2, 8},
      {"totend", {0.10f, 0.12f, 0.18f}, {0.40f, 0.36f, 0.34f}, {0.28f, 0.24f, 0.26f}, {0.50f, 0.20f, 0.18f}, 5, 9},
  };
  const int cells = static_cast<int>(maps.size()) + 1;
  const int width = cells * kW;
  tools::Picture picture(width, kH);
  auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  // Each pixel is drawn once, over nothing: the colour and alpha land as given.
  auto put = [&](int x, int y, Rgb c, float a) {
    picture.Blend(x, y, {byte(c.r), byte(c.g), byte(c.b), byte(a)}, 1);
  };
  std::string json =
      "{\n  \"type\": \"SpriteAtlas\",\n  \"fields\": {\n    \"texture\": \"assets/ui/trials_maps.png\",\n"
      "    \"pixelsPerUnit\": 100,\n    \"sprites\": [\n";
  for (size_t m = 0; m < maps.size(); ++m) {
    const Map& map = maps[m];
    const int ox = static_cast<int>(m) * kW;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        // The island: an ellipse with lobes, its coast roughened by noise.
        const float u = (static_cast<float>(x) - kW * 0.5f) / (kW * 0.36f);
        const float v = (static_cast<float>(y) - kH * 0.5f) / (kH * 0.38f);
        const float angle = std::atan2(v, u);
        const float radius = 1 + 0.16f * std::sin(angle * static_cast<float>(map.lobes) + map.seed);
        const float rough = Fbm(static_cast<float>(x) / 18.0f, static_cast<float>(y) / 18.0f, map.seed);
        const float h = 1 - std::hypot(u, v) / radius + (rough - 0.5f) * 0.55f;
        const float depth = std::clamp(0.5f + h, 0.0f, 1.0f);
        Rgb c = Mix(Mix(map.sea, Rgb{0, 0, 0}, 0.25f), map.sea, depth);
        if (h > 0.0f) c = map.shore;
        if (h > 0.08f) c = Mix(map.land, map.peak, std::clamp((h - 0.08f) / 0.5f, 0.0f, 1.0f));
        put(ox + x, y, c, 1);
      }
    json += "      { \"name\": \"" + std::string(map.name) + "\", \"rect\": [" + std::to_string(ox) +
            ", 0, " + std::to_string(kW) + ", " + std::to_string(kH) + "] },\n";
  }
  const int fx = static_cast<int>(maps.size()) * kW;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const float s = 1 - static_cast<float>(x) / (kW - 1);
      put(fx + x, y, {1, 1, 1}, s * s * (3 - 2 * s));
    }
  json += "      { \"name\": \"fade\", \"rect\": [" + std::to_string(fx) + ", 0, " +
          std::to_string(kW) + ", " + std::to_string(kH) + "] }\n    ]\n  }\n}\n";
  const std::filesystem::path folder = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  std::string error;
  const std::string png = (folder / "trials_maps.png").string();
  if (!eng::detail::WritePng(png, width, kH, picture.BottomUp(), error)) {
    std::fprintf(stderr, "trials_pictures: %s: %s\n", png.c_str(), error.c_str());
    return 1;
  }
  const std::string path = (folder / "trials_maps.json").string();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(json.data(), 1, json.size(), f) != json.size()) {
    std::fprintf(stderr, "trials_pictures: cannot write %s\n", path.c_str());
    if (f) std::fclose(f);
    return 1;
  }
  std::fclose(f);
  std::printf("trials_pictures: %d sprites\n", cells);
  return 0;
}
