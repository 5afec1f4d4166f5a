#pragma once
// Screen-space graphics: a tinted image and a text label. They hold what a UI renderer draws;
// game code only sets their colour, alpha and text.
#include <string>

#include "engine/content/color.h"
#include "engine/core/component.h"

namespace eng {

template <class T>
class Fields;

class Graphic : public Behaviour {
 public:
  Color color = Color::White();  ///< Tint, alpha included. Default opaque white.

  static void Describe(Fields<Graphic>& f);
  void SetAlpha(float alpha) { color.a = alpha; }
  float alpha() const { return color.a; }
  const char* typeName() const override { return "Graphic"; }
};

/// A rectangle filled with a sprite (or plain colour when it has none).
class Image : public Graphic {
 public:
  std::string sprite;  ///< Sprite path under content/, empty for a plain colour.

  static void Describe(Fields<Image>& f);
  const char* typeName() const override { return "Image"; }
};

/// A label; rich-text markup is kept in `text` as authored.
class Text : public Graphic {
 public:
  std::string text;  ///< The label's text. Default empty.

  static void Describe(Fields<Text>& f);
  const char* typeName() const override { return "Text"; }
};

}  // namespace eng
