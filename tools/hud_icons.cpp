// hud_icons: draws the placeholder icons of the HUD (the enemies' marker icons, the difficulty
// marker, the night-call moon, a plain disc and ring for round widgets, and the choice tiles'
// lock and upgrade arrow, the tutorial's guiding arrow) into one sprite atlas of a content folder.
//
//   build/release/tools/hud_icons content/assets/ui
//
// Writes <out>/hud_icons.png and <out>/hud_icons.json (a SpriteAtlas asset whose texture is
// "assets/ui/hud_icons.png"); sprites are 128x128 cells named raider, archer, brute, runner,
// difficulty, moon, disc, ring, lock, upgrade, soldier, bowman, arrow, shieldbearer, bat, bomber,
// vampire, gravecaller, skeleton and catapult.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/image_io.h"
#include "tools/picture.h"

namespace {

using tools::Rgba;

constexpr int kCell = 128;

// Cells of kCell pixels whose shapes are drawn in the cell's own coordinates.
class Picture : public tools::Picture {
 public:
  using tools::Picture::Picture;
  void Fill(int ox, int oy, Rgba c, const std::function<float(float, float)>& sd) {
    tools::Picture::Fill(ox, oy, ox + kCell, oy + kCell, c,
                         [&](float x, float y) { return sd(x - ox, y - oy); });
  }
};

using Shape = std::function<float(float, float)>;

Shape Circle(float cx, float cy, float r) {
  return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}
// A segment from (ax, ay) to (bx, by) with round ends of radius r.
Shape Capsule(float ax, float ay, float bx, float by, float r) {
  return [=](float x, float y) {
    const float px = x - ax, py = y - ay, ex = bx - ax, ey = by - ay;
    const float t = std::clamp((px * ex + py * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
    return std::hypot(px - ex * t, py - ey * t) - r;
  };
}
Shape Box(float cx, float cy, float hw, float hh, float r = 0) {
  return [=](float x, float y) {
    const float qx = std::fabs(x - cx) - hw + r, qy = std::fabs(y - cy) - hh + r;
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
  };
}
Shape Triangle(std::vector<float> v) {
  return [v](float x, float y) {
    float inA = -1e9f, inB = -1e9f;
    for (int i = 0; i < 3; ++i) {
      const float ax = v[i * 2], ay = v[i * 2 + 1], bx = v[(i * 2 + 2) % 6], by = v[(i * 2 + 3) % 6];
      const float ex = bx - ax, ey = by - ay, len = std::hypot(ex, ey);
      const float d = ((x - ax) * ey - (y - ay) * ex) / len;
      inA = std::max(inA, d);
      inB = std::max(inB, -d);
    }
    return std::min(inA, inB);
  };
}
Shape Minus(Shape a, Shape b) {
  return [=](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}
Shape Ring(float cx, float cy, float r, float width) {
  return [=](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - width / 2; };
}

const Rgba kInk{40, 30, 24, 255}, kLight{244, 230, 192, 255}, kSteel{214, 222, 232, 255};

struct Icon {
  std::string name;
  std::function<void(Picture&, int, int)> draw;
};

// The enemies' icons: a coloured badge with a dark rim and a light silhouette.
void Badge(Picture& p, int ox, int oy, Rgba fill) {
  p.Fill(ox, oy, kInk, Circle(64, 64, 60));
  p.Fill(ox, oy, fill, Circle(64, 64, 54));
}

std::vector<Icon> Icons() {
  return {
      {"raider",
       [](Picture& p, int ox, int oy) {
         Badge(p, ox, oy, {176, 58, 46, 255});
         p.Fill(ox, oy, kSteel, Capsule(64, 22, 64, 80, 7));           // blade
         p.Fill(ox, oy, kLight, Capsule(42, 84, 86, 84, 6));           // guard
         p.Fill(ox, oy, {120, 80, 44, 255}, Capsule(64, 88, 64, 104, 6));  // grip
       }},
      {"archer",
       [](Picture& p, int ox, int oy) {
         Badge(p, ox, oy, {62, 132, 70, 255});
         p.Fill(ox, oy, kLight,
                Minus(Ring(84, 64, 42, 8), Box(108, 64, 20, 60)));    // the bow's arc
         p.Fill(ox, oy, kLight, Capsule(58, 26, 58, 102, 2));          // the string
         p.Fill(ox, oy, kSteel, Capsule(28, 64, 92, 64, 3));           // the arrow
         p.Fill(ox, oy, kSteel, Triangle({92, 54, 108, 64, 92, 74}));  // its head
       }},
      {"brute",
       [](Picture& p, int ox, int oy) {
         Badge(p, ox, oy, {112, 72, 150, 255});
         p.Fill(ox, oy, {150, 104, 62, 255}, Capsule(40, 100, 76, 40, 9));  // the club's handle
         p.Fill(ox, oy, kLight, Capsule(70, 50, 86, 26, 17));               // its head
       }},
      {"runner",
       [](Picture& p, int ox, int oy) {
         Badge(p, ox, oy, {214, 128, 40, 255});
         for (float dx : {-16.0f, 14.0f})
           p.Fill(ox, oy, kLight,
                  Minus(Triangle({38 + dx, 30, 78 + dx, 64, 38 + dx, 98}),
                        Triangle({38 + dx, 52, 56 + dx, 64, 38 + dx, 76})));  // two chevrons
       }},
      {"difficulty",
       [](Picture& p, int ox, int oy) {
         Badge(p, ox, oy, {58, 62, 74, 255});
         p.Fill(ox, oy, kLight, Circle(64, 56, 30));
         p.Fill(ox, oy, kLight, Box(64, 86, 18, 12, 4));
         p.Fill(ox, oy, kInk, Circle(52, 56, 9));
         p.Fill(ox, oy, kInk, Circle(76, 56, 9));
         p.Fill(ox, oy, kInk, Triangle({64, 66, 58, 78, 70, 78}));
       }},
      {"moon",
       [](Picture& p, int ox, int oy) {
         p.Fill(ox, oy, kLight, Minus(Circle(60, 64, 44), Circle(84, 50, 38)));
       }},
      {"disc", [](Picture& p, int ox, int oy) { p.Fill(ox, oy, {255, 255, 255, 255}, Circle(64, 64, 62)); }},
      {"ring",
       [](Picture& p, int ox, int oy) { p.Fill(ox, oy, {255, 255, 255, 255}, Ring(64, 64, 56, 12)); }},
      // White so that tiles tint them: a padlock and an upgrade arrow.
      {"lock",
       [](Picture& p, int ox, int oy) {
         p.Fill(ox, oy, {255, 255, 255, 255}, Minus(Ring(64, 50, 22, 10), Box(64, 70, 40, 20)));
         p.Fill(ox, oy, {255, 255, 255, 255}, Box(64, 82, 38, 28, 6));
         p.Fill(ox, oy, kInk, Circle(64, 78, 7));
       }},
      {"upgrade",
       [](Picture& p, int ox, int oy) {
         p.Fill(ox, oy, {255, 255, 255, 255}, Triangle({64, 18, 104, 62, 24, 62}));
         p.Fill(ox, oy, {255, 255, 255, 255}, Box(64, 84, 20, 26));
         p.Fill(ox, oy, {255, 255, 255, 255}, Box(64, 112, 36, 4));
       }},
      // The player's units: blue badges, so they never read as enemies.
      {"soldier",
       [](Picture& p, int ox, int oy) {
         Badge(p, ox, oy, {52, 104, 178, 255});
         p.Fill(ox, oy, kLight, Box(56, 58, 22, 22, 6));                       // the shield
         p.Fill(ox, oy, kLight, Triangle({34, 72, 78, 72, 56, 100}));          // its point
         p.Fill(ox, oy, {52, 104, 178, 255}, Capsule(56, 46, 56, 84, 4));      // its bar
         p.Fill(ox, oy, kSteel, Capsule(88, 26, 88, 92, 5));                   // the sword
         p.Fill(ox, oy, kLight, Capsule(78, 90, 98, 90, 4));                   // its guard
       }},
      {"bowman",
       [](Picture& p, int ox, int oy) {
         Badge(p, ox, oy, {52, 104, 178, 255});
         p.Fill(ox, oy, kLight, Minus(Ring(44, 64, 42, 8), Box(20, 64, 20, 60)));  // the bow
         p.Fill(ox, oy, kLight, Capsule(70, 26, 70, 102, 2));                     // the string
         p.Fill(ox, oy, kSteel, Capsule(36, 64, 100, 64, 3));                     // the arrow
         p.Fill(ox, oy, kSteel, Triangle({100, 54, 116, 64, 100, 74}));           // its head
       }},
      // The tutorial's guide: a gold arrow pointing down (its tip at the cell's bottom), with a
      // dark rim so that it reads on sky, grass and sea alike.
      {"arrow",
       [](Picture& p, int ox, int oy) {
         p.Fill(ox, oy, kInk, Triangle({12, 58, 116, 58, 64, 124}));
         p.Fill(ox, oy, kInk, Box(64, 34, 30, 32, 4));
         p.Fill(ox, oy, {255, 206, 64, 255}, Triangle({24, 64, 104, 64, 64, 114}));
         p.Fill(ox, oy, {255, 206, 64, 255}, Box(64, 38, 22, 28, 3));
       }},
      {"shieldbearer",
       [](Picture& p, int ox, int oy) {
         Badge(p, ox, oy, {86, 98, 116, 255});
         p.Fill(ox, oy, kLight, Box(64, 52, 30, 26, 8));                      // the shield
         p.Fill(ox, oy, kLight, Triangle({34, 70, 94, 70, 64, 108}));         // its point
         p.Fill(ox, oy, {176, 58, 46, 255}, Capsule(64, 36, 64, 90, 5));      // its stripe
         p.Fill(ox, oy, {255, 206, 64, 255}, Circle(64, 58, 9));              // its boss
       }},
      // The flyer: a night-blue badge with a spread-winged bat.
      {"bat",
       [](Picture& p, int ox, int oy) {
         Badge(p, ox, oy, {70, 58, 120, 255});
         for (float s : {-1.0f, 1.0f}) {
           const float w = 64 + s * 46, m = 64 + s * 24;
           p.Fill(ox, oy, kLight, Triangle({64, 52, w, 40, m, 84}));       // the wing
           p.Fill(ox, oy, kLight, Triangle({m, 84, w, 40, 64 + s * 40, 78}));  // its tip
           p.Fill(ox, oy, kLight, Triangle({64 + s * 6, 50, 64 + s * 14, 30, 64 + s * 16, 52}));  // an ear
         }
         p.Fill(ox, oy, kLight, Circle(64, 64, 14));  // the body
         p.Fill(ox, oy, kInk, Circle(58, 58, 3));
         p.Fill(ox, oy, kInk, Circle(70, 58, 3));
       }},
      // The bomber: a dark keg with a burning fuse.
      {"bomber",
       [](Picture& p, int ox, int oy) {
         Badge(p, ox, oy, {196, 84, 28, 255});
         p.Fill(ox, oy, kInk, Circle(58, 74, 30));                         // the keg
         p.Fill(ox, oy, kLight, Circle(46, 62, 7));                        // its shine
         p.Fill(ox, oy, {150, 104, 62, 255}, Capsule(78, 52, 90, 34, 4));  // the fuse
         p.Fill(ox, oy, {255, 214, 72, 255}, Circle(94, 28, 11));          // its spark
       }},
      // The vampire: a pale face under a high collar, with two fangs.
      {"vampire",
       [](Picture& p, int ox, int oy) {
         Badge(p, ox, oy, {120, 28, 52, 255});
         p.Fill(ox, oy, kInk, Triangle({26, 96, 102, 96, 64, 30}));        // the collar
         p.Fill(ox, oy, kLight, Circle(64, 60, 22));                       // the face
         p.Fill(ox, oy, kInk, Box(64, 40, 22, 6, 3));                      // the hair line
         p.Fill(ox, oy, {176, 28, 40, 255}, Circle(55, 56, 4));            // the eyes
         p.Fill(ox, oy, {176, 28, 40, 255}, Circle(73, 56, 4));
         p.Fill(ox, oy, kLight, Triangle({56, 72, 62, 72, 59, 84}));      // the fangs
         p.Fill(ox, oy, kLight, Triangle({66, 72, 72, 72, 69, 84}));
         p.Fill(ox, oy, kInk, Capsule(54, 71, 74, 71, 2));                 // the mouth
       }},
      // The gravecaller: a skull under a dark hood, beside a staff with a pale green light.
      {"gravecaller",
       [](Picture& p, int ox, int oy) {
         Badge(p, ox, oy, {58, 92, 70, 255});
         p.Fill(ox, oy, {150, 104, 62, 255}, Capsule(94, 36, 94, 104, 4));  // the staff
         p.Fill(ox, oy, {182, 240, 170, 255}, Circle(94, 30, 9));           // its light
         p.Fill(ox, oy, kInk, Triangle({22, 100, 82, 100, 52, 22}));        // the hood
         p.Fill(ox, oy, kLight, Circle(52, 66, 17));                        // the skull
         p.Fill(ox, oy, kInk, Circle(45, 64, 5));                           // its eyes
         p.Fill(ox, oy, kInk, Circle(59, 64, 5));
         p.Fill(ox, oy, kLight, Box(52, 84, 9, 5, 2));                      // its jaw
       }},
      // The skeleton: a bare skull over crossed bones.
      {"skeleton",
       [](Picture& p, int ox, int oy) {
         Badge(p, ox, oy, {86, 118, 140, 255});
         p.Fill(ox, oy, kLight, Capsule(34, 100, 94, 74, 5));    // the bones
         p.Fill(ox, oy, kLight, Capsule(34, 74, 94, 100, 5));
         for (float x : {30.0f, 98.0f})
           for (float y : {72.0f, 102.0f}) p.Fill(ox, oy, kLight, Circle(x, y, 7));  // their ends
         p.Fill(ox, oy, kInk, Circle(64, 52, 28));               // the skull's rim
         p.Fill(ox, oy, kLight, Circle(64, 52, 24));             // the skull
         p.Fill(ox, oy, kLight, Box(64, 76, 13, 8, 3));          // its jaw
         p.Fill(ox, oy, kInk, Circle(54, 50, 7));                // its eyes
         p.Fill(ox, oy, kInk, Circle(74, 50, 7));
         p.Fill(ox, oy, kInk, Triangle({64, 58, 60, 66, 68, 66}));  // its nose
       }},
      // The catapult: a wheeled frame whose arm holds a stone up.
      {"catapult",
       [](Picture& p, int ox, int oy) {
         Badge(p, ox, oy, {146, 96, 50, 255});
         p.Fill(ox, oy, kLight, Capsule(46, 86, 86, 28, 5));     // the arm
         p.Fill(ox, oy, kSteel, Circle(88, 26, 11));             // the stone
         p.Fill(ox, oy, kLight, Box(64, 82, 38, 7, 3));          // the frame
         p.Fill(ox, oy, kLight, Triangle({50, 82, 62, 56, 74, 82}));  // its upright
         for (float x : {40.0f, 88.0f}) {
           p.Fill(ox, oy, kInk, Circle(x, 96, 12));              // the wheels
           p.Fill(ox, oy, kLight, Circle(x, 96, 4));             // their hubs
         }
       }},
  };
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: hud_icons <output folder>\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::vector<Icon> icons = Icons();
  Picture picture(static_cast<int>(icons.size()) * kCell, kCell);
  std::string json =
      "{\n  \"type\": \"SpriteAtlas\",\n  \"fields\": {\n    \"texture\": \"assets/ui/hud_icons.png\",\n"
      "    \"pixelsPerUnit\": 100,\n    \"sprites\": [\n";
  for (size_t i = 0; i < icons.size(); ++i) {
    const int x = static_cast<int>(i) * kCell;
    icons[i].draw(picture, x, 0);
    json += "      { \"name\": \"" + icons[i].name + "\", \"rect\": [" + std::to_string(x) + ", 0, " +
            std::to_string(kCell) + ", " + std::to_string(kCell) + "] }" +
            (i + 1 < icons.size() ? ",\n" : "\n");
  }
  json += "    ]\n  }\n}\n";
  std::string error;
  const std::string png = (folder / "hud_icons.png").string();
  if (!eng::detail::WritePng(png, picture.width(), picture.height(), picture.BottomUp(), error)) {
    std::fprintf(stderr, "hud_icons: %s: %s\n", png.c_str(), error.c_str());
    return 1;
  }
  const std::string path = (folder / "hud_icons.json").string();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(json.data(), 1, json.size(), f) != json.size()) {
    std::fprintf(stderr, "hud_icons: cannot write %s\n", path.c_str());
    if (f) std::fclose(f);
    return 1;
  }
  std::fclose(f);
  std::printf("hud_icons: %zu sprites\n", icons.size());
  return 0;
}
