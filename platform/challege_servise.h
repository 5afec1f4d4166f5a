#pragma once
// Links from outside the game ("vostamar://open?a=<challenge>", "vostamar://open/wardrobe") and
// the challenge score uploads after a match. A link is outside input: it is checked strictly
// (ParseLink) and only picks one of the authored `challenges`; nothing else is built from it.
// Links that arrive before the game reports itself loaded are held (one challenge, one wardrobe
// request) and replayed, a challenge winning, in the frame after SetIsGameLoaded.
#include <memory>
#include <string>
#include <vector>

#include "engine/content/fields.h"
#include "engine/core/component.h"
#include "engine/core/coroutine.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace eng {
struct DeepLink;
}

namespace vostamar {

class Equippable;
class LevelInfo;

class ChallegeServise : public eng::Behaviour {
 public:
  static eng::Ref<ChallegeServise> instance;

  static constexpr size_t kMaxLinkBytes = 512;
  static constexpr size_t kMaxValueLength = 64;
  static constexpr size_t kExcerptLength = 80;

  /// What an accepted link asks for.
  struct Link {
    bool wardrobe = false;  ///< Open the wardrobe (wins over a challenge).
    std::string challenge;  ///< The decoded "a" value; empty for none.
  };
  /// Checks a link against the game's rules: printable ASCII, at most kMaxLinkBytes, scheme
  /// "vostamar", host "open", path empty or "/wardrobe", no user, port or fragment; only the
  /// parameters "a" and "open", once each, strictly percent-decoded, values of 1..64 letters,
  /// digits, '_', '-', '.' or blanks. False with the reason when refused.
  static bool ParseLink(const std::string& text, Link& out, std::string* why = nullptr);
  /// The first kExcerptLength bytes of `text` with every byte outside printable ASCII (and the
  /// backslash) escaped, for logs.
  static std::string Escape(const std::string& text);

  std::vector<std::shared_ptr<LevelInfo>> challenges;

  static void Describe(eng::Fields<ChallegeServise>& f);
  const char* typeName() const override { return "ChallegeServise"; }
  void Awake() override;
  void OnDestroy() override;

  /// One link as the engine delivers it.
  void Instance_LinkActivated(const eng::DeepLink& link);
  /// One link by its text (the same checks).
  void HandleLink(const std::string& text);
  /// The game can show screens: the held link, if any, acts in the next frame.
  void SetIsGameLoaded();
  bool isGameLoaded() const { return _isGameLoaded; }

  /// The tutorial map has a best score above 0 or was beaten.
  static bool HasAnyProgress();
  /// The first challenge whose lower-cased name is contained in the lower-cased `challengeName`.
  std::shared_ptr<LevelInfo> FindChallenge(const std::string& challengeName) const;
  /// Picks the challenge (`LevelInteractor::lastActiveLevelInfo`) and, with progress, shows its
  /// pre-level screen on the level select: at once when the player is there; from the main menu
  /// after the transition to it; in a level once the player reaches it (a link never ends a
  /// match).
  void OpenChallenge(const std::string& challengeName);
  /// With progress, opens the wardrobe on the level select: at once when the player is there,
  /// from the main menu after the transition to it, from a level once the player gets there.
  void OpenWardrobe();
  /// Shows the pre-level frame of `LevelInteractor::lastActiveLevelInfo`, or the locked pop-up,
  /// when the level select is shown; otherwise waits for the next transition.
  static void ShowChallengeMenu();
  /// Lifts the wardrobe tent; an open frame stays unless `closeOpenFrames`.
  void ShowWardrobe(bool closeOpenFrames);
  void OnSceneChangedForWardrobe();
  /// The level select is the shown scene.
  static bool IsOnLevelSelect();
  /// After a match: uploads `score` to the board of every challenge played on `scene` whose
  /// fixed loadout (if any) is exactly what was equipped.
  void CheckForChallengeCompletion(const std::string& scene, int score,
                                   const std::vector<std::shared_ptr<Equippable>>& equipped);

  /// Raised when a challenge's pre-level frame is shown.
  eng::Event<const std::shared_ptr<LevelInfo>&> challengeOpened;
  /// Raised when the wardrobe tent is lifted.
  eng::Event<> wardrobeRequested;

  const std::string& cachedChallengeName() const { return _cachedChallengeName; }
  bool cachedOpenWardrobe() const { return _cachedOpenWardrobe; }
  bool pendingWardrobe() const { return _pendingWardrobe; }

 private:
  bool _isGameLoaded = false;
  std::string _cachedChallengeName;
  bool _cachedOpenWardrobe = false;
  bool _pendingWardrobe = false;
  eng::Connection linkConnection_;
  eng::Connection challengeMenuConnection_;  ///< ShowChallengeMenu on the transition's end.
  eng::Connection wardrobeConnection_;       ///< OnSceneChangedForWardrobe on it.
  eng::CoroutineHandle showWardrobeWhenFree_;
  eng::Coroutine ShowWardrobeWhenFree();
};

}  // namespace vostamar
