/*
 * Checks that a label's text follows its term, the current language and an installed translator.
 * Setting the term, changing the language or enabling the component updates the text at once, with
 * no engine step in between. The language tables and the translator are static state shared by all
 * labels, so a test has to put back what it installs.
 */
#include "engine/ui/localize.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/services/localization.h"
#include "engine/services/scoped_save_folder.h"
#include "engine/ui/graphic.h"

namespace eng::test {
namespace {

class LocalizeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Reset runs before and after a test because the tables and the current language outlive the
    // fixture.
    Localization::Reset();
    // The literal is split after \xA4 because a hex escape takes in all the hex digits that
    // follow, and the d of "dt" would become part of it.
    Localization::AddTable("Key,English [en],German [de]\nMenu/Loading,Loading ...,L\xC3\xA4" "dt ...\n", "t.csv");
    Localization::SetCurrentLanguage("English");
  }
  void TearDown() override { Localization::Reset(); }
  // Declared before the harness, so the folder exists before the engine starts and goes away after
  // it.
  ScopedSaveFolder save;
  EngineHarness h;
};

TEST_F(LocalizeTest, ShowsTheTermAndFollowsTheLanguage) {
  GameObject* go = h.scene().CreateGameObject("Caption");
  Text* text = go->AddComponent<Text>();
  text->text = "authored";
  Localize* loc = go->AddComponent<Localize>();
  int raised = 0;
  Connection c = loc->onLocalize.Connect([&] { ++raised; });
  loc->SetTerm("Menu/Loading");
  EXPECT_EQ(text->text, "Loading ...");
  EXPECT_EQ(raised, 1);

  Localization::SetCurrentLanguage("German");
  EXPECT_EQ(text->text, "L\xC3\xA4" "dt ...");
  EXPECT_EQ(raised, 2);

  // Switched off, it leaves the label alone; switched on again, it catches up.
  loc->SetEnabled(false);
  Localization::SetCurrentLanguage("English");
  EXPECT_EQ(text->text, "L\xC3\xA4" "dt ...");
  EXPECT_EQ(raised, 2);
  loc->SetEnabled(true);
  EXPECT_EQ(text->text, "Loading ...");

  // A missing term shows its key (one warning); an empty term keeps the authored text.
  ScopedLogCapture log;
  loc->SetTerm("Menu/Nope");
  EXPECT_EQ(text->text, "Menu/Nope");
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
  text->text = "kept";
  loc->SetTerm("");
  EXPECT_EQ(text->text, "kept");
}

TEST_F(LocalizeTest, AnInstalledTranslatorShowsTermsAndRelocalisesEnabledLabels) {
  GameObject* go = h.scene().CreateGameObject("Caption");
  Text* text = go->AddComponent<Text>();
  Localize* loc = go->AddComponent<Localize>();
  int generation = 1;
  // The lambda holds a reference to the local generation, so it sees new values without being
  // installed again. It must be removed before the test returns, which the empty translator at the
  // end does.
  Localize::SetTranslator(
      [&](const std::string& term) { return term + " #" + std::to_string(generation); });
  loc->SetTerm("Menu/Loading");
  EXPECT_EQ(text->text, "Menu/Loading #1");
  generation = 2;
  Localize::RelocalizeAll();
  EXPECT_EQ(text->text, "Menu/Loading #2");
  // A disabled label is left alone until it is shown again.
  loc->SetEnabled(false);
  generation = 3;
  Localize::RelocalizeAll();
  EXPECT_EQ(text->text, "Menu/Loading #2");
  loc->SetEnabled(true);
  EXPECT_EQ(text->text, "Menu/Loading #3");
  // Without a translator, the plain lookup again.
  Localize::SetTranslator({});
  Localize::RelocalizeAll();
  EXPECT_EQ(text->text, "Loading ...");
}

}  // namespace
}  // namespace eng::test
