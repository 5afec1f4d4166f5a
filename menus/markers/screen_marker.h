#pragma once
// A world point's marker on the HUD: a widget (icon, count, elite look) made under the frame
// manager's marker container, kept in front of its point while the point is on screen and
// pulled to the screen edge when it is off screen; the marker manager places it each frame.
// Sprite, count and elite flag are stored, so they may be set before the marker starts.
#include <memory>

#include <glm/glm.hpp>

#include "engine/content/fields_fwd.h"
#include "engine/content/template.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace eng {
class GameObject;
class Image;
class Sprite;
class Text;
}  // namespace eng

namespace vostamar {

class EnemyScreenMarkerUIHelper;

class ScreenMarker : public eng::Behaviour {
 public:
  std::shared_ptr<eng::Sprite> showSprite;  ///< Icon to show; none.
  int showNumber = 0;                       ///< Count to show; 0 hides the count.
  bool showElite = false;                   ///< Elite look; false.
  eng::Template screenMarkerTemplate;       ///< The widget made for this marker.
  eng::Template enemyTemplate;              ///< Whose icon component decides the icon; none.
  eng::Ref<eng::GameObject> myUiMarkerGameObject;  ///< The made widget.
  eng::Ref<EnemyScreenMarkerUIHelper> uiMarkerData;
  eng::Ref<eng::RectTransform> screenMarkerUI;  ///< The widget's rectangle; set once initialised.
  eng::Ref<eng::Image> enemyIcon;
  eng::Ref<eng::Text> enemyNumber;
  float myRandomVal = 0;          ///< Drawn at start, 0..1: the tie-breaker of the sorting.
  glm::vec2 unclampedScreenPos{0};  ///< The point in canvas units from the screen centre.
  glm::vec2 clampedScreenPos{0};    ///< Where the placement put the widget.
  bool rotateTowardsTargetWhenOffscreen = false;  ///< Off screen the icon's bottom points at it.
  bool showWhenOnScreen = true;
  bool showWhenOffScreen = true;
  glm::vec2 checkOnScreenRect{64, 64};  ///< Margin of the on-screen test, canvas units.
  bool onScreen = false;                ///< Result of the last on-screen test.

  /// A null sprite is ignored.
  void SetSprite(std::shared_ptr<eng::Sprite> sprite);
  /// The count text shows the number, enabled only above 0.
  void SetNumber(int number);
  void SetElite(bool elite);
  /// Shows or hides the widget (written only when it changes).
  void Show(bool show);
  /// Takes the current sprite of the enemy template's arachnophobia icon, if it has one.
  void RefreshSprite();

  const std::shared_ptr<eng::Sprite>& Sprite() const { return showSprite; }
  int Number() const { return showNumber; }
  bool Elite() const { return showElite; }
  bool Initialised() const { return static_cast<bool>(screenMarkerUI); }
  float MyRandomVal() const { return myRandomVal; }
  bool OnScreen() const { return onScreen; }
  void SetOnScreen(bool v) { onScreen = v; }
  const glm::vec2& UnclampedScreenPos() const { return unclampedScreenPos; }
  void SetUnclampedScreenPos(const glm::vec2& v) { unclampedScreenPos = v; }
  const glm::vec2& ClampedScreenPos() const { return clampedScreenPos; }
  void SetClampedScreenPos(const glm::vec2& v) { clampedScreenPos = v; }
  /// The widget's local position (x, y); (0, 0) without a widget.
  glm::vec2 Position() const;
  void SetPosition(const glm::vec2& p);
  /// The widget's rectangle; all zero without a widget.
  eng::Rect Rect() const;
  /// Turns the icon about the screen normal to `degrees`.
  void SetImageRotation(float degrees);

  static void Describe(eng::Fields<ScreenMarker>& f);
  const char* typeName() const override { return "ScreenMarker"; }
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void OnSceneChangeStart();
  eng::Connection sceneChange_, arachnophobia_;
};

}  // namespace vostamar
