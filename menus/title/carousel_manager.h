#pragma once
// The title's horizontal carousel of full-width pages, each with its own menu and its own music.
// "Wardrobe Rotate Left/Right" (or the edge arrows) slide the content to the neighbouring page
// with a smoothstep curve on scaled time, while the page menus cross-fade and the page's music
// starts; once both have come to rest the selection goes to the page's first element. With
// looping on, a copy of the last page stands before the first and a copy of the first after the
// last, so the carousel runs round: a slide onto a copy jumps, unseen, to the page it copies.
//
// Pages and menus that are not meant for the running platform are removed when it wakes. Keys
// move the pages only while the active frame is the one holding the carousel (over the settings
// or a pop-up they do nothing), and the selection is only ever put into that frame. Per-page
// entries past the pages, or empty, are skipped (an empty music entry keeps the music playing).
#include <memory>
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/object.h"

namespace eng {
class AudioClip;
class CanvasGroup;
class GameObject;
class Player;
class RectTransform;
class ScrollRect;
}  // namespace eng

namespace vostamar {

class PageMenus;
class UIFrame;
class UIFrameManager;
class VostamarUIElement;

class CarouselManager : public eng::Behaviour {
 public:
  static constexpr const char* kDupLastSuffix = "_dupLast";
  static constexpr const char* kDupFirstSuffix = "_dupFirst";
  static constexpr float kMenuFadeTime = 0.3f;     ///< Seconds of the menu cross-fade.
  static constexpr float kInitialMusicFade = 0.5f;  ///< Fade of the music on a first show.

  eng::Ref<eng::ScrollRect> scrollRect;  ///< Horizontal; its viewport's width is a page's.
  eng::Ref<eng::RectTransform> content;  ///< The pages, in order.
  eng::Ref<UIFrameManager> frameManager;  ///< Whose active frame takes the selection; optional.
  float slideDuration = 0.5f;             ///< Seconds of a slide (scaled time).
  std::vector<std::shared_ptr<eng::AudioClip>> pageMusic;  ///< By page; entries optional.
  std::vector<eng::Ref<eng::CanvasGroup>> menuGroups;      ///< Each page's cross-faded menu.
  std::vector<eng::Ref<PageMenus>> pageMenus;              ///< By page; entries optional.
  std::vector<eng::Ref<VostamarUIElement>> firstSelectedPerPage;  ///< Selected at rest.
  bool loop = true;
  int playerId = 0;       ///< The input player.
  float focusDelay = 0;   ///< Real seconds before the selection moves; 0: the next frame.

  // ---- Run time ----
  int realPageCount = 0;        ///< Pages without the copies.
  int contentCount = 0;         ///< Children of the content, copies included.
  int currentContentIndex = 1;  ///< Where the content stands (changes at the end of a move).
  int currentPage = 0;          ///< The logical page (changes at the start of a move).
  bool isSliding = false;
  bool slideDone = false;
  bool fadeDone = false;
  eng::CoroutineHandle slideRoutine, fadeRoutine, completeRoutine;

  void GoToPreviousPage();
  void GoToNextPage();
  void GoToPage(int page);
  /// Puts the selection on the page's first element.
  void FocusMenuButton(int page);
  /// The first active, interactable widget of the page's menu, else its first active child.
  eng::GameObject* FindFirstSelectableInMenu(int page) const;

  /// The scroll position of a content index: i / (contentCount - 1), 0 with fewer than two.
  float PositionOf(int contentIndex) const;
  /// The content index where a logical page stands.
  int ContentIndexOf(int page) const;
  /// 3t² - 2t³.
  static float Smoothstep(float t);
  bool Loops() const { return loop && realPageCount >= 2; }

  static void Describe(eng::Fields<CarouselManager>& f);
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void Update() override;
  const char* typeName() const override { return "CarouselManager"; }

 private:
  /// The manager's active frame when it holds the carousel; none otherwise.
  UIFrame* HoldingFrame() const;
  /// Whether the carousel may take moves now: no manager, or its active frame holds it.
  bool TakesInput() const;
  void StartTransition(int contentIndex, int logicalPage);
  void SetPosition(float position);
  void RemoveCopies();
  void MakeCopies();
  void FitPagesToViewport();
  void PlayPageMusic(int page, float fade);
  eng::Coroutine InitialFocusNextFrame(int page);
  eng::Coroutine SlideToContentIndexRoutine(int targetContentIndex);
  eng::Coroutine FadeMenusRoutine(int targetPage);
  eng::Coroutine TransitionCompleteRoutine(int targetLogicalPage);
  eng::Coroutine SelectAfterFrame(eng::Ref<VostamarUIElement> element);

  eng::Player* player_ = nullptr;
  float fittedWidth_ = -1;  // the viewport width the pages were last given
  bool started_ = false;
};

}  // namespace vostamar
