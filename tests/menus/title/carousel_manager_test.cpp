// The page carousel over a 1280-wide viewport: the content with its copies, where each move
// lands for one, two and three pages with and without looping, the eased slide on scaled time,
// the menu cross-fade with the page's music, the selection once both have come to rest, the
// platform filter, and keys that do nothing over another frame.
#include "menus/title/carousel_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/content/content.h"
#include "core/game_start.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/scroll_rect.h"
#include "menus/title/page_menus.h"
#include "menus/title/page_platform_filter.h"
#include "presentation/audio/music_manager.h"
#include "tests/ui/ui_frame_fixture.h"

namespace vostamar {
namespace {

using testing_frames::Probe;

// 4800 samples on one channel at 48000 a second make a tenth of a second of constant level. The
// tests compare which clip was requested, so the sound itself does not matter.
std::shared_ptr<eng::AudioClip> Piece(const char* name) {
  return eng::AudioClip::FromSamples(name, std::vector<float>(4800, 0.1f), 1, 48000);
}

/// The frame world of the frame tests (a 1280 x 720 canvas, the game's input table on the
/// scripted device) with a carousel in a title frame; one per case.
class CarouselWorld : public testing_frames::FrameTest {
 public:
  // The tests create this fixture as a local object, and GoogleTest's Test class leaves TestBody
  // pure virtual, so an empty override is needed to make it constructible.
  void TestBody() override {}
  CarouselWorld(int pages, bool loop, std::vector<std::string> extraChildren = {},
                std::vector<int> linuxOnlyExcluded = {}) {
    // GoogleTest calls SetUp and TearDown just for the fixtures it creates itself. Here the
    // constructor and destructor do it, which gives each table row a fresh world within one test.
    SetUp();
    // The copies are instanced through the content layer, as in the game.
    RegisterAllGameTypes(eng::Content::Install(harness.engine(), VOSTAMAR_SOURCE_DIR "/content").types());
    Build(pages, loop, std::move(extraChildren), std::move(linuxOnlyExcluded));
  }
  ~CarouselWorld() override { TearDown(); }

  /// A frame manager with a title frame holding the carousel of `pages` pages, and a second
  /// frame (the settings) beside it.
  void Build(int pages, bool loop, std::vector<std::string> extraChildren = {},
             std::vector<int> linuxOnlyExcluded = {}) {
    auto* ui = eng::CreateGameObject("UI", &canvas->transform());
    // The tree stays inactive while it is wired, so the carousel starts with its loop flag, pages
    // and menus in place. Activating it earlier would let it count pages that are not there yet.
    ui->SetActive(false);
    auto* uiRt = ui->AddComponent<eng::RectTransform>();
    uiRt->SetAnchors({0, 0}, {1, 1});
    uiRt->SetSizeDelta({0, 0});
    frames = ui->AddComponent<UIFrameManager>();
    title = Frame("Title", &ui->transform());
    title->freezePlayer = false;
    settings = Frame("Settings", &ui->transform());
    settingsButton = Widget(*settings, "Back");
    settings->firstSelected = settingsButton;

    auto* view = eng::CreateGameObject("Carousel", &title->transform());
    auto* viewRt = view->AddComponent<eng::RectTransform>();
    viewRt->SetAnchors({0, 0}, {1, 1});
    viewRt->SetSizeDelta({0, 0});
    scroll = view->AddComponent<eng::ScrollRect>();
    // With both axes off the scroll rect takes no scrolling input, which leaves moving the content
    // to the carousel.
    scroll->horizontal = false;
    scroll->vertical = false;
    auto* pagesGo = eng::CreateGameObject("Pages", &view->transform());
    auto* pagesRt = pagesGo->AddComponent<eng::RectTransform>();
    // The row hangs on the left edge at full viewport height with its pivot on the left, so it
    // grows to the right. Its width comes from the fitter below, not from the size delta.
    pagesRt->SetAnchors({0, 0}, {0, 1});
    pagesRt->SetPivot({0, 0.5f});
    pagesRt->SetSizeDelta({0, 0});
    auto* row = pagesGo->AddComponent<eng::HorizontalLayoutGroup>();
    row->childForceExpandWidth = false;
    auto* fit = pagesGo->AddComponent<eng::ContentSizeFitter>();
    fit->SetHorizontalFit(eng::ContentSizeFitter::FitMode::PreferredSize);
    scroll->content = pagesRt;
    // Extra children go in ahead of the pages, so a test can plant a leftover copy where the
    // carousel will find it.
    for (const std::string& name : extraChildren)
      eng::CreateGameObject(name, &pagesGo->transform())->AddComponent<eng::RectTransform>();

    carousel = view->AddComponent<CarouselManager>();
    carousel->scrollRect = scroll;
    carousel->content = pagesRt;
    carousel->frameManager = frames;
    carousel->loop = loop;
    for (int i = 0; i < pages; ++i) {
      const std::string n = "Page " + std::to_string(i);
      auto* page = eng::CreateGameObject(n, &pagesGo->transform());
      page->AddComponent<eng::RectTransform>();
      // The list holds page indices. Such a page disallows Linux, so it drops out when the tests
      // run as that platform.
      if (std::find(linuxOnlyExcluded.begin(), linuxOnlyExcluded.end(), i) !=
          linuxOnlyExcluded.end())
        page->AddComponent<PagePlatformFilter>()->disallowedPlatforms = {
            eng::RuntimePlatform::Linux};
      // The menus hang under the title frame and not in the scrolled row, so they stay in place
      // and fade while the pages slide.
      auto* menu = eng::CreateGameObject(n + " Menu", &title->transform());
      auto* rt = menu->AddComponent<eng::RectTransform>();
      rt->SetAnchors({0, 0}, {1, 1});
      auto* group = menu->AddComponent<eng::CanvasGroup>();
      // menuGroups and firstSelectedPerPage run parallel to the pages: entry i belongs to page i,
      // so both must grow once per turn of this loop.
      carousel->menuGroups.emplace_back(group);
      Probe* button = Widget(*rt, n + " Button");
      buttons.push_back(button);
      carousel->firstSelectedPerPage.emplace_back(button);
    }
    title->firstSelected = buttons.empty() ? nullptr : buttons[0];
    // Brings the rect sizes up to date before activation, since the page widths depend on the
    // width of the viewport.
    eng::Canvas::ForceUpdateCanvases();
    ui->SetActive(true);
    Step();
    frames->ChangeActiveFrame(title);
    Step(2);
  }
  // Gives the row in sibling order with the copies included, so it shows both what was made and
  // where it was put.
  std::vector<std::string> PageNames() const {
    std::vector<std::string> names;
    for (const eng::Transform* t : carousel->content->transform().children())
      names.push_back(t->gameObject().name());
    return names;
  }
  float Position() const { return scroll->horizontalNormalizedPosition(); }
  /// Steps until the move has come to rest and the selection has moved.
  void Settle() {
    // Waiting for the slide alone is not enough, as the selection moves in completeRoutine
    // afterwards. The limit of 120 steps turns a move that does not end into a failed check
    // instead of a hang.
    for (int i = 0; i < 120 && (carousel->isSliding || carousel->completeRoutine.running()); ++i)
      Step();
  }
  void PressRight() {
    scripted().TapKey(eng::KeyCode::E);  // "Wardrobe Rotate Right"
    Step(2);
  }

  UIFrameManager* frames = nullptr;
  UIFrame* title = nullptr;
  UIFrame* settings = nullptr;
  Probe* settingsButton = nullptr;
  eng::ScrollRect* scroll = nullptr;
  CarouselManager* carousel = nullptr;
  std::vector<Probe*> buttons;
};

TEST(Carousel, LaysOutThePagesWithTheirCopies) {
  struct Case {
    int pages;
    bool loop;
    int contentCount, startIndex;
    std::vector<std::string> names;
  };
  // Looping puts a copy of the last page in front and one of the first page behind, so three pages
  // make five entries and page 0 sits at index 1. A single page gets no copies even with looping
  // on and stays at index 0.
  const Case cases[] = {
      {1, true, 1, 0, {"Page 0"}},
      {1, false, 1, 0, {"Page 0"}},
      {2, true, 4, 1, {"Page 1_dupLast", "Page 0", "Page 1", "Page 0_dupFirst"}},
      {2, false, 2, 0, {"Page 0", "Page 1"}},
      {3, true, 5, 1, {"Page 2_dupLast", "Page 0", "Page 1", "Page 2", "Page 0_dupFirst"}},
      {3, false, 3, 0, {"Page 0", "Page 1", "Page 2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pages) + (c.loop ? " pages, looping" : " pages"));
    CarouselWorld w(c.pages, c.loop);
    EXPECT_EQ(w.carousel->realPageCount, c.pages);
    EXPECT_EQ(w.carousel->contentCount, c.contentCount);
    EXPECT_EQ(w.PageNames(), c.names);
    EXPECT_EQ(w.carousel->currentContentIndex, c.startIndex);
    EXPECT_EQ(w.carousel->currentPage, 0);
    EXPECT_NEAR(w.Position(), w.carousel->PositionOf(c.startIndex), 1e-4f);
    EXPECT_NEAR(w.scroll->viewRect()->width(), 1280.0f, 0.5f);
    // Copies are as wide as real pages: three looping pages give 5 x 1280 = 6400.
    EXPECT_NEAR(w.carousel->content->width(), 1280.0f * c.contentCount, 0.5f) << "full-width pages";
    EXPECT_EQ(w.title->CurrentSelection(), w.buttons[0]);
  }
}

TEST(Carousel, EveryMoveLandsOnItsPage) {
  struct Case {
    int pages;
    bool loop;
    int from;
    bool next;
    int page, index;  // where it comes to rest
  };
  // With copies the resting index is the page plus one, otherwise it equals the page. From page 2
  // of three, next wraps to page 0 and must rest at index 1, not on the copy of page 0 at index 4.
  // Without looping the same move stays on page 2, and a single page goes nowhere in either
  // direction.
  const Case cases[] = {
      {1, true, 0, true, 0, 0},    {1, true, 0, false, 0, 0},   {1, false, 0, true, 0, 0},
      {2, true, 0, true, 1, 2},    {2, true, 0, false, 1, 2},   {2, true, 1, true, 0, 1},
      {2, true, 1, false, 0, 1},   {2, false, 0, true, 1, 1},   {2, false, 0, false, 0, 0},
      {2, false, 1, true, 1, 1},   {3, true, 0, true, 1, 2},    {3, true, 1, true, 2, 3},
      {3, true, 2, true, 0, 1},    {3, true, 0, false, 2, 3},   {3, true, 1, false, 0, 1},
      {3, true, 2, false, 1, 2},   {3, false, 2, true, 2, 2},   {3, false, 0, false, 0, 0},
      {3, false, 1, false, 0, 0},  {3, false, 1, true, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pages) + (c.loop ? " looping" : "") + " from " +
                 std::to_string(c.from) + (c.next ? " next" : " previous"));
    CarouselWorld w(c.pages, c.loop);
    w.carousel->GoToPage(c.from);
    w.Settle();
    ASSERT_EQ(w.carousel->currentPage, c.from);
    c.next ? w.carousel->GoToNextPage() : w.carousel->GoToPreviousPage();
    // Checked before a frame has run: currentPage names the target from the call on, while the
    // content still has to travel.
    EXPECT_EQ(w.carousel->currentPage, c.page) << "the page changes as the move starts";
    w.Settle();
    EXPECT_EQ(w.carousel->currentPage, c.page);
    EXPECT_EQ(w.carousel->currentContentIndex, c.index);
    EXPECT_NEAR(w.Position(), w.carousel->PositionOf(c.index), 1e-4f) << "no jump left to see";
    EXPECT_EQ(w.title->CurrentSelection(), w.buttons[static_cast<size_t>(c.page)]);
  }
}

TEST(Carousel, SlidesOnAnEasedCurveOfScaledTime) {
  CarouselWorld w(3, true);
  // One second of slide at a quarter second per step makes four steps, so the expected values can
  // be worked out by hand.
  w.carousel->slideDuration = 1;
  w.harness.delta = 0.25f;
  // Page 1 is the target, and it lies at index 2 because of the copy in front.
  const float start = w.Position(), end = w.carousel->PositionOf(2);
  auto progress = [&] { return (w.Position() - start) / (end - start); };
  w.carousel->GoToNextPage();
  EXPECT_NEAR(progress(), 0, 1e-4f);
  EXPECT_TRUE(w.carousel->isSliding);
  w.Step();
  // The curve is 3t² - 2t³: at t = 0.25 that is 0.1875 - 0.03125 = 0.15625, where a linear slide
  // would show 0.25.
  EXPECT_NEAR(progress(), 0.15625f, 1e-4f);
  // Frames go on but scaled time does not, so neither these four steps nor the two inside
  // PressRight advance the slide.
  eng::Time::SetTimeScale(0);
  w.Step(4);
  EXPECT_NEAR(progress(), 0.15625f, 1e-4f) << "held while time stands still";
  w.PressRight();
  EXPECT_EQ(w.carousel->currentPage, 1) << "no move while a slide runs";
  eng::Time::SetTimeScale(1);
  w.Step();
  // One step after the pause t is 0.5, which the curve maps to 0.5. Had the paused frames counted,
  // the slide would be over by now.
  EXPECT_NEAR(progress(), 0.5f, 1e-4f);
  w.Step(2);
  EXPECT_NEAR(progress(), 1, 1e-4f);
  EXPECT_FALSE(w.carousel->isSliding);
}

TEST(Carousel, CrossFadesTheMenusWithTheMusicAndSelectsOnceBothRest) {
  CarouselWorld w(3, true);
  auto* musicGo = eng::CreateGameObject("Music");
  // Inactive while it is put together, so the music manager wakes with its audio source already
  // beside it.
  musicGo->SetActive(false);
  musicGo->AddComponent<eng::AudioSource>();
  MusicManager* music = musicGo->AddComponent<MusicManager>();
  musicGo->SetActive(true);
  const auto title0 = Piece("Title"), trials = Piece("Trials");
  // Indexed by page: page 2 has a null entry, and the fourth belongs to no page, so the list may
  // be longer than the carousel.
  w.carousel->pageMusic = {title0, trials, nullptr, Piece("Past the pages")};
  w.harness.delta = 0.1f;
  w.carousel->GoToNextPage();
  EXPECT_EQ(music->requestedMusic, trials);
  w.Step();
  eng::CanvasGroup* from = w.carousel->menuGroups[0].get();
  eng::CanvasGroup* to = w.carousel->menuGroups[1].get();
  // One step of 0.1 s moves the fade by a third, so it is linear over 0.3 s and the two steps
  // below finish it.
  EXPECT_NEAR(from->alpha, 2.0f / 3.0f, 1e-3f);
  EXPECT_NEAR(to->alpha, 1.0f / 3.0f, 1e-3f);
  w.Step(2);
  EXPECT_TRUE(w.carousel->fadeDone);
  EXPECT_FALSE(w.carousel->slideDone) << "the slide takes longer than the fade";
  EXPECT_TRUE(to->interactable && to->blocksRaycasts);
  // The negated "or" demands that both flags are off; a faded menu that still took clicks would
  // cover the new one.
  EXPECT_FALSE(from->interactable || from->blocksRaycasts);
  EXPECT_EQ(w.title->CurrentSelection(), w.buttons[0]);
  while (!w.carousel->slideDone) w.Step();
  // The loop above stops on the very frame that sets slideDone, which lets this line catch the
  // selection before it moves.
  EXPECT_EQ(w.title->CurrentSelection(), w.buttons[0]) << "one frame after the move ends";
  w.Step();
  EXPECT_EQ(w.title->CurrentSelection(), w.buttons[1]);

  w.carousel->GoToNextPage();
  w.Settle();
  EXPECT_EQ(music->requestedMusic, trials) << "an empty entry keeps the piece";
}

TEST(Carousel, FilteredPagesAndOldCopiesAreGoneBeforeTheCopiesAreMade) {
  // Page 1 is filtered out and an old copy is planted. If either were still there when the copies
  // are made, it would be counted as a page; instead pages 0 and 2 remain, and the leading copy is
  // taken from page 2.
  CarouselWorld w(3, true, {"Page 9_dupFirst"}, {1});
  EXPECT_EQ(w.carousel->realPageCount, 2);
  EXPECT_EQ(w.PageNames(),
            (std::vector<std::string>{"Page 2_dupLast", "Page 0", "Page 2", "Page 0_dupFirst"}));
}

TEST(Carousel, KeysMoveOnlyWhileItsFrameIsTheActiveOne) {
  CarouselWorld w(3, true);
  w.frames->ChangeActiveFrame(w.settings);
  w.Step();
  w.PressRight();
  w.Settle();
  EXPECT_EQ(w.carousel->currentPage, 0);
  EXPECT_EQ(w.settings->CurrentSelection(), w.settingsButton) << "the settings keep their selection";
  w.frames->CloseActiveFrame();
  w.Step(2);
  // No Settle is needed before the next check, because the page number changes as the move starts.
  w.PressRight();
  EXPECT_EQ(w.carousel->currentPage, 1);
  w.Settle();
  EXPECT_EQ(w.title->CurrentSelection(), w.buttons[1]);
}

TEST(PagePlatformFilter, AllowsEveryPlatformButTheListed) {
  eng::EngineHarness h;
  auto* filter = h.scene().CreateGameObject("Page")->AddComponent<PagePlatformFilter>();
  filter->disallowedPlatforms = {eng::RuntimePlatform::Android, eng::RuntimePlatform::IOS};
  eng::SetPlatformForTesting(eng::RuntimePlatform::Android);
  EXPECT_FALSE(filter->IsAllowed());
  // The same filter gives another answer after the switch, so IsAllowed goes by the current
  // platform and not by one noted earlier.
  eng::SetPlatformForTesting(eng::RuntimePlatform::Linux);
  EXPECT_TRUE(filter->IsAllowed());
}

}  // namespace
}  // namespace vostamar
