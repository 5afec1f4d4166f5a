// The title's carousel as the game starts it: past the first-run pop-ups, E turns to the
// Eternal Trials page (its music, its Play selected), Q back and round to the credits; over the
// settings the keys do nothing. The title frame must not freeze time, or no slide would end.
#include <gtest/gtest.h>

#include "core/game_start.h"
#include "core/save_load/match_save_load_handler.h"
#include "engine/audio/audio_clip.h"
#include "engine/content/content.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/input_system.h"
#include "engine/input/scripted_input.h"
#include "engine/services/scoped_save_folder.h"
#include "menus/title/carousel_manager.h"
#include "presentation/audio/music_manager.h"
#include "ui/ui_frame.h"
#include "ui/ui_frame_manager.h"
#include "ui/vostamar_ui_element.h"

namespace vostamar {
namespace {

// Frame limits below count in thirtieths of a second: 300 frames are ten seconds, 90 are three.
constexpr float kDelta = 1.0f / 30.0f;

class TitleCarousel : public ::testing::Test {
 protected:
  void SetUp() override {
    // Save and map are static, so a match left by an earlier test would otherwise still be there
    // when the game starts.
    MatchSaveLoadHandler::currentSave.reset();
    MatchSaveLoadHandler::currentMap.clear();
    content = &eng::Content::Install(engine, VOSTAMAR_SOURCE_DIR "/content");
    RegisterAllGameTypes(content->types());
    input = &eng::InputSystem::Install(engine, VOSTAMAR_SOURCE_DIR "/content/input");
  }
  void TearDown() override { engine.scenes().DestroyEverything(); }
  // The condition is tested before each frame, so one that already holds costs no frame, and the
  // result is read once more after the last. A predicate that stays false turns this into a plain
  // run of `limit` frames.
  template <class F>
  bool RunUntil(F done, int limit) {
    for (int i = 0; i < limit && !done(); ++i) engine.RunFrame(kDelta);
    return done();
  }
  void Tap(eng::KeyCode key) {
    input->scripted().TapKey(key);
    RunUntil([] { return false; }, 3);
  }
  static UIFrame* Open() {
    return UIFrameManager::instance ? UIFrameManager::instance->ActiveFrame() : nullptr;
  }
  // Having no open frame or no selection gives an empty name, so a comparison fails with a
  // readable message instead of following a null pointer.
  static std::string Selected() {
    UIFrame* f = Open();
    return f && f->CurrentSelection() ? f->CurrentSelection()->gameObject().name() : "";
  }
  static std::string Music() {
    MusicManager* m = MusicManager::instance.get();
    return m && m->requestedMusic ? m->requestedMusic->name() : "";
  }
  // The selection moves after the slide, in completeRoutine, so both must have ended before a test
  // reads it.
  bool Rests(CarouselManager* c) {
    return RunUntil([&] { return !c->isSliding && !c->completeRoutine.running(); }, 90);
  }

  // Declared ahead of the engine and therefore destroyed after it, so the folder outlives the
  // world that uses it.
  eng::ScopedSaveFolder save;
  eng::Engine engine;
  eng::Content* content = nullptr;
  eng::InputSystem* input = nullptr;
};

TEST_F(TitleCarousel, TurnsItsPagesByKeysButNotOverTheSettings) {
  StartGame(engine);
  ASSERT_TRUE(RunUntil([] { return Open() != nullptr; }, 300));
  RunUntil([] { return false; }, 10);
  UIFrame* title = UIFrameManager::instance->titleFrame.get();
  // The loop checks the open frame before each tap, because an Escape over the title itself would
  // quit the game instead of closing a pop-up.
  for (int i = 0; i < 4 && Open() != title; ++i) Tap(eng::KeyCode::Escape);
  ASSERT_EQ(Open(), title);
  EXPECT_FALSE(title->freezeTime);
  CarouselManager* carousel = title->GetComponentInChildren<CarouselManager>();
  ASSERT_NE(carousel, nullptr);
  EXPECT_EQ(carousel->realPageCount, 3);
  EXPECT_EQ(Selected(), "Play Button");

  Tap(eng::KeyCode::E);
  ASSERT_TRUE(Rests(carousel));
  EXPECT_EQ(carousel->currentPage, 1);
  EXPECT_EQ(Selected(), "Play Trials Button");
  EXPECT_EQ(Music(), "trialsMusic");
  // This first Q returns from page 1 to page 0; the second one makes the wrap.
  Tap(eng::KeyCode::Q);
  ASSERT_TRUE(Rests(carousel));
  Tap(eng::KeyCode::Q);
  ASSERT_TRUE(Rests(carousel));
  EXPECT_EQ(carousel->currentPage, 2) << "round from the first page to the last";
  // Page 2 rests at index 3, as the copy in front shifts the pages by one, and not at index 0
  // where its own copy lies.
  EXPECT_EQ(carousel->currentContentIndex, 3);
  EXPECT_EQ(Selected(), "Back Button");
  EXPECT_EQ(Music(), "titleMusic") << "the credits keep the music that plays";
  Tap(eng::KeyCode::Return);  // Back: on to the first page
  ASSERT_TRUE(Rests(carousel));
  EXPECT_EQ(carousel->currentPage, 0);
  EXPECT_EQ(Selected(), "Play Button");

  Tap(eng::KeyCode::DownArrow);
  ASSERT_EQ(Selected(), "Settings Button");
  Tap(eng::KeyCode::Return);
  ASSERT_NE(Open(), title);
  UIFrame* settings = Open();
  Tap(eng::KeyCode::E);  // the settings turn their own tabs with it
  // One more second of frames gives a page turn that starts late the time to show.
  RunUntil([] { return false; }, 30);
  EXPECT_EQ(carousel->currentPage, 0) << "the pages stay";
  EXPECT_EQ(Open(), settings);
  EXPECT_EQ(content->TakeErrorCount(), 0);
}

}  // namespace
}  // namespace vostamar
