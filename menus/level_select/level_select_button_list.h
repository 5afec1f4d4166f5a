#pragma once
// The level select's frame of level buttons, until the overworld's level sites exist: one button
// for each level of the catalogue whose scene is built, in catalogue order, linked in a ring for
// up and down. Applying a button opens the pre-level loadout frame for that level. The frame
// opens by itself whenever the level select shows no frame and no scene transition runs.
#include <memory>
#include <string>
#include <vector>

#include "engine/content/fields_fwd.h"
#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"

namespace eng {
class RectTransform;
}  // namespace eng

namespace vostamar {

class LevelInfo;
class UIFrame;
class VOUITextButton;

class LevelSelectButtonList : public eng::Behaviour {
 public:
  eng::Ref<UIFrame> frame;                    ///< The frame that holds the buttons.
  eng::Template buttonTemplate;               ///< One level's button (a VOUITextButton).
  eng::Ref<eng::RectTransform> buttonParent;  ///< The column the buttons stand in.
  float buttonSpacing = 88;  ///< Distance between button centres in canvas units (88).

  static void Describe(eng::Fields<LevelSelectButtonList>& f);

  /// Whether a level is offered: its scene is in the build and its file exists.
  bool SceneIsBuilt(const std::string& sceneName) const;
  /// The offered levels, one per button, in button order.
  const std::vector<std::shared_ptr<LevelInfo>>& Levels() const { return levels_; }
  VOUITextButton* Button(int index) const;
  /// Chooses the level of a button: its match save is read (an unfinished one is continued) and
  /// the pre-level loadout frame opens for it, whose Play enters the level. Without that frame
  /// the level's fixed loadout (when it has one) becomes the equipped loadout, the Classic mode
  /// is chosen and the level is entered at once.
  void Play(int index);

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  const char* typeName() const override { return "LevelSelectButtonList"; }

 private:
  void BuildButtons();
  std::vector<std::shared_ptr<LevelInfo>> levels_;
  std::vector<eng::Ref<VOUITextButton>> buttons_;
  std::vector<eng::Connection> applied_;
};

}  // namespace vostamar
