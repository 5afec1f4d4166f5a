#pragma once
// The promotion screen over the title: one row per promoted game and links to the publisher's
// channels. Escape closes it after 0.2 s (the title quits on Escape only once it is closed), the
// close button at once. It registers with the manager when it starts: the manager outlives every
// scene and cannot name a title object itself.
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
class RectTransform;
}  // namespace eng

namespace vostamar {
class VostamarUIElement;
}

namespace vostamar::CrossPromo {

class CrossPromoScreen : public eng::Behaviour {
 public:
  /// Scaled seconds between an Escape press and the screen closing.
  static constexpr float kEscapeCloseDelay = 0.2f;

  eng::Ref<eng::GameObject> ScreenContainer;        ///< The overlay, shown while open.
  eng::Ref<eng::RectTransform> contentContainer;    ///< Holds the rows.
  eng::Template rowTemplate;                        ///< A row carrying a CrossPromoItemUI.
  eng::Ref<VostamarUIElement> closeButton;          ///< Optional.
  eng::Ref<VostamarUIElement> discordButton;        ///< Optional; hidden without a link.
  eng::Ref<VostamarUIElement> twitterButton;        ///< Optional; hidden without a link.
  eng::Ref<VostamarUIElement> youtubeButton;        ///< Optional; hidden without a link.

  // -- Run-time state --
  bool IsShowed = false;  ///< Shown, or an Escape close is pending.

  void Show();
  void Populate();
  void CloseScreen();
  void OpenDiscord();
  void OpenTwitter();
  void OpenYouTube();
  eng::Coroutine CloseScreenDelayed();

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  static void Describe(eng::Fields<CrossPromoScreen>& f);
  const char* typeName() const override { return "CrossPromoScreen"; }

 private:
  void OpenLink(const std::string& url);
  std::vector<eng::Connection> connections_;
  eng::Connection ready_;
  bool closing_ = false;
};

}  // namespace vostamar::CrossPromo
