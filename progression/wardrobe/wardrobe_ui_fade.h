#pragma once
// Small parts of the wardrobe screen: the fade-in of its group, and a left/right chooser.
#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/object.h"
#include "ui/vostamar_ui_element.h"

namespace eng {
class CanvasGroup;
class FeedbackPlayer;
class Text;
}  // namespace eng

namespace vostamar {

class UIFrame;

/// Fades the screen in whenever it is enabled (scaled time); it takes input only once fully shown.
class WardrobeUIFade : public eng::Behaviour {
 public:
  eng::Ref<eng::CanvasGroup> canvasGroup;
  float fadeInTime = 0.5f;  ///< Seconds (0.5).

  void FadeIn();
  /// Alpha = value; interactable only at exactly 1.
  void SetFadeValue(float value);
  void OnEnable() override;
  static void Describe(eng::Fields<WardrobeUIFade>& f);
  const char* typeName() const override { return "WardrobeUIFade"; }

 private:
  eng::Coroutine FadeSequence();
  eng::CoroutineHandle fade_;
};

/// A chooser of `numbOfOptions` values moved by left and right from its button.
class WardrobeCycleButton : public eng::Behaviour {
 public:
  eng::Ref<UIFrame> frame;
  eng::Ref<VostamarUIElement> button;
  eng::Ref<eng::FeedbackPlayer> onIncrease, onDecrease;
  eng::Ref<eng::Text> wardrobeOptionText;
  int numbOfOptions = 3;
  int currentIndex = 0;

  void ProcessNavigate(NavigationDirection direction);
  void Increase();
  void Decrease();
  static void Describe(eng::Fields<WardrobeCycleButton>& f);
  const char* typeName() const override { return "WardrobeCycleButton"; }

 private:
  void Show(int step);
};

}  // namespace vostamar
