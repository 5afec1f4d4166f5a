#pragma once
// The version line of the title screen: "version " and the build's revision (the commit the
// build was made from, written into the "Revision" resource at build time), or the
// application's version when that resource is missing or empty.
#include <memory>
#include <string>
#include <string_view>

#include "engine/content/asset.h"
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class Text;
}

namespace vostamar {

/// The build's revision; the resource "Revision" (content/resources/Revision.json).
class Revision : public eng::Asset {
 public:
  static constexpr const char* kResourcePath = "resources/Revision.json";
  std::string RevisionNumber;  ///< The commit of the build; empty when unknown.
  static void Describe(eng::Fields<Revision>& f);
};

class VersionNumberDisplay : public eng::Behaviour {
 public:
  eng::Ref<eng::Text> display;  ///< The version line.
  /// The revision loaded by the last display that woke; none when the resource is missing.
  static std::shared_ptr<Revision> revision;

  /// "version " + the revision number, or + `applicationVersion` when there is no usable one.
  static std::string VersionText(const Revision* revision, std::string_view applicationVersion);
  /// The "Revision" resource of the current content; none (not logged) when there is none.
  static std::shared_ptr<Revision> LoadRevision();

  void Awake() override;
  static void Describe(eng::Fields<VersionNumberDisplay>& f);
  const char* typeName() const override { return "VersionNumberDisplay"; }
};

}  // namespace vostamar
