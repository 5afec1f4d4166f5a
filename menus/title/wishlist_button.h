#pragma once
// The title's wishlist button. This build has no store page to open, so a press is logged and
// does nothing else.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"

namespace vostamar {

class WishlistButton : public eng::Behaviour {
 public:
  void Wishlist();
  static void Describe(eng::Fields<WishlistButton>& f);
  const char* typeName() const override { return "WishlistButton"; }
};

}  // namespace vostamar
