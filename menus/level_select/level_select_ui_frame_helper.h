#pragma once
// The level frame of the level-select map: it opens for the level whose site the hero used and
// offers to play it. When the level has an unfinished match save it offers Continue and New
// game, otherwise Play; each sets the save choice and goes on to the pre-level loadout, or,
// where there is none, starts the level.
#include <memory>
#include <string>
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
class Image;
class Sprite;
class Text;
}  // namespace eng

namespace vostamar {

class LevelInfo;
class QuestMenu;
class UIFrame;
class VostamarUIElement;

class LevelSelectUIFrameHelper : public eng::Behaviour {
 public:
  /// A level's picture (its map seen from above), by the level's scene name.
  struct LevelPicture {
    std::string sceneName;
    std::shared_ptr<eng::Sprite> picture;
    static void Describe(eng::Fields<LevelPicture>& f);
  };

  eng::Ref<UIFrame> target;  ///< The level frame.
  eng::Ref<eng::Text> levelTitle;
  eng::Ref<VostamarUIElement> highscoreButton;
  eng::Ref<VostamarUIElement> noSavePlayButton;
  eng::Ref<VostamarUIElement> saveUpperButton;
  eng::Ref<VostamarUIElement> saveLowerButton;
  eng::Ref<eng::GameObject> hasSaveParent;
  eng::Ref<eng::GameObject> hasNoSaveParent;
  eng::Ref<QuestMenu> questMenu;  ///< The level's quest tags; optional.
  /// Shows the chosen level's entry of `levelPictures`; hidden for a level without one. Optional.
  eng::Ref<eng::Image> levelPicture;
  std::vector<LevelPicture> levelPictures;

  static void Describe(eng::Fields<LevelSelectUIFrameHelper>& f);

  /// The level the frame is for: the one last chosen on the map, else the current scene's.
  static std::shared_ptr<LevelInfo> SelectedLevel();

  /// Bound to the frame's opening: shows the level's picture, reads the level's match save and
  /// shows the Play part (no save, a level that ignores saves, or a finished run) or the
  /// Continue / New game part, with the selection and the highscore button's neighbours to
  /// match. With no level chosen it logs and offers nothing to play.
  void OnShow();
  /// Whether the frame shows the Continue / New game part.
  bool ShowsSavePart() const { return showsSavePart_; }
  /// New game: true; continue: false.
  void SetOverrideSave(bool value);
  /// Goes on to the pre-level loadout, or starts the level when there is none.
  void Play();
  /// Starts the chosen level in the Classic mode.
  void TransitionToSelectedLevel() { StartSelectedLevel(); }
  /// The same for any caller; false (logged) with no level chosen or no scene transitions.
  static bool StartSelectedLevel();

  const char* typeName() const override { return "LevelSelectUIFrameHelper"; }

 private:
  bool showsSavePart_ = false;
};

}  // namespace vostamar
