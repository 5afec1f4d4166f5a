// One marker and its widget: values stored before the start, the count and elite look, the
// arachnophobia icon swap, the scene change that ends every marker, and the canvas helper.
#include "menus/markers/screen_marker.h"

#include <gtest/gtest.h>

#include "core/scene_transition_manager.h"
#include "engine/core/log.h"
#include "engine/services/scoped_save_folder.h"
#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"
#include "menus/markers/enemy_screen_marker_ui_helper.h"
#include "menus/markers/screen_marker_icon.h"
#include "tests/menus/markers/marker_test_world.h"
#include "ui/settings/settings_manager.h"

namespace vostamar {
namespace {

using testing::MarkerWorld;

// Follows markers through their life: values given before the start, icon swaps by a setting, and
// the end at a scene change, then the canvas helper and icon texts they rely on. Sprites are
// compared as shared pointers, so the tests count on repeated loads of one name returning the same
// object. Widget parts exist only after the world's first frames, so they are read after that,
// while setters and events called later must show their effect without another frame.
std::shared_ptr<eng::Sprite> Icon(MarkerWorld& w, const char* name) {
  return w.content->Load<eng::Sprite>(std::string("resources/Sprite Assets/Default.json#") + name);
}

// The setters run while there is no widget yet, so the marker has to keep the sprite, count and
// elite flag itself and hand them over when its widget is made.
TEST(ScreenMarker, ValuesSetBeforeTheStartReachTheNewWidget) {
  MarkerWorld w;
  ScreenMarker* m = w.Marker({0, 0});
  m->SetSprite(Icon(w, "crown"));
  m->SetNumber(7);
  m->SetElite(true);
  // If null were stored, the crown set above would be lost before the widget ever showed it.
  m->SetSprite(nullptr);  // ignored
  w.Frames();
  ASSERT_TRUE(m->Initialised());
  EXPECT_EQ(m->enemyIcon->sprite, Icon(w, "crown"));
  EXPECT_EQ(m->enemyNumber->text, "7");
  EXPECT_TRUE(m->enemyNumber->enabled());
  EnemyScreenMarkerUIHelper* parts = m->uiMarkerData.get();
  // Stops the test here, since the lines below read through this pointer.
  ASSERT_TRUE(parts);
  EXPECT_FALSE(parts->defaultRegularBackground->enabled());
  EXPECT_TRUE(parts->defaultEliteBackground->enabled());
  // A copy, not a reference, so it still holds the elite colour for the comparison after the flag
  // is cleared.
  const eng::Color tint = parts->enemyIcon->color;
  // Channels run from 0 to 1; rounding them to the 0 to 255 scale keeps tiny float differences out
  // of the test.
  EXPECT_EQ(std::lround(tint.r * 255), 255);
  EXPECT_EQ(std::lround(tint.g * 255), 235);
  EXPECT_EQ(std::lround(tint.b * 255), 4);
  m->SetElite(false);
  EXPECT_TRUE(parts->defaultRegularBackground->enabled());
  EXPECT_FALSE(parts->defaultEliteBackground->enabled());
  EXPECT_EQ(parts->enemyIcon->color.b, tint.b) << "clearing the flag keeps the tint";
  m->SetNumber(0);
  EXPECT_FALSE(m->enemyNumber->enabled()) << "no count shown for 0";
  // After the start null is ignored as well, so the getter still gives the last real sprite.
  m->SetSprite(nullptr);
  EXPECT_EQ(m->Sprite(), Icon(w, "crown"));
}

TEST(ScreenMarker, SwitchingArachnophobiaMidMatchSwapsLiveIcons) {
  // Both guards are declared before the world and are therefore destroyed after it, covering its
  // teardown too.
  eng::ScopedSaveFolder folder;
  eng::ScopedLogCapture quiet;
  MarkerWorld w;
  SettingsManager* settings =
      w.h.scene().CreateGameObject("Settings")->AddComponent<SettingsManager>();
  const eng::Template spider = w.content->LoadTemplate("templates/test/spider.json");
  ScreenMarker* a = w.Marker({0, 0});
  ScreenMarker* b = w.Marker({100, 0});
  ScreenMarker* plain = w.Marker({-100, 0});
  plain->SetSprite(Icon(w, "crown"));
  plain->enemyTemplate = w.content->LoadTemplate("templates/waves/test_enemy.json");
  // The two markers share one template, so a single switch has to reach both of them.
  for (ScreenMarker* m : {a, b}) m->enemyTemplate = spider;
  w.Frames();
  // No sprite was set on this marker; it took the icon from its enemy template when it started.
  EXPECT_EQ(a->Sprite(), Icon(w, "coin"));
  settings->SetArachnophobiaMode(true);
  for (ScreenMarker* m : {a, b}) {
    EXPECT_EQ(m->Sprite(), Icon(w, "heart"));
    // The widget's image is checked beside the marker's own value, as the two could drift apart.
    EXPECT_EQ(m->enemyIcon->sprite, Icon(w, "heart"));
  }
  EXPECT_EQ(ScreenMarkerIcon::OfTemplate(spider)->sprite, Icon(w, "heart"))
      << "every reader of the template sees the swap";
  EXPECT_EQ(plain->Sprite(), Icon(w, "crown")) << "no arachnophobia icon: kept";
  settings->SetArachnophobiaMode(false);
  EXPECT_EQ(b->Sprite(), Icon(w, "coin"));
  // A marker gone before the next switch is no longer called.
  eng::Destroy(&a->gameObject());
  settings->SetArachnophobiaMode(true);
  // Two listeners match the two markers still alive, b and plain, so the destroyed one took its
  // own away.
  EXPECT_EQ(settings->onArachnophobiaModeChange.listenerCount(), 2);
}

TEST(ScreenMarker, ASceneChangeDestroysEveryMarkerAndWidget) {
  eng::ScopedLogCapture quiet;
  MarkerWorld w;
  SceneTransitionManager* stm;
  {
    // The batch closes right after uiScene is set, which puts the value in place ahead of the
    // manager's activation.
    eng::ActivationBatch batch(w.h.engine());
    stm = w.h.scene().CreateGameObject("Transitions")->AddComponent<SceneTransitionManager>();
    stm->uiScene = "";  // the test's own frame manager and marker manager stand in for it
  }
  // Refs rather than plain pointers, because they are tested after their objects are destroyed.
  std::vector<eng::Ref<ScreenMarker>> markers;
  std::vector<eng::Ref<eng::GameObject>> widgets;
  // One marker on screen and one beyond each side, so shown and edge-placed markers both go
  // through the change.
  for (float x : {0.0f, 2000.0f, -2000.0f}) markers.emplace_back(w.Marker({x, 0}));
  w.Frames();
  // Collected after the first frames, when the widgets exist.
  for (auto& m : markers) widgets.push_back(m->myUiMarkerGameObject);
  int after = 0;
  // Connected after the markers have started, so it stands behind them in the list and shows
  // whether the dispatch survives listeners leaving during it.
  auto later = stm->onSceneChangeStart.Connect([&] { ++after; });
  stm->onSceneChangeStart.Invoke();
  EXPECT_EQ(after, 1) << "the dispatch goes on past the markers that destroyed themselves";
  for (auto& m : markers) EXPECT_FALSE(m);
  for (auto& g : widgets) EXPECT_FALSE(g);
  EXPECT_TRUE(w.manager->screenMarkersActive.empty());
  // The one left is the test's own counter.
  EXPECT_EQ(stm->onSceneChangeStart.listenerCount(), 1);
  // Runs the manager once more with its markers gone.
  w.Frames(1);
}

// The first helper is the one MarkerWorld put on its container; adding a second must not replace
// it.
TEST(ScreenMarkerCanvasHelper, TheFirstIsUsedAndALaterOneTakesOverWhenItGoes) {
  MarkerWorld w;
  ScreenMarkerCanvasHelper* first = ScreenMarkerCanvasHelper::instance.get();
  ASSERT_TRUE(first);
  auto* other = w.h.scene().CreateGameObject("Other Canvas")->AddComponent<eng::RectTransform>();
  other->SetSizeDelta({800, 600});
  auto* second = other->gameObject().AddComponent<ScreenMarkerCanvasHelper>();
  second->ownRT = other;
  EXPECT_EQ(ScreenMarkerCanvasHelper::instance.get(), first);
  // Destroys the component alone; the container object it sat on stays.
  eng::Destroy(first);
  EXPECT_EQ(ScreenMarkerCanvasHelper::instance.get(), second);
  // The height changes from 720 to 600 without a frame, so the manager follows the current
  // helper's rectangle and keeps no old size.
  EXPECT_FLOAT_EQ(w.manager->FIXED_CANVAS_HEIGHT(), 600);
}

// The suffix goes on opposite texts: an enemy's name gets " Name" and its description is the bare
// key, while a player unit's name is the bare key and its description gets " Description". A key
// missing from the table comes back as it is, which lets the test see the key that was built.
TEST(ScreenMarkerIcon, NamesAndDescriptionsTakeTheirSuffixByKind) {
  eng::ScopedLogCapture quiet;  // the keys are not in the table
  struct Row {
    bool playerUnit;
    const char* name;
    const char* description;
  } rows[] = {{false, "Units/Ogre Name", "Units/Ogre"},
              {true, "Units/Ogre", "Units/Ogre Description"}};
  eng::EngineHarness h;
  for (const Row& r : rows) {
    auto* icon = h.scene().CreateGameObject("Unit")->AddComponent<ScreenMarkerIcon>();
    icon->locaKey = "Units/Ogre";
    icon->isPlayerUnit = r.playerUnit;
    EXPECT_EQ(icon->UnitName(), r.name);
    EXPECT_EQ(icon->UnitDescription(), r.description);
  }
}

}  // namespace
}  // namespace vostamar
