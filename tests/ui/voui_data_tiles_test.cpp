// The income tile: the forecast's parts, each built slot counted once however many tagged
// objects reach it, and the description's lines.
#include "ui/voui_data_tiles.h"

#include <gtest/gtest.h>

#include "core/tag_manager.h"
#include "core/tagged_object.h"
#include "economy/build_slot.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/services/localization.h"
#include "engine/ui/graphic.h"

namespace vostamar {
namespace {

using ETag = TagManager::ETag;

struct IncomeWorld {
  eng::EngineHarness h;
  VOUIIncomeDisplay* tile = nullptr;
  eng::Text* number = nullptr;

  IncomeWorld() {
    h.scene().CreateGameObject("Registry")->AddComponent<TagManager>();
    eng::GameObject* go = h.scene().CreateGameObject("Income");
    tile = go->AddComponent<VOUIIncomeDisplay>();
    number = eng::CreateGameObject("Number", &go->transform())->AddComponent<eng::Text>();
    tile->displayNumber = number;
  }
  /// A slot with its income, tagged on its own object and, optionally, on a bridge child.
  BuildSlot* Slot(int income, bool built, bool withBridge) {
    eng::GameObject* go = nullptr;
    BuildSlot* slot = nullptr;
    {
      eng::ActivationBatch batch(h.engine());
      go = h.scene().CreateGameObject("Slot");
      slot = go->AddComponent<BuildSlot>();
      slot->startDeactivated = false;
      slot->level = built ? 1 : 0;
      slot->goldIncome = income;
      go->AddComponent<TaggedObject>()->tags = {ETag::Building};
      if (withBridge)
        eng::CreateGameObject("Bridge", &go->transform())->AddComponent<TaggedObject>()->tags = {ETag::Bridge};
    }
    h.Step();
    slot->level = built ? 1 : 0;
    slot->goldIncome = income;
    return slot;
  }
};

TEST(VOUIIncomeDisplay, EachBuiltSlotPaysOnceEvenReachedThroughABuildingAndABridge) {
  IncomeWorld w;
  w.Slot(3, true, true);   // reached through its building and its bridge: counted once
  w.Slot(2, true, false);
  w.Slot(5, false, true);  // a blueprint pays nothing
  w.tile->UpdateData(1);
  EXPECT_EQ(w.tile->iFromBuildings, 5);
  EXPECT_EQ(w.tile->CurrentIncome(), 5);
  EXPECT_EQ(w.number->text, "5");
}

TEST(VOUIIncomeDisplay, WithoutBuildingsTheBuildingsAndEnemiesLinesStillShow) {
  IncomeWorld w;
  w.tile->UpdateData(1);
  EXPECT_EQ(w.tile->CurrentIncome(), 0);
  const std::string d = w.tile->GetDescription();
  const std::string tail = " <sprite name=arrow_right> <sprite name=coin><style=Body Numerals>0</style>\n";
  std::string expected = "\n";
  expected += eng::Localization::GetTranslation("Menu/Income From Buildings", true, 0, true, false);
  expected += tail;
  expected += eng::Localization::GetTranslation("Menu/Income From Enemies", true, 0, true, false);
  expected += tail;
  EXPECT_EQ(d, expected);
}

}  // namespace
}  // namespace vostamar
