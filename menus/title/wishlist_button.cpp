/*
 * Answers the wishlist press with a log entry, through a handler that Describe registers under its
 * name.
 */
#include "menus/title/wishlist_button.h"

#include "engine/content/fields.h"
#include "engine/core/log.h"

namespace vostamar {

void WishlistButton::Describe(eng::Fields<WishlistButton>& f) {
  f.Method("Wishlist", &WishlistButton::Wishlist);
}

void WishlistButton::Wishlist() {
  eng::Log::Info("Wishlist: this build has no store page to open.", this);
}

}  // namespace vostamar
