// glyph_sprites: draws the glyph sprite assets that show bindings in texts (key caps, mouse
// buttons, pad buttons of three pad families and a generic pad, touch controls) and writes each
// as a picture and a sprite atlas into a content folder.
//
//   build/release/tools/glyph_sprites "content/resources/Sprite Assets"
//
// Writes <out>/<asset>.png and <out>/<asset>.json for keyboard_glyphs, mouse_glyphs, xbox_glyphs,
// playstation_glyphs, switch_default_glyphs, generic_glyphs and custom_glyphs. Sprites are 64x64
// cells named as the glyph lookup expects: keys and generic pad elements by element name, mouse
// sprites click_l/click_r/click_m/scroll/scroll+/scroll-, family pads by element number with an
// optional "+" or "-", touch controls by element name (full axes with "+" or "-").
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/input_types.h"
#include "engine/render/image_io.h"
#include "tools/picture.h"
#include "engine/ui/detail/font_face.h"
#include "engine/ui/font.h"

namespace {

using tools::Rgba;
using tools::Picture;

// The drawing code places shapes with literal offsets such as 32 for the middle of a cell, so
// changing kCell alone would not rescale the sprites.
constexpr int kCell = 64;
constexpr int kColumns = 8;

// Signed distance to the edge: negative inside, zero on it, positive outside. hw and hh are half
// sizes that already include the corner radius r. At the centre of a box with hw 25, hh 23, r 7:
// qx is -18, qy is -16, so the result is -16 - 7 = -23, the distance to the nearest side.
float RoundedBox(float px, float py, float cx, float cy, float hw, float hh, float r) {
  const float qx = std::fabs(px - cx) - hw + r, qy = std::fabs(py - cy) - hh + r;
  const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - r;
}
// Same sign convention as RoundedBox, so the shapes can be combined: max of two distances
// intersects them, min joins them.
float Circle(float px, float py, float cx, float cy, float r) {
  return std::hypot(px - cx, py - cy) - r;
}
// Signed distance of a triangle (a, b, c) by its three edge lines (exact enough within a pixel of
// the edges); either winding.
float Triangle(float px, float py, const float* v) {
  // Inside the triangle the three edge distances share one sign, which depends on the winding. inA
  // is negative inside for one winding and inB for the other. No point lies on the outer side of
  // all three edges, so the smaller of the two is negative only inside.
  float inA = -1e9f, inB = -1e9f;
  for (int i = 0; i < 3; ++i) {
    // The % 6 wraps the last edge round: for i = 2 the end point is v[0], v[1] again.
    const float ax = v[i * 2], ay = v[i * 2 + 1], bx = v[(i * 2 + 2) % 6], by = v[(i * 2 + 3) % 6];
    const float ex = bx - ax, ey = by - ay, len = std::hypot(ex, ey);
    const float d = ((px - ax) * ey - (py - ay) * ex) / len;
    inA = std::max(inA, d);
    inB = std::max(inB, -d);
  }
  return std::min(inA, inB);
}

const Rgba kCapFace{236, 226, 206, 255}, kCapSide{150, 128, 96, 255}, kInk{52, 40, 28, 255};
const Rgba kWhite{255, 255, 255, 255};

// Borrows the font face without owning it. The sprite closures keep references to the Painter, so
// both it and the face must live until the last sprite is drawn.
class Painter {
 public:
  explicit Painter(const eng::detail::FontFace* face) : face_(face) {}

  // Text centred at (cx, cy), scaled down until it fits `maxWidth`.
  void Text(Picture& c, const std::string& s, float cx, float cy, int size, float maxWidth, Rgba ink) {
    if (!face_ || s.empty()) return;
    // One code point per byte, so this holds for ASCII labels only; a multi-byte UTF-8 character
    // would be split into several glyphs.
    std::vector<uint32_t> cps(s.begin(), s.end());
    // Measures at the current size and draws once the text fits, otherwise tries one size smaller.
    // A text 52 wide at size 26 with maxWidth 44 is drawn at 22, where it is 44 wide. Size 8 is
    // the floor: there it is drawn even if still too wide.
    for (;;) {
      float w = 0;
      for (uint32_t cp : cps) w += face_->AdvanceOf(face_->GlyphOf(cp)) * size;
      if (w <= maxWidth || size <= 8) {
        float pen = cx - w / 2;
        const float base = cy + (face_->ascender() - face_->descender()) * size / 2 -
                           face_->descender() * size * 0.15f;
        for (uint32_t cp : cps) {
          const uint32_t g = face_->GlyphOf(cp);
          eng::detail::GlyphBitmap bm;
          // A glyph that gives no bitmap still moves the pen by its advance below. The pen stays a
          // float and is rounded per glyph, so rounding errors do not add up along the label.
          if (face_->Rasterize(g, size, false, bm)) {
            for (int y = 0; y < bm.height; ++y)
              for (int x = 0; x < bm.width; ++x)
                c.Blend(static_cast<int>(std::lround(pen)) + bm.left + x,
                        static_cast<int>(std::lround(base)) - bm.top + y, ink,
                        bm.coverage[static_cast<size_t>(y) * bm.width + x] / 255.0f);
          }
          pen += face_->AdvanceOf(g) * size;
        }
        return;
      }
      --size;
    }
  }

 private:
  const eng::detail::FontFace* face_;
};

// A named cell whose drawing is deferred: the builders only collect closures, and WriteAsset calls
// draw after they have returned. A closure must therefore copy the builder's locals; only the
// Painter, owned by main, may be held by reference.
struct Sprite {
  std::string name;
  std::function<void(Picture&, int x, int y)> draw;  // cell's top-left corner
};

// Two layers in a fixed order: the darker side first, then the face over it. Both start 7 pixels
// below the cell's top, but the side ends at 61 and the face at 53, which leaves an 8 pixel front
// edge under the key. The face is centred on y + 30, so labels go there and not at y + 32.
void KeyCap(Picture& c, int x, int y) {
  c.Fill(x, y, x + kCell, y + kCell, kCapSide,
         [&](float px, float py) { return RoundedBox(px, py, x + 32, y + 34, 28, 27, 9); });
  c.Fill(x, y, x + kCell, y + kCell, kCapFace,
         [&](float px, float py) { return RoundedBox(px, py, x + 32, y + 30, 25, 23, 7); });
}

void Arrow(Picture& c, int x, int y, float dx, float dy, float cx, float cy, float size, Rgba ink) {
  // A triangle pointing along (dx, dy) centred near (cx, cy).
  const float px = -dy, py = dx;
  // (dx, dy) must have length 1, and cx, cy count from the cell's corner. The tip lies size ahead
  // of the centre, the base 0.6 * size behind it and 0.8 * size to either side. Pointing up with
  // size 13 at (32, 30): tip (32, 17), base corners (42.4, 37.8) and (21.6, 37.8).
  float v[6] = {x + cx + dx * size, y + cy + dy * size,
                x + cx - dx * size * 0.6f + px * size * 0.8f, y + cy - dy * size * 0.6f + py * size * 0.8f,
                x + cx - dx * size * 0.6f - px * size * 0.8f, y + cy - dy * size * 0.6f - py * size * 0.8f};
  c.Fill(x, y, x + kCell, y + kCell, ink, [&](float qx, float qy) { return Triangle(qx, qy, v); });
}

// Tries the table first, then the keypad prefix, then upper case. The order matters: "Keypad Plus"
// has to become "NUM +" before the prefix rule could make it "NUM Plus", while "Keypad 5" falls
// through to "NUM 5".
std::string KeyLabel(const std::string& name) {
  struct Short {
    const char* name;
    const char* label;
  };
  static const Short table[] = {
      {"Space", "SPACE"},       {"Return", "ENTER"},      {"Escape", "ESC"},
      {"Backspace", "BKSP"},    {"Tab", "TAB"},           {"Caps Lock", "CAPS"},
      {"Left Shift", "SHIFT"},  {"Right Shift", "SHIFT"}, {"Left Control", "CTRL"},
      {"Right Control", "CTRL"}, {"Left Alt", "ALT"},     {"Right Alt", "ALT GR"},
      {"Left Command", "CMD"},  {"Right Command", "CMD"}, {"Insert", "INS"},
      {"Delete", "DEL"},        {"Home", "HOME"},         {"End", "END"},
      {"Page Up", "PG UP"},     {"Page Down", "PG DN"},   {"Keypad Enter", "ENTER"},
      {"Keypad Period", "NUM ."}, {"Keypad Divide", "NUM /"}, {"Keypad Multiply", "NUM *"},
      {"Keypad Minus", "NUM -"}, {"Keypad Plus", "NUM +"}, {"Print", "PRINT"},
      {"Scroll Lock", "SCRLK"}, {"Pause", "PAUSE"},       {"Menu", "MENU"},
      {"Minus", "-"},           {"Equals", "="},          {"Left Bracket", "["},
      {"Right Bracket", "]"},   {"Backslash", "\\"},      {"Semicolon", ";"},
      {"Quote", "'"},           {"Back Quote", "`"},      {"Comma", ","},
      {"Period", "."},          {"Slash", "/"},
  };
  for (const Short& s : table)
    if (name == s.name) return s.label;
  // rfind with position 0 can match only at the start, so it is a prefix test; 7 is the length of
  // "Keypad " with its space.
  if (name.rfind("Keypad ", 0) == 0) return "NUM " + name.substr(7);
  std::string up = name;
  // toupper is undefined for negative values other than EOF, hence the cast through unsigned char.
  for (char& ch : up) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return up;
}

std::vector<Sprite> KeyboardSprites(Painter& paint) {
  std::vector<Sprite> out;
  // Walks the key codes from 1, so code 0 gets no sprite, and codes without a name are left out
  // below. The name serves both as the sprite's name and as the source of its label.
  for (int k = 1; k < static_cast<int>(eng::KeyCode::Count); ++k) {
    const std::string name(eng::KeyName(static_cast<eng::KeyCode>(k)));
    if (name.empty()) continue;
    out.push_back({name, [name, &paint](Picture& c, int x, int y) {
                     KeyCap(c, x, y);
                     struct Dir {
                       const char* key;
                       float dx, dy;
                     };
                     // The four arrow keys get a drawn triangle in place of a label, and the
                     // return keeps the text from being drawn over it. Up is dy = -1 because y
                     // grows downward.
                     for (Dir d : {Dir{"Up Arrow", 0, -1}, {"Down Arrow", 0, 1}, {"Left Arrow", -1, 0},
                                   {"Right Arrow", 1, 0}}) {
                       if (name == d.key) {
                         Arrow(c, x, y, d.dx, d.dy, 32, 30, 13, kInk);
                         return;
                       }
                     }
                     paint.Text(c, KeyLabel(name), x + 32, y + 30, 26, 44, kInk);
                   }});
  }
  return out;
}

// The layers build on each other: outline, body, button highlight, wheel, dividing line. Moving
// the highlight later would cover the wheel.
void MouseBody(Picture& c, int x, int y, int highlight) {
  // highlight: 0 left, 1 right, 2 middle (wheel), -1 none
  const Rgba hi{214, 120, 54, 255};
  c.Fill(x, y, x + kCell, y + kCell, kCapSide,
         [&](float px, float py) { return RoundedBox(px, py, x + 32, y + 33, 19, 27, 17); });
  c.Fill(x, y, x + kCell, y + kCell, kCapFace,
         [&](float px, float py) { return RoundedBox(px, py, x + 32, y + 33, 16, 24, 15); });
  if (highlight == 0 || highlight == 1) {
    const float cx = highlight == 0 ? 24.5f : 39.5f;
    c.Fill(x, y, x + kCell, y + kCell, hi, [&](float px, float py) {
      // The max keeps only what lies in both shapes, so the highlight follows the body's rounded
      // corner. The left button spans x 17.5 to 31.5 and the right one 32.5 to 46.5, leaving a
      // narrow gap between them.
      return std::max(RoundedBox(px, py, x + 32, y + 33, 16, 24, 15),
                      RoundedBox(px, py, x + cx, y + 18, 7, 10, 1));
    });
  }
  c.Fill(x, y, x + kCell, y + kCell, highlight == 2 ? hi : kInk,
         [&](float px, float py) { return RoundedBox(px, py, x + 32, y + 20, 3, 7, 3); });
  c.Fill(x, y, x + kCell, y + kCell, kInk, [&](float px, float py) {
    return std::max(std::fabs(px - (x + 32)) - 0.8f, std::fabs(py - (y + 21)) - 12.0f);
  });
}

// The three scroll sprites reuse the body with the wheel lit and put arrows at x 55, just right of
// the outline, which ends at 32 + 19 = 51.
std::vector<Sprite> MouseSprites() {
  return {
      {"click_l", [](Picture& c, int x, int y) { MouseBody(c, x, y, 0); }},
      {"click_r", [](Picture& c, int x, int y) { MouseBody(c, x, y, 1); }},
      {"click_m", [](Picture& c, int x, int y) { MouseBody(c, x, y, 2); }},
      {"scroll",
       [](Picture& c, int x, int y) {
         MouseBody(c, x, y, 2);
         Arrow(c, x, y, 0, -1, 55, 14, 6, kInk);
         Arrow(c, x, y, 0, 1, 55, 28, 6, kInk);
       }},
      {"scroll+",
       [](Picture& c, int x, int y) {
         MouseBody(c, x, y, 2);
         Arrow(c, x, y, 0, -1, 55, 16, 7, kInk);
       }},
      {"scroll-",
       [](Picture& c, int x, int y) {
         MouseBody(c, x, y, 2);
         Arrow(c, x, y, 0, 1, 55, 22, 7, kInk);
       }},
  };
}

// One family's look of the standard pad elements.
struct Family {
  const char* faces[4];    // bottom, right, left, top labels ("" for a drawn symbol)
  // Same order as faces, and used for the drawn symbols as well as for the letters.
  Rgba faceColors[4];
  const char* shoulders[2];
  const char* triggers[2];
  const char* back;
  const char* start;
  const char* stickButtons[2];
  bool symbols;  // draws cross, circle, square, triangle instead of letters
};

// A dark disc over a larger one in the ring colour leaves a ring of 27 - 23 = 4 pixels.
void RoundButton(Picture& c, int x, int y, Rgba ring) {
  c.Fill(x, y, x + kCell, y + kCell, ring,
         [&](float px, float py) { return Circle(px, py, x + 32, y + 32, 27); });
  c.Fill(x, y, x + kCell, y + kCell, Rgba{48, 44, 42, 255},
         [&](float px, float py) { return Circle(px, py, x + 32, y + 32, 23); });
}

void PillButton(Picture& c, int x, int y) {
  c.Fill(x, y, x + kCell, y + kCell, Rgba{120, 116, 110, 255},
         [&](float px, float py) { return RoundedBox(px, py, x + 32, y + 32, 29, 18, 14); });
  c.Fill(x, y, x + kCell, y + kCell, Rgba{48, 44, 42, 255},
         [&](float px, float py) { return RoundedBox(px, py, x + 32, y + 32, 26, 15, 12); });
}

// The label is kept within 22 pixels, about 11 to each side, because an arrow's base begins 20 -
// 3.6 = 16.4 from the centre and its tip ends at 26, just inside the disc's radius of 27. A zero
// direction draws no arrow; both adds the opposite one.
void Stick(Picture& c, int x, int y, Painter& paint, const char* label, float dx, float dy,
           bool both) {
  RoundButton(c, x, y, Rgba{120, 116, 110, 255});
  paint.Text(c, label, x + 32, y + 32, 20, 22, kWhite);
  if (dx != 0 || dy != 0) {
    Arrow(c, x, y, dx, dy, 32 + dx * 20, 32 + dy * 20, 6, kWhite);
    if (both) Arrow(c, x, y, -dx, -dy, 32 - dx * 20, 32 - dy * 20, 6, kWhite);
  }
}

void DPad(Picture& c, int x, int y, int arm) {
  // arm: 0 up, 1 down, 2 left, 3 right
  const Rgba base{120, 116, 110, 255}, hi{250, 250, 250, 255};
  c.Fill(x, y, x + kCell, y + kCell, base, [&](float px, float py) {
    // The min joins an upright and a level bar into one cross in a single fill.
    return std::min(RoundedBox(px, py, x + 32, y + 32, 9, 26, 3),
                    RoundedBox(px, py, x + 32, y + 32, 26, 9, 3));
  });
  // Centres of the four arms, indexed by arm, which must be 0..3.
  const float ax[4] = {32, 32, 16, 48}, ay[4] = {16, 48, 32, 32};
  c.Fill(x, y, x + kCell, y + kCell, hi, [&](float px, float py) {
    return RoundedBox(px, py, x + ax[arm], y + ay[arm], 7, 7, 2);
  });
}

// which follows the order of Family::faces: 0 bottom, 1 right, 2 left, 3 top, so PadSprites passes
// its face index straight through.
void FaceSymbol(Picture& c, int x, int y, int which, Rgba col) {
  switch (which) {
    case 0:  // cross
      c.Fill(x, y, x + kCell, y + kCell, col, [&](float px, float py) {
        // Turns the point by 45 degrees (0.7071 is 1/sqrt(2)), so a and b run along the diagonals
        // and each stroke is a plain bar 5 wide and 24 long. The offset (8, 8) gives a = 11.3 and
        // b = 0, which is inside the first or second bar by 0.7.
        const float u = (px - (x + 32)) * 0.7071f, v = (py - (y + 32)) * 0.7071f;
        const float a = u + v, b = u - v;
        return std::min(std::max(std::fabs(a) - 2.5f, std::fabs(b) - 12.0f),
                        std::max(std::fabs(b) - 2.5f, std::fabs(a) - 12.0f));
      });
      break;
    case 1:  // circle
      c.Fill(x, y, x + kCell, y + kCell, col, [&](float px, float py) {
        // Taking the absolute distance turns the disc into a ring: every point within 2.5 of
        // radius 11 is filled, so it runs from 8.5 to 13.5.
        return std::fabs(Circle(px, py, x + 32, y + 32, 11)) - 2.5f;
      });
      break;
    case 2:  // square
      c.Fill(x, y, x + kCell, y + kCell, col, [&](float px, float py) {
        return std::fabs(RoundedBox(px, py, x + 32, y + 32, 10, 10, 1)) - 2.5f;
      });
      break;
    default: {  // triangle (outline)
      float v[6] = {x + 32.f, y + 19.f, x + 45.f, y + 41.f, x + 19.f, y + 41.f};
      c.Fill(x, y, x + kCell, y + kCell, col, [&](float px, float py) {
        return std::fabs(Triangle(px, py, v) + 2.0f) - 2.5f;
      });
    }
  }
}

// Builds one family's 31 sprites, named by element number: each stick axis whole and in two
// halves, each trigger whole and as "+", then face buttons, pills and D-pad arms. GenericSprites
// relies on these names being a number with an optional sign.
std::vector<Sprite> PadSprites(Painter& paint, const Family& f) {
  namespace pe = eng::pad_element;
  std::vector<Sprite> out;
  auto add = [&](std::string name, std::function<void(Picture&, int, int)> draw) {
    out.push_back({std::move(name), std::move(draw)});
  };
  struct Axis {
    int id;
    const char* label;
    float dx, dy;  // direction of the positive half (screen, y down)
  };
  // The positive half of a Y axis points up, hence dy = -1; the "-" sprite negates both parts of
  // the direction.
  for (Axis a : {Axis{pe::kLeftStickX, "L", 1, 0}, {pe::kLeftStickY, "L", 0, -1},
                 {pe::kRightStickX, "R", 1, 0}, {pe::kRightStickY, "R", 0, -1}}) {
    add(std::to_string(a.id), [=, &paint](Picture& c, int x, int y) {
      Stick(c, x, y, paint, a.label, a.dx, a.dy, true);
    });
    add(std::to_string(a.id) + "+", [=, &paint](Picture& c, int x, int y) {
      Stick(c, x, y, paint, a.label, a.dx, a.dy, false);
    });
    add(std::to_string(a.id) + "-", [=, &paint](Picture& c, int x, int y) {
      Stick(c, x, y, paint, a.label, -a.dx, -a.dy, false);
    });
  }
  for (int i = 0; i < 2; ++i) {
    const int id = i == 0 ? pe::kLeftTrigger : pe::kRightTrigger;
    // One closure serves both names, so a trigger looks the same whole or as its "+" half. It
    // copies the label pointer, which refers to a string literal and so outlasts the Family.
    auto draw = [&paint, label = f.triggers[i]](Picture& c, int x, int y) {
      PillButton(c, x, y);
      paint.Text(c, label, x + 32, y + 32, 22, 44, kWhite);
    };
    add(std::to_string(id), draw);
    add(std::to_string(id) + "+", draw);
  }
  const int faceIds[4] = {pe::kActionBottom, pe::kActionRight, pe::kActionLeft, pe::kActionTop};
  for (int i = 0; i < 4; ++i) {
    // f is a reference, but [=] copies the Family it refers to. That copy is needed:
    // GenericSprites passes a local Family, which is gone by the time the sprites are drawn.
    add(std::to_string(faceIds[i]), [=, &paint](Picture& c, int x, int y) {
      RoundButton(c, x, y, Rgba{120, 116, 110, 255});
      if (f.symbols) {
        FaceSymbol(c, x, y, i, f.faceColors[i]);
      } else {
        paint.Text(c, f.faces[i], x + 32, y + 32, 28, 36, f.faceColors[i]);
      }
    });
  }
  const std::pair<int, const char*> pills[] = {
      {pe::kLeftShoulder, f.shoulders[0]}, {pe::kRightShoulder, f.shoulders[1]},
      {pe::kBack, f.back},                 {pe::kStart, f.start},
      {pe::kGuide, "HOME"},                {pe::kLeftStickButton, f.stickButtons[0]},
      {pe::kRightStickButton, f.stickButtons[1]}};
  for (const auto& [id, label] : pills) {
    // label = label makes a real copy of the pointer; C++17 does not let a lambda capture a
    // structured binding by its plain name.
    add(std::to_string(id), [&paint, label = label](Picture& c, int x, int y) {
      PillButton(c, x, y);
      paint.Text(c, label, x + 32, y + 32, 22, 44, kWhite);
    });
  }
  const int arms[4] = {pe::kDPadUp, pe::kDPadDown, pe::kDPadLeft, pe::kDPadRight};
  for (int i = 0; i < 4; ++i)
    add(std::to_string(arms[i]), [i](Picture& c, int x, int y) { DPad(c, x, y, i); });
  return out;
}

// A generic pad: the standard elements by name, and raw joystick elements ("Button 1", "Axis 1").
std::vector<Sprite> GenericSprites(Painter& paint) {
  const Family plain{{"1", "2", "3", "4"},
                     {kWhite, kWhite, kWhite, kWhite},
                     {"L1", "R1"},
                     {"L2", "R2"},
                     "SELECT",
                     "START",
                     {"L3", "R3"},
                     false};
  namespace pe = eng::pad_element;
  // Indexed by element number, so the order must match the pad_element constants. A new element
  // needs its name here too: a slot left unfilled is null, and assigning null to a std::string is
  // undefined.
  const char* names[pe::kElementCount] = {
      "Left Stick X",   "Left Stick Y",   "Right Stick X",     "Right Stick Y",
      "Left Trigger",   "Right Trigger",  "Action Bottom",     "Action Right",
      "Action Left",    "Action Top",     "Left Shoulder",     "Right Shoulder",
      "Back",           "Start",          "Guide",             "Left Stick Button",
      "Right Stick Button", "D-Pad Up",   "D-Pad Down",        "D-Pad Left",
      "D-Pad Right"};
  std::vector<Sprite> byNumber = PadSprites(paint, plain);
  std::vector<Sprite> out;
  for (Sprite& s : byNumber) {
    // Drops the signed halves, which get spelled-out names further down. stoi stops at the sign,
    // so without this test a half would come through as a second sprite under the whole axis's
    // name. Of the 31 sprites 21 remain.
    if (s.name.back() == '+' || s.name.back() == '-') continue;
    s.name = names[std::stoi(s.name)];
    out.push_back(std::move(s));
  }
  struct Half {
    const char* name;
    const char* label;
    float dx, dy;
  };
  for (Half h : {Half{"Left Stick Right", "L", 1, 0}, {"Left Stick Left", "L", -1, 0},
                 {"Left Stick Up", "L", 0, -1}, {"Left Stick Down", "L", 0, 1},
                 {"Right Stick Right", "R", 1, 0}, {"Right Stick Left", "R", -1, 0},
                 {"Right Stick Up", "R", 0, -1}, {"Right Stick Down", "R", 0, 1}}) {
    out.push_back({h.name, [h, &paint](Picture& c, int x, int y) {
                     Stick(c, x, y, paint, h.label, h.dx, h.dy, false);
                   }});
  }
  // Raw buttons and axes are counted from 1, both in the sprite's name and in the label drawn on
  // it.
  for (int i = 1; i <= 16; ++i) {
    out.push_back({"Button " + std::to_string(i), [i, &paint](Picture& c, int x, int y) {
                     RoundButton(c, x, y, Rgba{120, 116, 110, 255});
                     paint.Text(c, std::to_string(i), x + 32, y + 32, 26, 36, kWhite);
                   }});
  }
  for (int i = 1; i <= 8; ++i) {
    out.push_back({"Axis " + std::to_string(i), [i, &paint](Picture& c, int x, int y) {
                     // The temporary string lives until the Stick call ends, so its c_str()
                     // pointer is valid for the drawing. A raw axis has no known direction, so
                     // each one is shown with a left and a right arrow.
                     Stick(c, x, y, paint, ("A" + std::to_string(i)).c_str(), 1, 0, true);
                   }});
  }
  return out;
}

// The touch controls: the stick by axis and pole, and the round buttons.
std::vector<Sprite> CustomSprites(Painter& paint) {
  std::vector<Sprite> out;
  struct Pole {
    const char* name;
    float dx, dy;
  };
  // Each pole is listed twice, by axis and sign and by direction, and both names give the same
  // picture: "Stick Vertical+" looks like "Stick Up".
  for (Pole p : {Pole{"Stick Horizontal+", 1, 0}, {"Stick Horizontal-", -1, 0},
                 {"Stick Vertical+", 0, -1}, {"Stick Vertical-", 0, 1}, {"Stick Right", 1, 0},
                 {"Stick Left", -1, 0}, {"Stick Up", 0, -1}, {"Stick Down", 0, 1}}) {
    out.push_back({p.name, [p](Picture& c, int x, int y) {
                     c.Fill(x, y, x + kCell, y + kCell, Rgba{60, 52, 44, 200},
                            [&](float px, float py) { return Circle(px, py, x + 32, y + 32, 28); });
                     // The knob is shifted 8 pixels toward the pole, so its edge reaches 19 from
                     // the centre; the arrow, centred at 21, marks the direction in front of it.
                     c.Fill(x, y, x + kCell, y + kCell, Rgba{236, 226, 206, 255}, [&](float px, float py) {
                       return Circle(px, py, x + 32 + p.dx * 8, y + 32 + p.dy * 8, 11);
                     });
                     Arrow(c, x, y, p.dx, p.dy, 32 + p.dx * 21, 32 + p.dy * 21, 5, kWhite);
                   }});
  }
  struct Button {
    const char* name;
    const char* label;
  };
  for (Button b : {Button{"Interact Button", "USE"}, {"Call Night Button", "NIGHT"},
                   {"Build Preview Button", "BUILD"}, {"Lock Target Button", "LOCK"},
                   {"Sprint Button", "RUN"}, {"Zoom Button", "ZOOM"}, {"Command Button", "CMD"},
                   {"Smart Command Button", "SMART"}, {"Select All Army Button", "ARMY"},
                   {"Time Scale Button", "TIME"}, {"Pause Button", "II"}}) {
    // The light disc shows as a 4 pixel rim around the dark one. Labels start at size 18 and Text
    // shrinks them if they pass 40 pixels.
    out.push_back({b.name, [b, &paint](Picture& c, int x, int y) {
                     c.Fill(x, y, x + kCell, y + kCell, Rgba{255, 255, 255, 200},
                            [&](float px, float py) { return Circle(px, py, x + 32, y + 32, 28); });
                     c.Fill(x, y, x + kCell, y + kCell, Rgba{60, 52, 44, 220},
                            [&](float px, float py) { return Circle(px, py, x + 32, y + 32, 24); });
                     paint.Text(c, b.label, x + 32, y + 32, 18, 40, kWhite);
                   }});
  }
  return out;
}

// Draws the sprites row by row onto one sheet while building the matching JSON, then writes the
// PNG before the JSON. If the PNG fails, the JSON is not written. The texture path in the JSON has
// a fixed prefix and does not depend on folder.
bool WriteAsset(const std::filesystem::path& folder, const std::string& asset,
                const std::vector<Sprite>& sprites) {
  // Rounds up to whole rows: 31 sprites give (31 + 7) / 8 = 4 rows, 53 give 7.
  const int rows = static_cast<int>((sprites.size() + kColumns - 1) / kColumns);
  Picture canvas(kColumns * kCell, rows * kCell);
  std::string json = "{\n  \"type\": \"SpriteAtlas\",\n  \"fields\": {\n    \"texture\": \"resources/Sprite Assets/" +
                     asset + ".png\",\n    \"pixelsPerUnit\": 100,\n    \"sprites\": [\n";
  for (size_t i = 0; i < sprites.size(); ++i) {
    // With 4 rows, sprite 9 is in column 1, row 1: it is drawn at y = 64 from the top, but its
    // rectangle is listed with bottom (4 - 1 - 1) * 64 = 128.
    const int col = static_cast<int>(i % kColumns), row = static_cast<int>(i / kColumns);
    sprites[i].draw(canvas, col * kCell, row * kCell);
    // Atlas rectangles count from the picture's lower-left corner.
    const int bottom = (rows - 1 - row) * kCell;
    std::string name;
    // Quotes and backslashes get a backslash in front so that a name cannot end its JSON string
    // early.
    for (char ch : sprites[i].name) {
      if (ch == '"' || ch == '\\') name += '\\';
      name += ch;
    }
    // The last entry gets no comma, since JSON does not allow a trailing one.
    json += "      { \"name\": \"" + name + "\", \"rect\": [" + std::to_string(col * kCell) + ", " +
            std::to_string(bottom) + ", " + std::to_string(kCell) + ", " + std::to_string(kCell) +
            "] }" + (i + 1 < sprites.size() ? ",\n" : "\n");
  }
  json += "    ]\n  }\n}\n";
  std::string error;
  const std::string png = (folder / (asset + ".png")).string();
  if (!eng::detail::WritePng(png, canvas.width(), canvas.height(), canvas.BottomUp(), error)) {
    std::fprintf(stderr, "glyph_sprites: %s: %s\n", png.c_str(), error.c_str());
    return false;
  }
  const std::string path = (folder / (asset + ".json")).string();
  FILE* f = std::fopen(path.c_str(), "wb");
  // The null test comes first so that fwrite never sees a null file. A short write counts as a
  // failure too, and then the file is open and has to be closed below.
  if (!f || std::fwrite(json.data(), 1, json.size(), f) != json.size()) {
    std::fprintf(stderr, "glyph_sprites: cannot write %s\n", path.c_str());
    if (f) std::fclose(f);
    return false;
  }
  std::fclose(f);
  std::printf("%s: %zu sprites\n", asset.c_str(), sprites.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: glyph_sprites <output folder>\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code ec;
  // The error_code form does not throw. If the folder cannot be made, this shows up as a failed
  // write in WriteAsset.
  std::filesystem::create_directories(folder, ec);
  std::string error;
  const std::string fontPath = eng::Fonts::Find("DejaVuSans-Bold.ttf");
  std::unique_ptr<eng::detail::FontFace> face =
      fontPath.empty() ? nullptr : eng::detail::FontFace::Load(fontPath, error);
  // Reached both when no font was found, with error still empty, and when loading it failed.
  if (!face) {
    std::fprintf(stderr, "glyph_sprites: no DejaVu Sans Bold (package fonts-dejavu-core) %s\n",
                 error.c_str());
    return 1;
  }
  // face and paint stay alive to the end of main, as the sprite closures need.
  Painter paint(face.get());
  const Rgba green{110, 200, 90, 255}, red{230, 90, 80, 255}, blue{90, 150, 240, 255},
      yellow{240, 200, 70, 255}, pink{230, 140, 200, 255}, teal{80, 200, 190, 255};
  // Labels and colours go by position, in the order bottom, right, left, top, and not by letter;
  // that is why A comes first here and second in the last family.
  const Family xbox{{"A", "B", "X", "Y"}, {green, red, blue, yellow}, {"LB", "RB"}, {"LT", "RT"},
                    "VIEW", "MENU", {"LS", "RS"}, false};
  // The face labels are empty because symbols is true: FaceSymbol draws these buttons and the
  // labels are not read.
  const Family playstation{{"", "", "", ""}, {blue, red, pink, teal}, {"L1", "R1"}, {"L2", "R2"},
                           "SHARE", "OPT", {"L3", "R3"}, true};
  const Family nintendo{{"B", "A", "Y", "X"}, {kWhite, kWhite, kWhite, kWhite}, {"L", "R"},
                        {"ZL", "ZR"}, "-", "+", {"LS", "RS"}, false};
  bool ok = WriteAsset(folder, "keyboard_glyphs", KeyboardSprites(paint));
  // WriteAsset stands left of && so that it runs even after an earlier failure; with ok first, one
  // failed asset would skip all that follow. The exit code is 1 if any of them failed.
  ok = WriteAsset(folder, "mouse_glyphs", MouseSprites()) && ok;
  ok = WriteAsset(folder, "xbox_glyphs", PadSprites(paint, xbox)) && ok;
  ok = WriteAsset(folder, "playstation_glyphs", PadSprites(paint, playstation)) && ok;
  ok = WriteAsset(folder, "switch_default_glyphs", PadSprites(paint, nintendo)) && ok;
  ok = WriteAsset(folder, "generic_glyphs", GenericSprites(paint)) && ok;
  ok = WriteAsset(folder, "custom_glyphs", CustomSprites(paint)) && ok;
  return ok ? 0 : 1;
}
