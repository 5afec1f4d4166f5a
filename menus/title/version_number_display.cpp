/*
 * Builds the title's version line once, when the component wakes: Awake loads the revision
 * resource into the shared static, and VersionText picks between it and the application version.
 */
#include "menus/title/version_number_display.h"

#include <algorithm>
#include <cctype>

#include "engine/content/content.h"
#include "engine/content/fields.h"
#include "engine/core/engine.h"
#include "engine/services/files.h"
#include "engine/ui/graphic.h"

namespace vostamar {

std::shared_ptr<Revision> VersionNumberDisplay::revision;

void Revision::Describe(eng::Fields<Revision>& f) {
  f.Field("RevisionNumber", &Revision::RevisionNumber);
}

void VersionNumberDisplay::Describe(eng::Fields<VersionNumberDisplay>& f) {
  f.Field("display", &VersionNumberDisplay::display);
}

std::string VersionNumberDisplay::VersionText(const Revision* revision,
                                              std::string_view applicationVersion) {
  // A revision made only of blanks counts as missing, so with application version "1.2" the line
  // reads "version 1.2".
  const bool usable =
      revision && std::any_of(revision->RevisionNumber.begin(), revision->RevisionNumber.end(),
                              [](unsigned char c) { return !std::isspace(c); });
  return "version " + (usable ? revision->RevisionNumber : std::string(applicationVersion));
}

std::shared_ptr<Revision> VersionNumberDisplay::LoadRevision() {
  eng::Content* content = eng::Content::Current();
  // Testing for the file first makes a missing resource an ordinary null result.
  if (!content || !eng::Files::Exists(content->ResolvePath(Revision::kResourcePath)))
    return nullptr;
  return content->Load<Revision>(Revision::kResourcePath);
}

void VersionNumberDisplay::Awake() {
  // Replaces the shared value even when nothing was loaded, so an older revision does not linger.
  revision = LoadRevision();
  if (eng::Text* text = display.get())
    text->SetText(VersionText(revision.get(), eng::Application::version()));
}

}  // namespace vostamar
