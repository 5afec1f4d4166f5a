/*
 * Builds an engine from the game's own content and leaves each test on the open screen, with the
 * manager, the tab helper and the frame already looked up. Content, input and game types are set
 * up before the scene is loaded, because the scene is made from them. Tests then press menu
 * actions or select tab buttons, each followed by frames in which the screen reacts, and reach
 * single rows by a path of object names.
 */
#pragma once
// The settings screen as authored (content/templates/ui/settings/), opened in the test scene
// "SettingsScreenTest" with a settings manager on a fresh save folder, driven by the scripted
// input device.
#include <gtest/gtest.h>

#include <string>

#include "core/game_start.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input.h"
#include "engine/platform/cursor.h"
#include "engine/platform/screen.h"
#include "engine/render/render_settings.h"
#include "engine/services/scoped_save_folder.h"
#include "engine/ui/canvas.h"
#include "ui/settings/settings_manager.h"
#include "ui/settings/settings_ui_helper.h"
#include "ui/ui_frame.h"
#include "ui/ui_frame_manager.h"
#include "ui/voui_buttons.h"

namespace vostamar::test {

class SettingsScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Screen::Reset();
    eng::Cursor::SetVisible(true);
    eng::QualitySettings::Reset();
    content_ = &eng::Content::Install(h_.engine(), VOSTAMAR_SOURCE_DIR "/content");
    input_ = &eng::InputSystem::Install(h_.engine(), VOSTAMAR_SOURCE_DIR "/content/input");
    RegisterAllGameTypes(content_->types());
    h_.engine().AddModule(std::make_unique<eng::CanvasUpdater>());
    ASSERT_NE(h_.engine().scenes().LoadScene("SettingsScreenTest"), nullptr);
    // Taking the count right after the load makes a content error fail here, before it can surface
    // as a puzzling failure in a test. A fatal failure in SetUp also skips the test body.
    ASSERT_EQ(content_->TakeErrorCount(), 0);
    input_->scripted().MovePointer({5, 5});
    Step(2);
    settings_ = SettingsManager::Instance();
    ASSERT_NE(settings_, nullptr);
    for (SettingsUIHelper* h : eng::FindObjectsOfType<SettingsUIHelper>(true)) helper_ = h;
    ASSERT_NE(helper_, nullptr);
    frame_ = helper_->targetFrame.get();
    ASSERT_EQ(UIFrameManager::instance->ActiveFrame(), frame_);
  }
  void TearDown() override {
    h_.engine().scenes().DestroyEverything();
    eng::Screen::Reset();
    eng::QualitySettings::Reset();
  }
  void Step(int frames = 1) { h_.Step(frames); }
  /// One press of a menu action.
  void Tap(const char* action) {
    // One frame held and one released, so that tapping the same action again counts as a new
    // press.
    input_->scripted().HoldAction(action);
    Step();
    input_->scripted().ReleaseAction(action);
    Step();
  }
  /// The object at `path` below the settings panel ("Gameplay Content/Language").
  eng::GameObject* Find(const std::string& path) {
    eng::Transform* t = &frame_->gameObject().transform();
    t = Child(t, "Panel");
    size_t start = 0;
    // For "Gameplay Content/Language" the first round takes characters 0 to 15 and the second
    // starts at 17. The last name moves start past the end of the path, which ends the loop, and a
    // name that is not found ends it with null.
    while (t && start <= path.size()) {
      size_t end = path.find('/', start);
      if (end == std::string::npos) end = path.size();
      t = Child(t, path.substr(start, end - start));
      start = end + 1;
    }
    return t ? &t->gameObject() : nullptr;
  }
  // Looks at direct children only and returns the first match, so names must be unique among
  // siblings.
  static eng::Transform* Child(eng::Transform* t, const std::string& name) {
    for (eng::Transform* c : t->children())
      if (c->gameObject().name() == name) return c;
    return nullptr;
  }
  VOUITextButton* Tab(const char* name) {
    eng::GameObject* g = Find(std::string(name) + " Tab");
    return g ? g->GetComponent<VOUITextButton>() : nullptr;
  }
  /// Opens a tab by selecting its button, as the pointer or the tab keys do.
  void Open(const char* tab) {
    frame_->Select(Tab(tab));
    Step();
  }

  // Declared before the engine so that it is destroyed after it.
  eng::ScopedSaveFolder save_;
  eng::EngineHarness h_;
  eng::Content* content_ = nullptr;
  eng::InputSystem* input_ = nullptr;
  SettingsManager* settings_ = nullptr;
  SettingsUIHelper* helper_ = nullptr;
  UIFrame* frame_ = nullptr;
};

}  // namespace vostamar::test
