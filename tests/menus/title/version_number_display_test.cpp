// The version line: the build's revision, else the application's version.
#include "menus/title/version_number_display.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/game_start.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"

namespace vostamar {
namespace {
namespace fs = std::filesystem;

TEST(VersionNumberDisplay, ShowsTheRevisionElseTheApplicationVersion) {
  struct Case {
    const char* name;
    const char* file;  // none: no Revision resource
    std::string expected;
  };
  const std::string app = eng::Application::version();
  // The second value is a space and a tab, so the resource loads but its text counts as blank, and
  // the line falls back to the application's version.
  const Case cases[] = {
      {"revision",
       R"({"type": "Revision", "name": "Revision", "fields": {"RevisionNumber": "4f2a9c1"}})",
       "version 4f2a9c1"},
      {"empty", R"({"type": "Revision", "name": "Revision", "fields": {"RevisionNumber": " \t"}})",
       "version " + app},
      {"none", nullptr, "version " + app},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path root = fs::temp_directory_path() / ("version_display_" + std::string(c.name));
    fs::remove_all(root);
    fs::create_directories(root / "resources");
    // The temporary stream closes at the end of this statement, so the JSON is on disk before
    // Content::Install gets the folder.
    if (c.file) std::ofstream(root / "resources" / "Revision.json") << c.file;
    eng::EngineHarness h;
    eng::Content& content = eng::Content::Install(h.engine(), root.string());
    RegisterAllGameTypes(content.types());
    eng::GameObject* go = h.scene().CreateGameObject("Version");
    // The object stays inactive until display is assigned, so what the component does on
    // activation already finds its Text.
    go->SetActive(false);
    auto* text = go->AddComponent<eng::Text>();
    go->AddComponent<VersionNumberDisplay>()->display = text;
    go->SetActive(true);
    EXPECT_EQ(text->text, c.expected);
    // This follows the resource's presence, not its text, so the blank case still expects true.
    // The member is static and "none" runs last, which also shows that an earlier case's resource
    // does not linger.
    EXPECT_EQ(static_cast<bool>(VersionNumberDisplay::revision), c.file != nullptr);
    fs::remove_all(root);
  }
}

}  // namespace
}  // namespace vostamar
