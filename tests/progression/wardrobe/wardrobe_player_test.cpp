// The hero's cosmetics: what a start wears and stores, what each setter changes, when an
// unlocked entry counts as new, and the scale pop.
#include "progression/wardrobe/wardrobe_player.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/progression/wardrobe/wardrobe_test_world.h"

namespace vostamar {
namespace {

using testing::CrownWorld;
using testing::Type;
using testing::WardrobeHero;
using eng::Preferences;

// Opened as binary so that no line ending is translated on the way in. A file that cannot be
// opened gives an empty string, so callers should first make sure that the save succeeded.
std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// In an empty save folder a start has to create the keys as well as dress the hero. Crown item is
// the one key whose default is 1; the others start at 0, and -1 as the fallback shows that they
// were really written.
TEST(WardrobeStart, FirstStartWritesTheDefaultsAndWearsCrownOne) {
  eng::ScopedSaveFolder save;
  CrownWorld w(0);
  WardrobeHero hero(w.harness);
  hero.Start(w.harness);
  EXPECT_EQ(Preferences::GetInt(WardrobePlayer::WARDROBE_ITEM_CROWN, -1), 1);
  for (const char* key : WardrobePlayer::kPreferenceKeys) {
    // The view makes this a comparison of text; two char pointers would be compared by address.
    if (std::string_view(key) != WardrobePlayer::WARDROBE_ITEM_CROWN) {
      EXPECT_EQ(Preferences::GetInt(key, -1), 0) << key;
    }
  }
  ASSERT_NE(hero.player->CurCrownItem(), nullptr);
  EXPECT_EQ(hero.player->CurCrownItem()->index, 1);
  // Checks the object in the scene as well as the stored choice: the crown's mesh filter must hold
  // the mesh of the worn entry.
  EXPECT_EQ(hero.player->Crown->GetComponent<eng::MeshFilter>()->sharedMesh(),
            hero.player->CurCrownItem()->Mesh());
  EXPECT_FALSE(hero.puff->isPlaying());  // a start pops nothing
}

// The item and the material get the same stored index, so one row covers both paths. At 12 crowns
// index 3 needs 20, so entry 0 is worn and the key is rewritten to 0. Index 9 is in neither list,
// and then nothing is worn and the key stays 9.
TEST(WardrobeStart, StoredChoicesByCrownCount) {
  struct Case {
    const char* what;
    int crowns;       // < 0: the level catalogue is not there yet
    int storedIndex;  // of armour item and material
    int wornIndex;    // -1: nothing worn
    int keyAfter;
  } cases[] = {
      {"unlocked", 12, 1, 1, 1},
      {"20-crown armour at 12 falls back to entry 0", 12, 3, 0, 0},
      {"an unknown count locks nothing", -1, 3, 3, 3},
      {"no entry of that index: the slot is left and the key kept", 12, 9, -1, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::ScopedSaveFolder save;
    CrownWorld w(c.crowns);
    // Both lists have four entries with 20 at index 3, so the stored 3 exists, and is locked at 12
    // crowns, for the item and the material alike.
    WardrobeHero hero(w.harness, {0, 0, 5, 20}, {0, 3, 5, 20});
    // Stored before Start, because that is where the choices are read.
    Preferences::SetInt(WardrobePlayer::WARDROBE_ITEM_ARMOUR, c.storedIndex);
    Preferences::SetInt(WardrobePlayer::MATERIAL_ARMOUR, c.storedIndex);
    hero.Start(w.harness);
    const auto& item = hero.player->CurArmourItem();
    const auto& mat = hero.player->CurArmourMat();
    // An empty slot has no entry to ask for an index, so it is reported as -1 to match the table.
    EXPECT_EQ(item ? item->index : -1, c.wornIndex);
    EXPECT_EQ(mat ? mat->index : -1, c.wornIndex);
    EXPECT_EQ(Preferences::GetInt(WardrobePlayer::WARDROBE_ITEM_ARMOUR), c.keyAfter);
    EXPECT_EQ(Preferences::GetInt(WardrobePlayer::MATERIAL_ARMOUR), c.keyAfter);
  }
}

// While the count is unknown, a start must neither replace a stored choice nor touch a seen flag,
// as either would lose the player's data for good. Comparing the whole file also catches keys that
// this test does not name.
TEST(WardrobeStart, AnUnknownCrownCountLeavesThePreferencesFileByteForByte) {
  eng::ScopedSaveFolder save;
  CrownWorld w(-1);
  WardrobeHero hero(w.harness, {0, 0, 5, 20}, {0, 3, 20});
  // Needs a value for every entry of kPreferenceKeys, since the loop indexes it by that list. None
  // is 0, so a fallback to entry 0 would change the file.
  const int stored[] = {3, 2, 3, 1, 2, 1, 2, 2};
  for (size_t i = 0; i < WardrobePlayer::kPreferenceKeys.size(); ++i)
    Preferences::SetInt(WardrobePlayer::kPreferenceKeys[i], stored[i]);
  // A seen flag is stored too, so clearing or adding flags would also show in the bytes.
  Preferences::SetInt("Armour2_selected", 1);
  // Saved once before the snapshot, so both snapshots come from the same writer and differ only if
  // a value does.
  ASSERT_TRUE(Preferences::Save());
  const std::string before = FileBytes(Preferences::path());
  hero.Start(w.harness);
  // Asked between the two snapshots on purpose: a query that created or changed a flag would be
  // caught by the comparison.
  EXPECT_FALSE(hero.player->HasNewUnlockedItem());  // nothing is known to be new
  ASSERT_TRUE(Preferences::Save());
  EXPECT_EQ(FileBytes(Preferences::path()), before);
  // Shows that the start really dressed the hero. Crown 3 needs 20 crowns and is worn all the
  // same.
  EXPECT_EQ(hero.player->CurCrownItem()->index, 3);
}

// Uses a bare engine harness in place of CrownWorld, so there is no crown count to ask. The mount
// needing 30 crowns then has to be worn, not replaced by entry 0.
TEST(WardrobeStart, WithoutProgressEveryStoredEntryIsWorn) {
  eng::ScopedSaveFolder save;
  eng::EngineHarness h;
  WardrobeHero hero(h, {0, 0, 30});
  Preferences::SetInt(WardrobePlayer::WARDROBE_ITEM_MOUNT, 2);
  hero.Start(h);
  EXPECT_EQ(hero.player->CurMountItem()->index, 2);
}

// The deletion covers the keys in kPreferenceKeys and nothing else; seen flags have names of their
// own and stay. The choices are stored as 2 so that the defaults 1 and 0 read at the end cannot be
// leftovers.
TEST(WardrobeStart, DeleteThenStartRecreatesTheDefaultsAndKeepsSeenFlags) {
  eng::ScopedSaveFolder save;
  CrownWorld w(10);
  for (const char* key : WardrobePlayer::kPreferenceKeys) Preferences::SetInt(key, 2);
  Preferences::SetInt("Cape2_selected", 1);
  Preferences::SetInt("Mount1_mat_selected", 1);
  WardrobePlayer::DeleteWardrobeFromPlayerPrefs();
  for (const char* key : WardrobePlayer::kPreferenceKeys) EXPECT_FALSE(Preferences::HasKey(key));
  WardrobeHero hero(w.harness);
  hero.Start(w.harness);
  EXPECT_EQ(Preferences::GetInt(WardrobePlayer::WARDROBE_ITEM_CROWN), 1);
  EXPECT_EQ(Preferences::GetInt(WardrobePlayer::MATERIAL_MOUNT), 0);
  EXPECT_EQ(Preferences::GetInt("Cape2_selected"), 1);
  EXPECT_EQ(Preferences::GetInt("Mount1_mat_selected"), 1);
}

// A dressed hero with 30 crowns, for tests that begin after the start. The members build in the
// order declared, so the save folder is in place before the world and the hero, and the defaults
// written by Start land in it.
struct Started {
  eng::ScopedSaveFolder save;
  CrownWorld w{30};
  WardrobeHero hero{w.harness};
  Started() { hero.Start(w.harness); }
};

// Each setter has to notice that its entry is already worn and return before it stores, recolours
// or pops anything.
TEST(WardrobeSetters, TheWornEntryAgainChangesNothing) {
  Started s;
  WardrobePlayer& p = *s.hero.player;
  // The start has just written these keys. They are removed so that any write by a setter makes
  // one reappear.
  for (const char* key : WardrobePlayer::kPreferenceKeys) Preferences::DeleteKey(key);
  const glm::vec3 scale = p.Crown->transform().localScale();
  p.SetCrown(p.CurCrownItem(), false);
  p.SetArmour(p.CurArmourItem(), false);
  p.SetCape(p.CurCapeItem(), false);
  p.SetMount(p.CurMountItem(), false);
  p.SetCrownMaterial(p.CurCrownMat(), false);
  p.SetArmourMaterial(p.CurArmourMat(), false);
  p.SetCapeMaterial(p.CurCapeMat(), false);
  p.SetMountMaterial(p.CurMountMat(), false);
  // A pop moves the scale over time, so one step is needed before an unwanted one could show.
  s.w.harness.Step();
  EXPECT_FALSE(s.hero.puff->isPlaying());
  EXPECT_EQ(p.Crown->transform().localScale(), scale);
  for (const char* key : WardrobePlayer::kPreferenceKeys) EXPECT_FALSE(Preferences::HasKey(key)) << key;
}

// An entry without a mesh is a valid choice: its index is stored and the parts of its slot, the
// dead copies included, are switched off. Only the armour announces this with the puff; the mount
// leaves both the puff and its scale alone.
TEST(WardrobeSetters, ArmourWithoutMeshHidesItsPartsWithAPopAndAMountWithoutMeshSilently) {
  Started s;
  WardrobePlayer& p = *s.hero.player;
  // Made here and not taken from the hero's catalogue, with an index that is easy to recognise in
  // the stored key.
  auto bareArmour = testing::Item(Type::Armour, 7, 0, false);
  p.SetArmour(bareArmour, false);
  EXPECT_FALSE(p.Armour->activeSelf());
  EXPECT_FALSE(p.Armour_DeadStatic->activeSelf());
  EXPECT_FALSE(p.Armour_DeadMoving->activeSelf());
  EXPECT_TRUE(s.hero.puff->isPlaying());
  EXPECT_EQ(Preferences::GetInt(WardrobePlayer::WARDROBE_ITEM_ARMOUR), 7);
  // Stopped so that the puff from the armour is not mistaken for one from the mount.
  s.hero.puff->Stop();

  auto bareMount = testing::Item(Type::Mount, 8, 0, false);
  const glm::vec3 mountScale = p.Mount->transform().localScale();
  p.SetMount(bareMount, false);
  s.w.harness.Step();
  EXPECT_FALSE(p.Mount->activeSelf());
  EXPECT_FALSE(p.Mount_DeadStatic->activeSelf());
  EXPECT_FALSE(s.hero.puff->isPlaying());
  EXPECT_EQ(p.Mount->transform().localScale(), mountScale);
  EXPECT_EQ(Preferences::GetInt(WardrobePlayer::WARDROBE_ITEM_MOUNT), 8);

  p.SetMount(p.MountWardrobeItems()[2], false);  // a mount with a mesh shows again
  EXPECT_TRUE(p.Mount->activeSelf());
  EXPECT_TRUE(p.Mount_DeadStatic->activeSelf());
}

// The weapons follow the crown's material but take only its main part. The crown and its dead copy
// also take the accent, because the worn item has hasAccentMat set.
TEST(WardrobeSetters, ACrownMaterialRecoloursEveryWeaponWithTheMaterialAlone) {
  Started s;
  WardrobePlayer& p = *s.hero.player;
  // This points at the catalogue's own entry, so the mesh and the accent flag have to be set
  // before SetCrown reads them.
  auto gem = p.CrownWardrobeItems()[2];
  gem->mesh = testing::BoxMesh(true);
  gem->hasAccentMat = true;
  p.SetCrown(gem, true);
  const auto& mat = p.CrownMaterials()[1];
  p.SetCrownMaterial(mat, false);
  EXPECT_EQ(Preferences::GetInt(WardrobePlayer::MATERIAL_CROWN), 1);
  const std::vector<std::shared_ptr<eng::Material>> alone{mat->material};
  const std::vector<std::shared_ptr<eng::Material>> withAccent{mat->material, mat->accentMat};
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(p.weapons[static_cast<size_t>(i)]->GetComponent<eng::MeshRenderer>()->sharedMaterials(), alone);
  EXPECT_EQ(p.deadStatic_weapon->GetComponent<eng::MeshRenderer>()->sharedMaterials(), alone);
  EXPECT_EQ(p.Crown->GetComponent<eng::MeshRenderer>()->sharedMaterials(), withAccent);
  EXPECT_EQ(p.Crown_DeadStatic->GetComponent<eng::MeshRenderer>()->sharedMaterials(), withAccent);
  // A material of another slot's list is refused.
  p.SetCrownMaterial(p.ArmourMaterials()[0], false);
  // The armour material was not accepted, so the crown keeps the one set before.
  EXPECT_EQ(p.CurCrownMat(), mat);
}

// A cape look has two sources that meet on one material: the item gives the mask texture, the
// colour combo gives the two colours. Note the crossed order: mainColor goes to _Color2 and
// accentColor to _Color1.
TEST(WardrobeSetters, TheCapeTakesItsMaskAndColourPairOnItsOwnMaterials) {
  Started s;
  WardrobePlayer& p = *s.hero.player;
  // The crown's renderer serves as a control: finding the mask on it would mean that the cape had
  // written to a material shared with other parts.
  auto* other = p.Crown->GetComponent<eng::MeshRenderer>();
  p.SetCape(p.CapeWardrobeItems()[1], false);
  p.SetCapeMaterial(p.CapeColorCombos()[1], false);
  for (eng::GameObject* cape : {p.Cape.get(), p.Cape_DeadStatic.get()}) {
    auto m = cape->GetComponent<eng::MeshRenderer>()->sharedMaterial();
    EXPECT_EQ(m->GetTexture("_MaskTex"), p.CapeWardrobeItems()[1]->Texture());
    EXPECT_EQ(m->GetColor("_Color2"), p.CapeColorCombos()[1]->capeColorCombo.mainColor.vec4());
    EXPECT_EQ(m->GetColor("_Color1"), p.CapeColorCombos()[1]->capeColorCombo.accentColor.vec4());
  }
  // The living cape and the dead one each have a material of their own, so writing to one does not
  // change the other.
  EXPECT_NE(p.Cape->GetComponent<eng::MeshRenderer>()->sharedMaterial(),
            p.Cape_DeadStatic->GetComponent<eng::MeshRenderer>()->sharedMaterial());
  EXPECT_FALSE(other->sharedMaterial()->HasProperty("_MaskTex"));
  EXPECT_EQ(Preferences::GetInt(WardrobePlayer::MATERIAL_CAPE), 1);
}

// The search goes through a list in order and stops at the first entry that is still locked. With
// 5 crowns and needs of 0, 0, 10, 3 it looks at entries 0 and 1 and stops at the 10. An open entry
// behind a locked one is therefore not reported.
TEST(WardrobeNewUnlock, ByCrownsSeenFlagsAndListOrder) {
  struct Case {
    const char* what;
    int crowns;
    std::vector<int> crownItems;
    std::vector<const char*> seen;
    bool expected;
  } cases[] = {
      {"requirements 0, 0, 10, 3 at 5: the 3 behind the 10 is never reached", 5, {0, 0, 10, 3},
       {"Crown0_selected", "Crown1_selected"}, false},
      {"the same with the second unpicked", 5, {0, 0, 10, 3}, {"Crown0_selected"}, true},
      {"everything picked", 30, {0, 5}, {"Crown0_selected", "Crown1_selected"}, false},
      {"a flag of 0 is not picked", 30, {0}, {"Crown0_selected=0"}, true},
      {"nothing unlocked", 0, {5}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::ScopedSaveFolder save;
    CrownWorld w(c.crowns);
    // Built with empty lists, so the crown items added below are the only candidates. The hero is
    // never started, so the flags are just those that the row names.
    WardrobeHero hero(w.harness, {}, {});
    for (size_t i = 0; i < c.crownItems.size(); ++i)
      hero.player->crownWardrobeItems.push_back(
          testing::Item(Type::Crown, static_cast<int>(i), c.crownItems[i]));
    for (const char* key : c.seen) {
      std::string k = key;
      // The ending "=0" belongs to this table, not to the key: it is cut off, and the flag is
      // stored as 0 instead of 1.
      const bool zero = k.ends_with("=0");
      if (zero) k.resize(k.size() - 2);
      Preferences::SetInt(k, zero ? 0 : 1);
    }
    EXPECT_EQ(hero.player->HasNewUnlockedItem(), c.expected);
  }
}

// Four crowns open every entry here, the materials needing 3 included. All of them are marked as
// picked first, so the answer can only turn on the one flag that is then removed.
TEST(WardrobeNewUnlock, OnlyAnUnpickedMountMaterialIsNewToo) {
  eng::ScopedSaveFolder save;
  CrownWorld w(4);
  WardrobeHero hero(w.harness, {0}, {0, 3});
  for (Type t : {Type::Crown, Type::Armour, Type::Cape, Type::Mount}) {
    Preferences::SetInt(hero.Items(t)[0]->GetPlayerPrefSelectedKey(), 1);
    for (const auto& m : hero.Mats(t)) Preferences::SetInt(m->GetPlayerPrefSelectedKey(), 1);
  }
  EXPECT_FALSE(hero.player->HasNewUnlockedItem());
  // A missing flag counts as not picked, just as a stored 0 does.
  Preferences::DeleteKey("Mount1_mat_selected");
  EXPECT_TRUE(hero.player->HasNewUnlockedItem());
}

// A key is the slot's name and the index, then "_mat" for a material, then "_selected". Players'
// flags are stored under these strings, so a change of format would make every picked entry look
// new. The base object has no slot and gives an empty key.
TEST(WardrobeKeys, SeenKeysNameTheSlotAndIndex) {
  EXPECT_EQ(testing::Item(Type::Cape, 3, 0)->GetPlayerPrefSelectedKey(), "Cape3_selected");
  EXPECT_EQ(testing::Mat(Type::Crown, 0, 0)->GetPlayerPrefSelectedKey(), "Crown0_mat_selected");
  EXPECT_EQ(WardrobeScriptableObject().GetPlayerPrefSelectedKey(), "");
}

// The changes come at 0, 0.1 and 0.35 s, so a new pop can begin while the last one still has the
// part off its rest scale. A pop that took that scale as its rest would leave the part the wrong
// size for good.
TEST(WardrobePop, TwoPopsATenthApartEndAtRest) {
  Started s;
  WardrobePlayer& p = *s.hero.player;
  const glm::vec3 crownRest = p.Crown->transform().localScale();
  // An uneven scale, so the armour must get its own rest scale back on each axis and not a uniform
  // 1.
  p.Armour->transform().SetLocalScale({1, 2, 3});
  // Both entries differ from the ones worn at the start, since setting the worn entry again would
  // pop nothing.
  p.SetCrown(p.CrownWardrobeItems()[0], false);
  p.SetArmour(p.ArmourWardrobeItems()[2], false);
  s.w.harness.StepSeconds(0.1f);
  EXPECT_NE(p.Crown->transform().localScale(), crownRest);  // mid-pop
  p.SetCrownMaterial(p.CrownMaterials()[1], false);
  p.SetArmourMaterial(p.ArmourMaterials()[1], false);
  s.w.harness.StepSeconds(0.25f);
  p.SetCrown(p.CrownWardrobeItems()[2], false);
  s.w.harness.StepSeconds(1.0f);
  // Compared exactly, without a tolerance: the pop has to end by restoring the rest scale, not
  // merely by coming close to it.
  EXPECT_EQ(p.Crown->transform().localScale(), crownRest);
  EXPECT_EQ(p.Armour->transform().localScale(), glm::vec3(1, 2, 3));
}

}  // namespace
}  // namespace vostamar
