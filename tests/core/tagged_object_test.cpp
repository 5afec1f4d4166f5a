/*
 * Checks that the records of an object's tags, namely its ordered list, its 64-bit mask and the
 * registry's per-tag lists, stay in step through adding, removing, disabling, reloading and
 * saving. MaskOf gives the expected mask from plain numbers, and ExpectAgreement compares the
 * records with each other after a change. The save test works on the static current match save,
 * which has to exist before OnSave and is cleared at the end.
 */
#include "core/tagged_object.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/save_load/match_save_load_handler.h"
#include "engine/core/log.h"
#include "tests/core/tag_test_world.h"

namespace vostamar {
namespace {

using testing::TagWorld;
using List = std::vector<TaggedObject*>;
using TagList = std::vector<ETag>;

// Works from bit numbers and not through CreateBitfieldFromTags, so the expected mask does not
// depend on the code under test. The shift is done in 64 bits because an ordinary int has no bit
// 50.
int64_t MaskOf(std::initializer_list<int> values) {
  int64_t m = 0;
  for (int v : values) m |= int64_t{1} << v;
  return m;
}

// List, mask and registry lists describe the same tags.
void ExpectAgreement(TagWorld& w, TaggedObject* t) {
  EXPECT_EQ(t->tagBitfield, TaggedObject::CreateBitfieldFromTags(t->tags));
  for (int v = 0; v < TagManager::kTagCount; ++v) {
    const auto& list = w.ListOf(static_cast<ETag>(v));
    const bool listed = std::find(list.begin(), list.end(), t) != list.end();
    // Runs over every tag value, so it catches a stale entry as well as a missing one. An
    // unregistered object must be in no list, although it keeps its tags.
    EXPECT_EQ(listed, t->registered() && t->Contains(static_cast<ETag>(v)))
        << TagManager::TagName(static_cast<ETag>(v));
  }
}

TEST(TaggedObjectTags, AddAndRemoveKeepListMaskAndRegistryTogether) {
  TagWorld w;
  TaggedObject* t = w.Add({ETag::EnemyOwned});
  EXPECT_EQ(t->TagBitfield(), MaskOf({1}));
  t->AddTag(ETag::AUTO_Alive);
  t->AddTag(ETag::AUTO_Alive);  // twice: ignored
  t->AddTag(ETag::Vampire);
  EXPECT_EQ(t->Tags(), (TagList{ETag::EnemyOwned, ETag::AUTO_Alive, ETag::Vampire}));
  EXPECT_EQ(t->TagBitfield(), MaskOf({1, 10, 50}));
  ExpectAgreement(w, t);
  t->RemoveTag(ETag::AUTO_Alive);
  t->RemoveTag(ETag::Boss);  // absent: ignored
  EXPECT_EQ(t->Tags(), (TagList{ETag::EnemyOwned, ETag::Vampire}));
  EXPECT_FALSE(t->Contains(ETag::AUTO_Alive));
  ExpectAgreement(w, t);
}

TEST(TaggedObjectTags, ChangesWhileDisabledStayOutOfTheRegistry) {
  TagWorld w;
  TaggedObject* t = w.Add({ETag::PlayerUnit});
  t->SetEnabled(false);
  // Only the object's own record changes here. Enabling registers it by the tags it has at that
  // moment, which is when the new one reaches the registry.
  t->AddTag(ETag::AUTO_KnockedOutAndHealOnDawn);
  EXPECT_TRUE(w.ListOf(ETag::AUTO_KnockedOutAndHealOnDawn).empty());
  t->SetEnabled(true);
  EXPECT_EQ(w.ListOf(ETag::AUTO_KnockedOutAndHealOnDawn), (List{t}));
  // Destroyed while disabled: nothing of it may stay behind.
  t->SetEnabled(false);
  t->AddTag(ETag::Flying);
  eng::Destroy(&t->gameObject());
  w.harness.Step();
  EXPECT_TRUE(w.ListOf(ETag::Flying).empty());
  EXPECT_TRUE(w.ListOf(ETag::PlayerUnit).empty());
}

TEST(TaggedObjectTags, AuthoredValuesOutsideTheRangeAreDropped) {
  TagWorld w;
  eng::ScopedLogCapture log;
  // 63 would be a possible bit and -2 would not, yet both are outside the tag range and each costs
  // one warning. Only Wall, bit 12, is left.
  TaggedObject* t = w.Add({ETag::Wall, static_cast<ETag>(63), static_cast<ETag>(-2)});
  EXPECT_EQ(t->Tags(), (TagList{ETag::Wall}));
  EXPECT_EQ(t->TagBitfield(), MaskOf({12}));
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 2);
}

TEST(TaggedObjectMatch, SetAndMaskFormsAgree) {
  TagWorld w;
  TaggedObject* t = w.Add({ETag::EnemyOwned, ETag::Flying, ETag::AUTO_Alive});
  struct Case {
    TagList must, mustNot;
    bool expected;
  };
  // With no required tags an object matches unless an excluded one is present. The registry's
  // queries differ: without a required tag they find nothing.
  const Case cases[] = {
      {{}, {}, true},
      {{ETag::EnemyOwned}, {}, true},
      {{ETag::EnemyOwned, ETag::AUTO_Alive}, {ETag::AUTO_Commanded}, true},
      {{ETag::EnemyOwned, ETag::Boss}, {}, false},
      {{ETag::EnemyOwned}, {ETag::Flying}, false},
      {{}, {ETag::AUTO_Alive, ETag::Boss}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(t->Match(c.must, c.mustNot), c.expected);
    EXPECT_EQ(t->Match(TaggedObject::CreateBitfieldFromTags(c.must),
                       TaggedObject::CreateBitfieldFromTags(c.mustNot)),
              c.expected);
  }
}

TEST(TaggedObjectGroups, AUnitIsInOneGroupAtMost) {
  TagWorld w;
  TaggedObject* t = w.Add({ETag::PlayerUnit});
  int events = 0;
  t->onUnitGroupChanged.AddListener(nullptr, [&] { ++events; });
  t->AddUnitGroupTag(ETag::Group1);
  t->AddUnitGroupTag(ETag::Group2);
  // Moving from Group1 to Group2 raises a single event, not one for leaving and one for joining.
  EXPECT_EQ(events, 2);
  EXPECT_EQ(t->Tags(), (TagList{ETag::PlayerUnit, ETag::Group2}));
  EXPECT_TRUE(w.ListOf(ETag::Group1).empty());
  t->AddUnitGroupTag(ETag::Group2);  // already there: nothing, no event
  EXPECT_EQ(events, 2);
  t->AddUnitGroupTag(ETag::Flying);  // not a group: leaves all three
  EXPECT_EQ(t->Tags(), (TagList{ETag::PlayerUnit, ETag::Flying}));
  t->RemoveUnitGroupTag(ETag::Group3);
  // The two calls since the last count add two events between them, although the unit is not in
  // Group3 when that tag is removed.
  EXPECT_EQ(events, 4);
}

TEST(TaggedObjectReload, ReplacingTagsRebuildsMaskAndRegistry) {
  TagWorld w;
  TaggedObject* t = w.Add({ETag::PlayerUnit, ETag::PlayerOwned, ETag::AUTO_Alive});
  const int stored[] = {7, 0, 11, 46, 77};  // knocked out, in group 2, one bad value
  eng::ScopedLogCapture log;
  // The loaded values replace the tags in stored order. 77 is dropped as unknown and 46, a group,
  // is not restored; AUTO_Alive is not among them, so its bit and its registry entry must go.
  t->ApplyLoadedTagValues(stored);
  EXPECT_EQ(t->Tags(),
            (TagList{ETag::PlayerUnit, ETag::PlayerOwned, ETag::AUTO_KnockedOutAndHealOnDawn}));
  EXPECT_FALSE(t->Contains(ETag::AUTO_Alive));  // the stale bit is gone
  EXPECT_TRUE(w.ListOf(ETag::AUTO_Alive).empty());
  EXPECT_TRUE(w.ListOf(ETag::Group2).empty());
  EXPECT_EQ(w.registry->PlayerUnits(), (List{t}));
  EXPECT_TRUE(log.Contains("77", eng::LogLevel::Warning));
  ExpectAgreement(w, t);

  // When no stored value is valid the load changes nothing, so the object does not end up without
  // tags and out of reach of every tag query.
  const int nothingValid[] = {99};
  t->ApplyLoadedTagValues(nothingValid);
  EXPECT_EQ(t->Tags().size(), 3u);
}

TEST(TaggedObjectReload, TagsRoundTripThroughTheMatchSave) {
  TagWorld w;
  TaggedObject* t = w.Add({ETag::Building, ETag::Group1, ETag::AUTO_Alive}, {}, "Mill");
  MatchSaveLoadHandler::currentSave.emplace();
  t->OnSave("guid-1");
  EXPECT_EQ(t->TagsSaveIdentifier(), "Mill_tags");
  // Overwrites the tags so that the load has something to bring back. Group1 stays away
  // afterwards, as groups do not survive a load.
  t->ReplaceTags({ETag::Wall});
  t->OnLoad("guid-1");
  EXPECT_EQ(t->Tags(), (TagList{ETag::Building, ETag::AUTO_Alive}));
  ExpectAgreement(w, t);
  t->OnLoad("other-guid");  // nothing stored: unchanged
  EXPECT_EQ(t->Tags(), (TagList{ETag::Building, ETag::AUTO_Alive}));
  // The save is static, so leaving it set would carry this test's data into later ones.
  MatchSaveLoadHandler::currentSave.reset();
}

}  // namespace
}  // namespace vostamar
