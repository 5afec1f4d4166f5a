/*
 * Pins down the input map handed to an external overlay: its version, ids, group order and default
 * key codes, and the log line written where no overlay exists. The provider returns a map that
 * points to groups, which in turn point to actions. The same actions can also be reached by name
 * through the static tables, and the test checks both ways in.
 */
#include "ui/input/input_sdk_mapping_provider.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace vostamar {
namespace {

// Keeps the order of the actions, so comparing labels also checks the order in which they are
// listed. The pointers must not be null.
std::vector<std::string> Labels(const std::vector<const InputSDKAction*>& actions) {
  std::vector<std::string> out;
  for (const InputSDKAction* a : actions) out.push_back(a->label);
  return out;
}

TEST(InputSDKMappingProvider, TheMapListsTheDefaultKeysInTheirGroups) {
  InputSDKMappingProvider provider;
  const InputSDKMap& map = provider.OnProvideInputMap();
  EXPECT_EQ(std::string(InputSDKMappingProvider::INPUT_MAP_VERSION), "1.0.0");
  EXPECT_EQ(map.id, 999);
  EXPECT_FALSE(map.remappingEnabled);
  EXPECT_FALSE(map.mouseSensitivityAdjustment);
  EXPECT_FALSE(map.mouseInvertY);
  EXPECT_TRUE(map.reservedControls.empty());
  // Stops the test here if the count is off, since the groups are indexed below.
  ASSERT_EQ(map.groups.size(), 3u);
  EXPECT_EQ(map.groups[0]->label, "Movement");
  EXPECT_EQ(map.groups[0]->id, 102);
  EXPECT_EQ(Labels(map.groups[0]->actions),
            (std::vector<std::string>{"Move Up", "Move Left", "Move Down", "Move Right"}));
  EXPECT_EQ(map.groups[1]->label, "Gameplay");
  EXPECT_EQ(map.groups[1]->id, 101);
  EXPECT_EQ(map.groups[1]->actions.size(), 11u);
  EXPECT_EQ(map.groups[1]->actions.back()->label, "Show Build Options");
  EXPECT_EQ(map.groups[2]->label, "Night");
  EXPECT_EQ(Labels(map.groups[2]->actions), (std::vector<std::string>{"Lock Attack Target"}));

  const auto& t = InputSDKMappingProvider::tables();
  EXPECT_EQ(t.gameInputContext.label, "Game");
  EXPECT_EQ(t.gameInputContext.id, 100);
  // The context lists its groups the other way round from the map: Gameplay first and Movement
  // last.
  ASSERT_EQ(t.gameInputContext.groups.size(), 3u);
  EXPECT_EQ(t.gameInputContext.groups[0]->label, "Gameplay");
  EXPECT_EQ(t.gameInputContext.groups[2]->label, "Movement");
  struct Row {
    const InputSDKAction& action;
    int id;
    std::vector<int> keys;
  };
  // Only the first entry names Row, which fixes the type of the list for the others. Key codes are
  // compared in order, and two actions may share one: interact and start night both have 62.
  for (const Row& r : {Row{t.moveUpInputAction, 1, {19, 51}}, {t.moveLeftInputAction, 3, {21, 29}},
                       {t.interactInputAction, 10, {62}}, {t.gallopInputAction, 11, {59}},
                       {t.selectAllHeroesInputAction, 23, {11}},
                       {t.commandOneUnitTypeInputAction, 24, {34}},
                       {t.startNightInputAction, 31, {62}},
                       {t.lockAttackTargetInputAction, 33, {57}}}) {
    EXPECT_EQ(r.action.id, r.id) << r.action.label;
    EXPECT_EQ(r.action.keyCodes, r.keys) << r.action.label;
    EXPECT_FALSE(r.action.remappable) << r.action.label;
  }
}

TEST(InputSDKBootstrap, LogsThatThereIsNoOverlay) {
  eng::EngineHarness harness;
  eng::ScopedLogCapture log;
  // No step is run, so the line has to be logged while the component is being added.
  harness.scene().CreateGameObject("Input Map")->AddComponent<InputSDKBootstrap>();
  EXPECT_TRUE(log.Contains("Input map overlay: not available on this platform"));
}

}  // namespace
}  // namespace vostamar
