/*
 * Gives a world object a widget in the UI's marker container and keeps the two in step. Start
 * creates the widget and applies the configured sprite, number and elite flag; enabling and
 * disabling the object then show or hide the widget and register or unregister the marker with
 * ScreenMarkerManager. The placement methods work on the widget's rectangle and do nothing, or
 * return zeros, while there is none. Because the widget lives outside the object's own hierarchy,
 * it must be destroyed explicitly.
 */
#include "menus/markers/screen_marker.h"

#include "core/scene_transition_manager.h"
#include "engine/content/fields.h"
#include "engine/content/instantiate.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"
#include "menus/markers/enemy_screen_marker_ui_helper.h"
#include "menus/markers/screen_marker_icon.h"
#include "menus/markers/screen_marker_manager.h"
#include "ui/settings/settings_manager.h"
#include "ui/ui_frame_manager.h"

namespace vostamar {

namespace {
/// The markers' own generator for their tie-breakers: a marker never moves the gameplay draws.
float MarkerRandomValue() {
  // One generator is shared by the markers, and its fixed seed of 1 repeats the same sequence in
  // each run, handed out in the order the markers start.
  static eng::SeededRandom generator(1);
  return static_cast<float>(generator.NextDouble());
}
}  // namespace

void ScreenMarker::Describe(eng::Fields<ScreenMarker>& f) {
  f.Field("showSprite", &ScreenMarker::showSprite);
  f.Field("showNumber", &ScreenMarker::showNumber);
  f.Field("showElite", &ScreenMarker::showElite);
  f.Field("screenMarkerTemplate", &ScreenMarker::screenMarkerTemplate);
  f.Field("enemyTemplate", &ScreenMarker::enemyTemplate);
  f.Field("rotateTowardsTargetWhenOffscreen", &ScreenMarker::rotateTowardsTargetWhenOffscreen);
  f.Field("showWhenOnScreen", &ScreenMarker::showWhenOnScreen);
  f.Field("showWhenOffScreen", &ScreenMarker::showWhenOffScreen);
  f.Field("checkOnScreenRect", &ScreenMarker::checkOnScreenRect);
}

// Without a container or a template no widget is made, yet the marker still registers and stores
// its values, since the setters tolerate missing parts.
void ScreenMarker::Start() {
  UIFrameManager* frames = UIFrameManager::instance.get();
  eng::RectTransform* container = frames ? frames->OnScreenMarkerContainer() : nullptr;
  if (container && screenMarkerTemplate) {
    if (eng::GameObject* widget = eng::Instantiate(screenMarkerTemplate, &container->transform())) {
      myUiMarkerGameObject = widget;
      uiMarkerData = widget->GetComponent<EnemyScreenMarkerUIHelper>();
      if (EnemyScreenMarkerUIHelper* parts = uiMarkerData.get()) {
        enemyIcon = parts->enemyIcon;
        enemyNumber = parts->enemyNumber;
      }
      screenMarkerUI = widget->GetComponent<eng::RectTransform>();
      // A Show(false) from before the widget existed had nothing to hide, so the disabled state is
      // applied here.
      if (!isActiveAndEnabled()) widget->SetActive(false);
    }
  }
  // These calls push the stored values into the widget and so must follow the lookup of its icon,
  // number and helper.
  SetSprite(showSprite);
  SetNumber(showNumber);
  SetElite(showElite);
  // Covers an OnEnable that ran before the manager existed. The manager can therefore receive the
  // same marker twice.
  if (isActiveAndEnabled())
    if (ScreenMarkerManager* manager = ScreenMarkerManager::instance.get())
      manager->RegisterScreenMarker(this);
  myRandomVal = MarkerRandomValue();
  if (SceneTransitionManager* stm = SceneTransitionManager::instance.get())
    sceneChange_ = stm->onSceneChangeStart.Connect(this, [this] { OnSceneChangeStart(); });
  if (SettingsManager* settings = SettingsManager::instance.get()) {
    // Runs after SetSprite above, so an icon found on the enemy template replaces the configured
    // showSprite. The subscription repeats this when the arachnophobia mode changes.
    RefreshSprite();
    arachnophobia_ = settings->onArachnophobiaModeChange.Connect(this, [this] { RefreshSprite(); });
  }
}

void ScreenMarker::OnSceneChangeStart() {
  // Called from inside the transition's dispatch, which tolerates listeners that go away.
  if (myUiMarkerGameObject) eng::Destroy(myUiMarkerGameObject.get());
  eng::Destroy(&gameObject());
}

void ScreenMarker::OnEnable() {
  Show(true);
  if (ScreenMarkerManager* manager = ScreenMarkerManager::instance.get())
    manager->RegisterScreenMarker(this);
}

void ScreenMarker::OnDisable() {
  Show(false);
  if (ScreenMarkerManager* manager = ScreenMarkerManager::instance.get())
    manager->UnregisterScreenMarker(this);
}

// The callbacks capture this object, so both connections are cut before it goes away.
void ScreenMarker::OnDestroy() {
  sceneChange_.Disconnect();
  arachnophobia_.Disconnect();
  if (ScreenMarkerManager* manager = ScreenMarkerManager::instance.get())
    manager->UnregisterScreenMarker(this);
  if (myUiMarkerGameObject) eng::Destroy(myUiMarkerGameObject.get());
}

// A null sprite is ignored and the current picture stays. The parameter is a copy, which lets
// Start pass showSprite itself before it is moved back into the member.
void ScreenMarker::SetSprite(std::shared_ptr<eng::Sprite> sprite) {
  if (!sprite) return;
  showSprite = std::move(sprite);
  if (eng::Image* icon = enemyIcon.get()) icon->SetSprite(showSprite);
}

void ScreenMarker::SetNumber(int number) {
  showNumber = number;
  if (eng::Text* text = enemyNumber.get()) {
    text->SetText(std::to_string(number));
    // A count of 0 or less is stored and written but hidden: 3 shows "3", while 0 disables the
    // text.
    const bool shown = number > 0;
    if (text->enabled() != shown) text->SetEnabled(shown);
  }
}

void ScreenMarker::SetElite(bool elite) {
  showElite = elite;
  if (EnemyScreenMarkerUIHelper* parts = uiMarkerData.get()) parts->SetElite(elite);
}

void ScreenMarker::Show(bool show) {
  eng::GameObject* widget = myUiMarkerGameObject.get();
  if (widget && widget->activeSelf() != show) widget->SetActive(show);
}

// Applies only to templates whose icon is the arachnophobia kind; a null or different icon fails
// the cast and leaves the sprite alone. Refresh has to come before the read, as the sprite is
// taken from the icon afterwards.
void ScreenMarker::RefreshSprite() {
  if (!enemyTemplate) return;
  auto* icon = dynamic_cast<ScreenMarkerIconArachnophobia*>(ScreenMarkerIcon::OfTemplate(enemyTemplate));
  if (!icon) return;
  icon->Refresh();
  SetSprite(icon->sprite);
}

glm::vec2 ScreenMarker::Position() const {
  const eng::RectTransform* rt = screenMarkerUI.get();
  if (!rt) return {0, 0};
  const glm::vec3& p = rt->transform().localPosition();
  return {p.x, p.y};
}

// Takes a position in the parent's local space, the same space Position reads.
void ScreenMarker::SetPosition(const glm::vec2& p) {
  eng::RectTransform* rt = screenMarkerUI.get();
  if (!rt) return;
  // The rectangle drives the local position from its anchored position: offset by where its
  // anchor reference point lies in the parent.
  glm::vec2 reference{0, 0};
  if (const eng::RectTransform* parent = rt->parentRect()) {
    const eng::Rect pr = parent->rect();
    // The anchor point is found per axis by blending the two anchors by the pivot. For a parent
    // from (-960, -540) sized 1920 by 1080 with both anchors at (0, 0), the reference is (-960,
    // -540), so p = (100, 50) becomes the anchored position (1060, 590).
    reference = pr.min() + pr.size() * glm::mix(rt->anchorMin(), rt->anchorMax(), rt->pivot());
  }
  const glm::vec2 anchored = p - reference;
  // An unchanged position is not written again, which spares the rectangle a needless update.
  if (rt->anchoredPosition() != anchored) rt->SetAnchoredPosition(anchored);
}

eng::Rect ScreenMarker::Rect() const {
  const eng::RectTransform* rt = screenMarkerUI.get();
  return rt ? rt->rect() : eng::Rect{};
}

void ScreenMarker::SetImageRotation(float degrees) {
  if (eng::Image* icon = enemyIcon.get())
    icon->transform().SetLocalEulerAngles({0, 0, degrees});
}

}  // namespace vostamar
