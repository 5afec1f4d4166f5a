#include "engine/ui/graphic.h"

#include "engine/content/fields.h"

namespace eng {

void Graphic::Describe(Fields<Graphic>& f) { f.Field("color", &Graphic::color); }

void Image::Describe(Fields<Image>& f) {
  f.Base<Graphic>();
  f.Field("sprite", &Image::sprite);
}

void Text::Describe(Fields<Text>& f) {
  f.Base<Graphic>();
  f.Field("text", &Text::text);
}

}  // namespace eng
