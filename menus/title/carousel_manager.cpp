/*
 * Slides a row of pages inside a scroll rect and keeps menus, music and selection in step with it.
 * Awake drops the pages and menus barred from the platform; Start then counts the rest, adds the
 * edge copies, fits the widths and places page 0, in that order because each step reads the result
 * of the one before. A move goes from Update or a GoTo call into StartTransition, which runs
 * slide, fade and completion as three coroutines. They meet through slideDone and fadeDone, and
 * isSliding holds back new key moves.
 */
#include "menus/title/carousel_manager.h"

#include <algorithm>
#include <string>

#include "core/scene_transition_manager.h"
#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input_system.h"
#include "engine/input/player.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "menus/title/page_menus.h"
#include "menus/title/page_platform_filter.h"
#include "presentation/audio/music_manager.h"
#include "ui/ui_frame.h"
#include "ui/ui_frame_manager.h"
#include "ui/vostamar_ui_element.h"

namespace vostamar {

namespace {
// The size test comes first because the unsigned subtraction would wrap for a name shorter than
// the suffix.
bool EndsWith(const std::string& s, const char* suffix) {
  const std::string x = suffix;
  return s.size() >= x.size() && s.compare(s.size() - x.size(), x.size(), x) == 0;
}
// A copy is known by its name alone, so a real page must not end in either suffix: it would be
// left out of the count and destroyed when looping.
bool IsCopy(const eng::Transform& page) {
  const std::string& name = page.gameObject().name();
  return EndsWith(name, CarouselManager::kDupLastSuffix) ||
         EndsWith(name, CarouselManager::kDupFirstSuffix);
}
// Lays out at once, so that sizes and positions read straight afterwards are current.
void Rebuild(eng::RectTransform* rect) {
  if (rect) eng::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
}
}  // namespace

// Lists the settings but not the run-time state, which Start and the moves work out themselves.
void CarouselManager::Describe(eng::Fields<CarouselManager>& f) {
  f.Field("scrollRect", &CarouselManager::scrollRect);
  f.Field("content", &CarouselManager::content);
  f.Field("frameManager", &CarouselManager::frameManager);
  f.Field("slideDuration", &CarouselManager::slideDuration);
  f.Field("pageMusic", &CarouselManager::pageMusic);
  f.Field("menuGroups", &CarouselManager::menuGroups);
  f.Field("pageMenus", &CarouselManager::pageMenus);
  f.Field("firstSelectedPerPage", &CarouselManager::firstSelectedPerPage);
  f.Field("loop", &CarouselManager::loop);
  f.Field("playerId", &CarouselManager::playerId);
  f.Field("focusDelay", &CarouselManager::focusDelay);
  f.Method("GoToPreviousPage", &CarouselManager::GoToPreviousPage);
  f.Method("GoToNextPage", &CarouselManager::GoToNextPage);
}

float CarouselManager::Smoothstep(float t) { return t * t * (3 - 2 * t); }

// Three looping pages make five children, so index 1 gives 0.25 and index 4 gives 1. The test for
// fewer than two avoids a division by zero.
float CarouselManager::PositionOf(int contentIndex) const {
  return contentCount < 2 ? 0.0f
                          : static_cast<float>(contentIndex) / static_cast<float>(contentCount - 1);
}

// When looping, the copy of the last page takes index 0 and moves each real page up by one.
int CarouselManager::ContentIndexOf(int page) const { return Loops() ? page + 1 : page; }

// ---- Waking and starting -------------------------------------------------------------------

void CarouselManager::Awake() {
  if (eng::RectTransform* pages = content.get()) {
    // Destroying takes a page out of its parent at once, so the count below is the pages left.
    std::vector<eng::Transform*> children = pages->transform().children();
    // The walk uses its own list, since destroying a page changes the parent's children.
    for (eng::Transform* page : children) {
      const PagePlatformFilter* filter = page->gameObject().GetComponent<PagePlatformFilter>();
      if (filter && !filter->IsAllowed()) eng::Destroy(&page->gameObject());
    }
    Rebuild(pages);
  }
  for (const eng::Ref<PageMenus>& menu : pageMenus) {
    PageMenus* m = menu.get();
    const PagePlatformFilter* filter = m ? m->gameObject().GetComponent<PagePlatformFilter>() : nullptr;
    if (filter && !filter->IsAllowed()) eng::Destroy(&m->gameObject());
  }
  Rebuild(content.get());
  // The player is looked up once, so changing playerId after waking has no effect. Without a
  // current input system the default player is used.
  eng::InputSystem* input = eng::InputSystem::Current();
  player_ = input ? &input->player(playerId) : &eng::Input::player();
}

void CarouselManager::Start() {
  // From here on OnEnable may queue the focus itself; before this the pages are not counted yet.
  started_ = true;
  eng::RectTransform* pages = content.get();
  realPageCount = 0;
  if (pages)
    for (const eng::Transform* page : pages->transform().children())
      realPageCount += IsCopy(*page) ? 0 : 1;
  const size_t n = static_cast<size_t>(realPageCount);
  // Short lists gain empty entries and long ones lose their tail, so a page number is a valid
  // index into these three. pageMusic keeps its size, and PlayPageMusic checks the range instead.
  pageMenus.resize(n);
  menuGroups.resize(n);
  firstSelectedPerPage.resize(n);
  if (pageMusic.size() > n)
    eng::Log::Warning("The carousel has " + std::to_string(pageMusic.size()) +
                          " music entries for " + std::to_string(n) +
                          " pages; the entries past the pages are not played.",
                      this);
  for (size_t i = 0; i < n; ++i)
    if (!menuGroups[i])
      eng::Log::Warning("Page " + std::to_string(i) + " of the carousel has no menu group.", this);
  if (realPageCount == 0 || !pages) return;

  // Loops() reads realPageCount, so the count has to be done by now. Old copies go first, or
  // MakeCopies would take one of them for the first or last page.
  if (Loops()) {
    RemoveCopies();
    Rebuild(pages);
    MakeCopies();
    Rebuild(pages);
  }
  // PositionOf divides by this count, so it is taken after the copies are in and before the first
  // SetPosition.
  contentCount = pages->transform().childCount();
  FitPagesToViewport();

  currentPage = 0;
  currentContentIndex = ContentIndexOf(0);
  SetPosition(PositionOf(currentContentIndex));

  // This undoes startHidden on the menus; the loop after it leaves only page 0's entry in
  // menuGroups shown.
  for (const eng::Ref<PageMenus>& menu : pageMenus)
    if (PageMenus* m = menu.get()) m->Show();
  for (size_t i = 0; i < menuGroups.size(); ++i) PageMenus::SetShown(menuGroups[i].get(), i == 0);
  StartCoroutine(InitialFocusNextFrame(currentPage));
}

void CarouselManager::OnEnable() {
  // A later enable restores the selection and music of the page the carousel was left on. The
  // first one is left to Start.
  if (started_ && realPageCount > 0) StartCoroutine(InitialFocusNextFrame(currentPage));
}

void CarouselManager::RemoveCopies() {
  std::vector<eng::Transform*> children = content->transform().children();
  for (eng::Transform* child : children)
    if (IsCopy(*child)) eng::Destroy(&child->gameObject());
}

// Needs at least one page. Both originals are picked before anything is inserted, since the
// indices shift afterwards: A B C becomes C' A B C A'.
void CarouselManager::MakeCopies() {
  eng::Transform& pages = content->transform();
  eng::GameObject& first = pages.GetChild(0)->gameObject();
  eng::GameObject& last = pages.GetChild(pages.childCount() - 1)->gameObject();
  eng::GameObject* front = eng::Instantiate(last, &pages);
  front->SetName(last.name() + kDupLastSuffix);
  front->transform().SetAsFirstSibling();
  eng::GameObject* back = eng::Instantiate(first, &pages);
  back->SetName(first.name() + kDupFirstSuffix);
  back->transform().SetSiblingIndex(pages.childCount() - 1);
}

void CarouselManager::FitPagesToViewport() {
  eng::ScrollRect* scroll = scrollRect.get();
  eng::RectTransform* view = scroll ? scroll->viewRect() : nullptr;
  if (!view || !content) return;
  const float width = view->width();
  // Update compares against this to refit only on a change. When there is no viewport the method
  // returns earlier and the value stays as it was, so a later frame tries again.
  fittedWidth_ = width;
  // The copies are children too and get the same width; equal widths are what make the evenly
  // spaced steps of PositionOf land on whole pages.
  for (eng::Transform* page : content->transform().children()) {
    eng::GameObject& go = page->gameObject();
    eng::LayoutElement* layout = go.GetComponent<eng::LayoutElement>();
    if (!layout) layout = go.AddComponent<eng::LayoutElement>();
    layout->SetPreferredWidth(width);
  }
  Rebuild(content.get());
}

void CarouselManager::SetPosition(float position) {
  if (eng::ScrollRect* scroll = scrollRect.get()) scroll->SetHorizontalNormalizedPosition(position);
}

// ---- Moves ---------------------------------------------------------------------------------

UIFrame* CarouselManager::HoldingFrame() const {
  UIFrameManager* frames = frameManager.get();
  UIFrame* active = frames ? frames->ActiveFrame() : nullptr;
  return active && transform().IsChildOf(active->transform()) ? active : nullptr;
}

bool CarouselManager::TakesInput() const { return !frameManager || HoldingFrame(); }

void CarouselManager::Update() {
  // The pages follow the viewport when the window changes size (or had none at start).
  if (eng::RectTransform* view = scrollRect ? scrollRect->viewRect() : nullptr;
      view && realPageCount > 0 && view->width() != fittedWidth_) {
    FitPagesToViewport();
    // A running slide writes the position each frame, so only a carousel at rest is put back on
    // its page.
    if (!isSliding) SetPosition(PositionOf(currentContentIndex));
  }
  if (SceneTransitionManager* t = SceneTransitionManager::instance.get();
      t && t->sceneTransitionIsRunning)
    return;
  if (!TakesInput() || !player_) return;
  const bool left = player_->GetButtonDown("Wardrobe Rotate Left");
  const bool right = player_->GetButtonDown("Wardrobe Rotate Right");
  // A press during a slide is dropped, not queued. At rest, left wins if both are pressed in one
  // frame.
  if (isSliding) return;
  if (left)
    GoToPreviousPage();
  else if (right)
    GoToNextPage();
}

void CarouselManager::GoToPreviousPage() {
  if (isSliding) return;
  if (!loop) return GoToPage(currentPage - 1);
  if (realPageCount < 2) return;
  // With three pages this slides to content index 0, the copy of page 2, one step to the left.
  // GoToPage(-1) would pick the real page at index 3 and run across the pages between.
  if (currentPage == 0) return StartTransition(0, realPageCount - 1);
  GoToPage(currentPage - 1);
}

void CarouselManager::GoToNextPage() {
  if (isSliding) return;
  if (!loop) return GoToPage(currentPage + 1);
  if (realPageCount < 2) return;
  // The mirror case: from page 2 of three the slide goes to content index 4, the copy of page 0.
  if (currentPage == realPageCount - 1) return StartTransition(contentCount - 1, 0);
  GoToPage(currentPage + 1);
}

// Does not test isSliding, so a direct call during a slide replaces it with a new one.
void CarouselManager::GoToPage(int page) {
  const int n = realPageCount;
  if (n <= 0) return;
  if (loop) {
    // The remainder of a negative number is negative in C++, hence the second step: for page -1 of
    // 3, -1 + 3 gives 2.
    const int logical = ((page % n) + n) % n;
    if (logical == currentPage) return;
    StartTransition(ContentIndexOf(logical), logical);
  } else {
    // Without looping a request past either end stops at the end page, and is ignored if that is
    // already current.
    const int index = std::clamp(page, 0, n - 1);
    if (index == currentPage) return;
    StartTransition(index, index);
  }
}

void CarouselManager::StartTransition(int contentIndex, int logicalPage) {
  currentPage = logicalPage;
  // Drops the focus so that the page being left does not keep it during the slide.
  if (UIFrame* frame = HoldingFrame(); frame && frame->CurrentFocus()) frame->Focus(nullptr);
  if (logicalPage < static_cast<int>(pageMenus.size()))
    if (PageMenus* m = pageMenus[static_cast<size_t>(logicalPage)].get()) m->Show();
  // Ends a move still under way, so that two routines never write the same position or alphas.
  StopCoroutine(slideRoutine);
  StopCoroutine(fadeRoutine);
  StopCoroutine(completeRoutine);
  // Cleared before the new routines start, so the completion routine cannot take the last move's
  // flags for its own.
  slideDone = false;
  fadeDone = false;
  slideRoutine = StartCoroutine(SlideToContentIndexRoutine(contentIndex));
  fadeRoutine = StartCoroutine(FadeMenusRoutine(logicalPage));
  completeRoutine = StartCoroutine(TransitionCompleteRoutine(logicalPage));
}

// ---- The sequences of a move -----------------------------------------------------------------

eng::Coroutine CarouselManager::SlideToContentIndexRoutine(int targetContentIndex) {
  isSliding = true;
  // Starts from where the content stands, so a slide that replaces another goes on without a jump.
  const float start = scrollRect ? scrollRect->horizontalNormalizedPosition() : 0.0f;
  const float end = PositionOf(targetContentIndex);
  float elapsed = 0;
  for (;;) {
    // A duration of zero or less goes straight to the end and avoids the division.
    const float t = slideDuration > 0 ? std::clamp(elapsed / slideDuration, 0.0f, 1.0f) : 1.0f;
    SetPosition(start + (end - start) * Smoothstep(t));
    if (t >= 1) break;
    co_await eng::NextFrame{};
    elapsed += eng::Time::deltaTime();
  }
  SetPosition(end);
  int index = targetContentIndex;
  // With three pages, index 0 becomes 3 and index 4 becomes 1, which leaves a neighbour on both
  // sides for the next move.
  if (Loops()) {
    // A copy looks like its page: the content jumps there unseen.
    if (index == 0) index = realPageCount;
    else if (index == contentCount - 1) index = 1;
    if (index != targetContentIndex) SetPosition(PositionOf(index));
  }
  currentContentIndex = index;
  // Takes off the leading copy again: index 1 is page 0 and index 3 is page 2.
  currentPage = Loops() ? (((index - 1) % realPageCount) + realPageCount) % realPageCount : index;
  // Keys work again from here, even if the menus are still fading because slideDuration is shorter
  // than kMenuFadeTime. The next StartTransition stops that fade.
  isSliding = false;
  slideDone = true;
}

eng::Coroutine CarouselManager::FadeMenusRoutine(int targetPage) {
  PlayPageMusic(targetPage, kMenuFadeTime);
  std::vector<float> from(menuGroups.size(), 0.0f);
  // Fades from the present alphas, so a fade cut short is picked up where it stood. A group
  // leaving at 1 is at 0.5 after 0.15 seconds.
  for (size_t i = 0; i < menuGroups.size(); ++i)
    if (eng::CanvasGroup* g = menuGroups[i].get()) from[i] = g->alpha;
  const size_t target = static_cast<size_t>(targetPage);
  float elapsed = 0;
  for (;;) {
    const float t = std::clamp(elapsed / kMenuFadeTime, 0.0f, 1.0f);
    for (size_t i = 0; i < menuGroups.size(); ++i)
      if (eng::CanvasGroup* g = menuGroups[i].get())
        g->alpha = from[i] + ((i == target ? 1.0f : 0.0f) - from[i]) * t;
    if (t >= 1) break;
    co_await eng::NextFrame{};
    elapsed += eng::Time::deltaTime();
  }
  // The fade moved only alpha; this also settles interactable and blocksRaycasts for each group.
  for (size_t i = 0; i < menuGroups.size(); ++i)
    PageMenus::SetShown(menuGroups[i].get(), i == target);
  fadeDone = true;
}

eng::Coroutine CarouselManager::TransitionCompleteRoutine(int targetLogicalPage) {
  while (!(slideDone && fadeDone)) co_await eng::NextFrame{};
  // Even without a delay the focus waits one frame after both routines end.
  if (focusDelay <= 0)
    co_await eng::NextFrame{};
  else
    co_await eng::WaitForSecondsRealtime(focusDelay);
  FocusMenuButton(targetLogicalPage);
  slideRoutine = {};
  fadeRoutine = {};
  completeRoutine = {};
}

// The music starts even when FocusMenuButton leaves the selection to another open frame.
eng::Coroutine CarouselManager::InitialFocusNextFrame(int page) {
  co_await eng::NextFrame{};
  FocusMenuButton(page);
  PlayPageMusic(page, kInitialMusicFade);
}

void CarouselManager::PlayPageMusic(int page, float fade) {
  if (page < 0 || page >= static_cast<int>(pageMusic.size())) return;
  const std::shared_ptr<eng::AudioClip>& clip = pageMusic[static_cast<size_t>(page)];
  if (!clip) return;  // an empty entry keeps the music that plays
  if (MusicManager* music = MusicManager::instance.get()) music->PlayMusic(clip, fade);
}

// ---- Selection ---------------------------------------------------------------------------

void CarouselManager::FocusMenuButton(int page) {
  UIFrame* frame = HoldingFrame();
  // Over another frame (the settings, a pop-up) the selection is that frame's own.
  if (frameManager && frameManager->ActiveFrame() && !frame) return;
  // Cleared before the lookups below, so a page without an entry ends with nothing focused.
  if (frame) frame->Focus(nullptr);
  if (page < 0 || page >= static_cast<int>(firstSelectedPerPage.size())) return;
  VostamarUIElement* element = firstSelectedPerPage[static_cast<size_t>(page)].get();
  if (!element) return;
  if (frame) {
    // Moved rather than re-opened: opening the frame again would run its opening listeners.
    frame->Select(element);
    // The event system's own selection follows one frame after the frame's.
    StartCoroutine(SelectAfterFrame(element));
  } else if (eng::EventSystem* events = eng::EventSystem::current()) {
    events->SetSelectedGameObject(&element->gameObject());
  }
}

eng::Coroutine CarouselManager::SelectAfterFrame(eng::Ref<VostamarUIElement> element) {
  co_await eng::NextFrame{};
  // Read after the wait, because the element may have been destroyed during that frame.
  VostamarUIElement* e = element.get();
  if (!e) co_return;
  VostamarUIElement* selectable = e->GetComponentInChildren<VostamarUIElement>(true);
  if (eng::EventSystem* events = eng::EventSystem::current(); events && selectable)
    events->SetSelectedGameObject(&selectable->gameObject());
}

eng::GameObject* CarouselManager::FindFirstSelectableInMenu(int page) const {
  if (page < 0 || page >= static_cast<int>(menuGroups.size())) return nullptr;
  const eng::CanvasGroup* group = menuGroups[static_cast<size_t>(page)].get();
  if (!group) return nullptr;
  for (VostamarUIElement* e : group->gameObject().GetComponentsInChildren<VostamarUIElement>())
    if (e->gameObject().activeInHierarchy() && e->enabled() && !e->cannotBeSelected &&
        eng::CanvasGroup::IsInteractable(e->gameObject()))
      return &e->gameObject();
  // The fallback takes a direct child without testing for a widget, so callers may get an object
  // that cannot be selected.
  for (const eng::Transform* child : group->transform().children())
    if (child->gameObject().activeInHierarchy()) return &child->gameObject();
  return nullptr;
}

}  // namespace vostamar
