/*
 * Looks up the running platform in a list of barred ones; the caller does the removing.
 */
#include "menus/title/page_platform_filter.h"

#include <algorithm>

#include "engine/content/fields.h"

namespace vostamar {

void PagePlatformFilter::Describe(eng::Fields<PagePlatformFilter>& f) {
  f.Field("disallowedPlatforms", &PagePlatformFilter::disallowedPlatforms);
}

// An empty list allows every platform.
bool PagePlatformFilter::IsAllowed() const {
  return std::find(disallowedPlatforms.begin(), disallowedPlatforms.end(),
                   eng::CurrentPlatform()) == disallowedPlatforms.end();
}

}  // namespace vostamar
