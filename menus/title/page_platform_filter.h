#pragma once
// Marks a carousel page, or a page's menu, that is not meant for some platforms; the carousel
// removes it when it wakes on one of them.
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/runtime_platform.h"

namespace vostamar {

class PagePlatformFilter : public eng::Behaviour {
 public:
  std::vector<eng::RuntimePlatform> disallowedPlatforms;  ///< Where the object is removed.

  /// Whether the running platform is not one of the disallowed.
  bool IsAllowed() const;

  static void Describe(eng::Fields<PagePlatformFilter>& f);
  const char* typeName() const override { return "PagePlatformFilter"; }
};

}  // namespace vostamar
