/*
 * Exercises the tag registry through TagWorld, a small level whose Add wakes each tagged object at
 * once, so the registry's per-tag lists are filled before a query runs. The tests go from the
 * numeric tag values through queries by tag, distance and health to measuring, registration and
 * loading from content. Static state outlives a single test: the registry instance, which has to
 * be null again once a world is gone, and the temporary distance buffer, which an earlier test may
 * have grown. The last test loads the demo level and compares the registry with a count taken
 * directly from the scene.
 */
#include "core/tag_manager.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "core/castle_center.h"
#include "core/game_start.h"
#include "core/register_types.h"
#include "core/tagged_object.h"
#include "core/target_priority.h"
#include "economy/build_slot.h"
#include "engine/content/content.h"
#include "engine/content/type_registry.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/register_types.h"
#include "engine/services/files.h"
#include "tests/core/tag_test_world.h"

namespace vostamar {
namespace {

using testing::TagWorld;
using List = std::vector<TaggedObject*>;

// ---- Tag values ------------------------------------------------------------------------------

TEST(TagValues, FollowTheTableNotTheDeclarationOrder) {
  // The numbers matter beyond this enum: each is the tag's bit position in the object's mask and
  // the form in which loaded tag values arrive, so renumbering a tag would change the meaning of
  // stored data.
  struct Case {
    ETag tag;
    int value;
    const char* name;
  };
  // NONE is 39, in the middle of the range, so it can serve neither as zero nor as an end marker
  // in loops over the tags.
  const Case cases[] = {{ETag::PlayerOwned, 0, "PlayerOwned"},
                        {ETag::AUTO_Alive, 10, "AUTO_Alive"},
                        {ETag::AUTO_KnockedOutAndHealOnDawn, 11, "AUTO_KnockedOutAndHealOnDawn"},
                        {ETag::AUTO_Commanded, 22, "AUTO_Commanded"},
                        {ETag::AUTO_NoReviveNextMorning, 25, "AUTO_NoReviveNextMorning"},
                        {ETag::FireAndExplosionResistant, 38, "FireAndExplosionResistant"},
                        {ETag::NONE, 39, "NONE"},
                        {ETag::Humanoid, 40, "Humanoid"},
                        {ETag::Group1, 45, "Group1"},
                        {ETag::Vampire, 50, "Vampire"}};
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<int>(c.tag), c.value) << c.name;
    EXPECT_STREQ(TagManager::TagName(c.tag), c.name);
  }
  std::set<std::string> names;
  // Entry v of the table must carry value v, which lets the table be indexed by tag number. The
  // set exposes a name used twice, as 51 entries with one repeat would leave 50 names.
  for (int v = 0; v < TagManager::kTagCount; ++v) {
    EXPECT_EQ(static_cast<int>(TagManager::AllTags()[v].second), v);
    names.insert(std::string(TagManager::AllTags()[v].first));
  }
  EXPECT_EQ(names.size(), 51u);
  // 51 is the first number past Vampire (50). The name is null there, so a caller that prints
  // names has to expect it.
  EXPECT_EQ(TagManager::TagName(static_cast<ETag>(51)), nullptr);
}

TEST(TagValues, OutsideTheRangeAreDroppedWithAWarning) {
  eng::ScopedLogCapture log;
  // 0, 50 and 39 pass in their given order; 51, -1, 64 and 1000 are dropped, which makes the four
  // warnings. A value such as 64 or -1 must not get as far as the mask, because shifting a 64-bit
  // integer by it is undefined.
  const int raw[] = {0, 50, 51, -1, 64, 39, 1000};
  std::vector<ETag> tags = TagManager::SanitizeTagValues(raw, nullptr);
  EXPECT_EQ(tags, (std::vector<ETag>{ETag::PlayerOwned, ETag::Vampire, ETag::NONE}));
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 4);
  EXPECT_TRUE(log.Contains("Tag value 64", eng::LogLevel::Warning));
}

// ---- Tag query -------------------------------------------------------------------------------

TEST(TagQuery, WithoutMustHaveTagsFindsNothing) {
  TagWorld w;
  w.Add({ETag::PlayerOwned, ETag::Building});
  const std::vector<std::vector<ETag>> mayNotHave = {{}, {ETag::Building}, {ETag::NONE}};
  for (const auto& excluded : mayNotHave) {
    // The list starts with a null entry, so an empty result proves that the query clears the
    // caller's list even when there is nothing to search for.
    List found = {nullptr};
    w.registry->FindAllTaggedObjectsWithTags(found, {}, excluded);
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(w.registry->FindClosestTaggedObjectWithTags(glm::vec3(0), {}, excluded), nullptr);
  }
}

TEST(TagQuery, ScansTheShortestListInItsRegistrationOrder) {
  TagWorld w;
  TaggedObject* a = w.Add({ETag::PlayerOwned}, {}, "a");
  TaggedObject* b = w.Add({ETag::PlayerOwned, ETag::Building}, {}, "b");
  TaggedObject* c =
      w.Add({ETag::PlayerOwned, ETag::Building, ETag::AUTO_NoReviveNextMorning}, {}, "c");
  w.Add({ETag::PlayerOwned}, {}, "d");
  a->AddTag(ETag::Building);  // a is first among the owned, last among the buildings
  // The fourth object has no variable, so its entry is read back from the list itself; the check
  // covers the order of a, b and c and the length of four.
  ASSERT_EQ(w.ListOf(ETag::PlayerOwned), (List{a, b, c, w.ListOf(ETag::PlayerOwned)[3]}));
  ASSERT_EQ(w.ListOf(ETag::Building), (List{b, c, a}));

  // Four objects are owned and three are buildings, so the building list b, c, a is walked. c
  // drops out through its excluded tag, leaving b before a; walking the owned list would give a
  // before b.
  const ETag must[] = {ETag::PlayerOwned, ETag::Building};
  const ETag mustNot[] = {ETag::AUTO_NoReviveNextMorning};
  List found;
  w.registry->FindAllTaggedObjectsWithTags(found, must, mustNot);
  EXPECT_EQ(found, (List{b, a}));
  // Equal lengths: the first must-have tag's list.
  const ETag buildingFirst[] = {ETag::Building, ETag::PlayerOwned};
  // Now three are owned (a, b, d) and three are buildings (b, c, a). Building is named first and
  // wins the tie, and c fails for lack of PlayerOwned. The same list is passed again, so leftovers
  // of the first query would show up here.
  c->RemoveTag(ETag::PlayerOwned);
  w.registry->FindAllTaggedObjectsWithTags(found, buildingFirst, {});
  EXPECT_EQ(found, (List{b, a}));
}

TEST(TagQuery, CountsWithOptionalSecondAndExcludedTags) {
  TagWorld w;
  w.Add({ETag::EnemyOwned, ETag::Boss});
  w.Add({ETag::EnemyOwned, ETag::Flying});
  w.Add({ETag::EnemyOwned, ETag::Flying, ETag::Boss});
  struct Case {
    ETag second, excluded;
    int expected;
  };
  // NONE as the second or the excluded tag switches that condition off. Of the three enemies two
  // fly, and shutting out Boss leaves only the middle one, with or without Flying required.
  const Case cases[] = {{ETag::NONE, ETag::NONE, 3},
                        {ETag::Flying, ETag::NONE, 2},
                        {ETag::NONE, ETag::Boss, 1},
                        {ETag::Flying, ETag::Boss, 1},
                        {ETag::Humanoid, ETag::NONE, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(w.registry->CountAllTaggedObjectsWithTag(ETag::EnemyOwned, c.second, c.excluded),
              c.expected);
  EXPECT_EQ(w.registry->CountObjectsWithTag(ETag::Flying), 2);
  EXPECT_EQ(w.registry->CountAllTaggedObjectsWithTag(ETag::Boss), 2);
}

// ---- Nearest and farthest --------------------------------------------------------------------

TEST(NearestQuery, TiesGoToTheFirstRegistered) {
  TagWorld w;
  const ETag enemy[] = {ETag::EnemyOwned};
  // Both stand 3 from the origin, so registration order alone decides between them.
  TaggedObject* first = w.Add({ETag::EnemyOwned}, {3, 0, 0});
  TaggedObject* second = w.Add({ETag::EnemyOwned}, {-3, 0, 0});
  w.Add({ETag::EnemyOwned}, {0, 0, 5});
  EXPECT_EQ(w.registry->FindClosestTaggedObjectWithTags(glm::vec3(0), enemy, {}), first);
  // From x = -1 the distances are 4 and 2, so the later registered object wins: order matters only
  // in a tie.
  EXPECT_EQ(w.registry->FindClosestTaggedObjectWithTags({-1, 0, 0}, enemy, {}), second);
  const ETag nothing[] = {ETag::Boss};
  EXPECT_EQ(w.registry->FindClosestTaggedObjectWithTags(glm::vec3(0), nothing, {}), nullptr);
}

TEST(FarthestQuery, KeepsWithinAPlainRangeAndTiesToTheFirst) {
  TagWorld w;
  const ETag enemy[] = {ETag::EnemyOwned};
  TaggedObject* at4 = w.Add({ETag::EnemyOwned}, {4, 0, 0});
  // As far away as at4 but registered later, so no case below may return it.
  TaggedObject* atMinus4 = w.Add({ETag::EnemyOwned}, {-4, 0, 0});
  TaggedObject* at9 = w.Add({ETag::EnemyOwned}, {9, 0, 0});
  (void)atMinus4;
  struct Case {
    float range;
    TaggedObject* expected;
  };
  // The limit is inclusive: 9 still reaches the object at 9, 8.9 falls back to the pair at 4, and
  // 3.9 reaches none. Were the range taken as a square, 9 would reach only 3 and find nothing.
  const Case cases[] = {{10, at9}, {9, at9}, {8.9f, at4}, {4, at4}, {3.9f, nullptr}};
  for (const Case& c : cases)
    EXPECT_EQ(w.registry->FindFarthestTaggedObjectWithTags(glm::vec3(0), enemy, {}, Dist(c.range)),
              c.expected)
        << c.range;
}

// ---- Several ---------------------------------------------------------------------------------

TEST(NearestFewQuery, SortsWithinASquaredRangeAndClearsTheRest) {
  TagWorld w;
  const ETag enemy[] = {ETag::EnemyOwned};
  TaggedObject* at3 = w.Add({ETag::EnemyOwned}, {3, 0, 0});
  TaggedObject* at1 = w.Add({ETag::EnemyOwned}, {1, 0, 0});
  TaggedObject* at2 = w.Add({ETag::EnemyOwned}, {0, 0, 2});
  w.Add({ETag::EnemyOwned}, {0, 0, 7});
  // Every slot begins with a live pointer, so the nulls expected at the end show that the query
  // also writes the slots it cannot fill.
  TaggedObject* dummy = at3;
  TaggedObject* slots[5] = {dummy, dummy, dummy, dummy, dummy};
  // 9 is squared: the object 3 away is in, the one 7 away is out.
  w.registry->FindClosestTaggedObjectsWithTags(glm::vec3(0), enemy, {}, slots, DistSqr(9));
  EXPECT_EQ((List(slots, slots + 5)), (List{at1, at2, at3, nullptr, nullptr}));

  TaggedObject* two[2];
  // A square of 100 reaches 10, so all four objects qualify for two slots. The nearest two must
  // push out the one at 3, although it was registered first.
  w.registry->FindClosestTaggedObjectsWithTags(glm::vec3(0), enemy, {}, two, DistSqr(100));
  EXPECT_EQ((List(two, two + 2)), (List{at1, at2}));
}

TEST(NearestFewQuery, GrowsTheDistanceBufferByDoubling) {
  TagWorld w;
  const ETag enemy[] = {ETag::EnemyOwned};
  // Registered from x = 300 down to x = 1, so the three nearest come last. A search that stopped
  // after the first 256 candidates would miss them.
  for (int i = 0; i < 300; ++i) w.Add({ETag::EnemyOwned}, {300.0f - i, 0, 0});
  // Only a lower bound, because the buffer is shared and may have grown already; an exact size
  // would depend on the order in which tests run.
  ASSERT_GE(TagManager::TempDistanceBuffer::Capacity(), 256u);
  TaggedObject* three[3];
  // 300 candidates do not fit in 256 distances, and one doubling gives 512. The squared range
  // reaches beyond 31,000, so distance excludes none of them.
  w.registry->FindClosestTaggedObjectsWithTags(glm::vec3(0), enemy, {}, three, DistSqr(1e9f));
  EXPECT_GE(TagManager::TempDistanceBuffer::Capacity(), 512u);
  EXPECT_EQ(TagManager::TempDistanceBuffer::Capacity() % 256, 0u);
  for (int i = 0; i < 3; ++i)
    EXPECT_FLOAT_EQ(three[i]->transform().position().x, static_cast<float>(i + 1));
}

TEST(UnsortedInRangeQuery, UsesAPlainRangeAndReturnsTheWorkList) {
  TagWorld w;
  const ETag enemy[] = {ETag::EnemyOwned};
  TaggedObject* near1 = w.Add({ETag::EnemyOwned}, {1, 0, 0});
  w.Add({ETag::EnemyOwned}, {5, 0, 0});
  TaggedObject* near2 = w.Add({ETag::EnemyOwned}, {0, 0, -2});
  w.Add({ETag::EnemyOwned}, {0, 6, 0});
  TaggedObject* edge = w.Add({ETag::EnemyOwned}, {3, 0, 0});
  // The objects at 1, 2 and exactly 3 are in, those at 5 and 6 are out. Read as a square, 3 would
  // reach only about 1.73 and lose two of them.
  List& found = w.registry->FindUnsortedTaggedObjectsInRange(glm::vec3(0), enemy, {}, Dist(3));
  EXPECT_EQ((std::set<TaggedObject*>(found.begin(), found.end())),
            (std::set<TaggedObject*>{near1, near2, edge}));
  // The set above hides repeats, so the size is checked as well.
  EXPECT_EQ(found.size(), 3u);
  // The second call refills the same list, so `found` is empty from here on too. A caller that
  // needs a result past the next query has to copy it.
  List& again = w.registry->FindUnsortedTaggedObjectsInRange(glm::vec3(0), enemy, {}, Dist(0.5f));
  EXPECT_EQ(&again, &found);
  EXPECT_TRUE(again.empty());
}

TEST(LowestHealthFewQuery, KeepsTheLowestPercentagesUnsorted) {
  struct Case {
    std::vector<float> percentages;
    std::set<int> kept;  // indices into percentages
  };
  // In the second row the three lowest are 0.4, 0.1 and 0.05, so candidates kept early must be
  // displaced by later ones. In the third row all are equal and the first three registered stay.
  const Case cases[] = {{{0.9f, 0.8f, 0.7f, 0.2f}, {1, 2, 3}},
                        {{0.5f, 0.4f, 0.6f, 0.1f, 0.45f, 0.05f}, {1, 3, 5}},
                        {{0.3f, 0.3f, 0.3f, 0.3f}, {0, 1, 2}}};
  for (const Case& c : cases) {
    TagWorld w;
    const ETag enemy[] = {ETag::EnemyOwned};
    std::vector<TaggedObject*> objects;
    for (float pct : c.percentages) {
      TaggedObject* t = w.Add({ETag::EnemyOwned}, {1, 0, 0});
      // Turns the share into hit points out of 50, so 0.9 becomes 45.
      w.GiveHp(t, pct * 50, 50);
      objects.push_back(t);
    }
    TaggedObject* slots[3];
    w.registry->FindLowestHealthTaggedObjectsWithTags(glm::vec3(0), enemy, {}, slots, DistSqr(4),
                                                      false);
    std::set<TaggedObject*> expected;
    for (int i : c.kept) expected.insert(objects[i]);
    // Compared as sets because this query promises which objects are kept, not the slot each one
    // gets.
    EXPECT_EQ((std::set<TaggedObject*>(slots, slots + 3)), expected);
  }
}

TEST(LowestHealthFewQuery, SkipsFullHealthOutOfRangeAndObjectsWithoutHitPoints) {
  TagWorld w;
  const ETag enemy[] = {ETag::EnemyOwned};
  TaggedObject* full = w.Add({ETag::EnemyOwned}, {1, 0, 0});
  w.GiveHp(full, 10, 10);
  TaggedObject* hurt = w.Add({ETag::EnemyOwned}, {1, 0, 0});
  w.GiveHp(hurt, 5, 10);
  // 1 of 10 is the lowest share here, but 3 squared is 9 against a squared range of 4, so poor
  // health does not make up for distance.
  TaggedObject* far = w.Add({ETag::EnemyOwned}, {3, 0, 0});
  w.GiveHp(far, 1, 10);
  w.Add({ETag::EnemyOwned}, {1, 0, 0});  // no hit points
  TaggedObject* slots[3];
  // The last argument leaves out objects at full health. Slots without a find become null here,
  // whereas the health queries of TargetPriority leave such slots as they were.
  w.registry->FindLowestHealthTaggedObjectsWithTags(glm::vec3(0), enemy, {}, slots, DistSqr(4),
                                                    true);
  EXPECT_EQ((List(slots, slots + 3)), (List{hurt, nullptr, nullptr}));
  w.registry->FindLowestHealthTaggedObjectsWithTags(glm::vec3(0), enemy, {}, slots, DistSqr(4),
                                                    false);
  // Registration order shows through: the object at 100 percent stands before the one at 50, so
  // slot 0 need not hold the weakest.
  EXPECT_EQ((List(slots, slots + 3)), (List{full, hurt, nullptr}));
}

// ---- Measuring -------------------------------------------------------------------------------

TEST(Measuring, ABigBuildingIsInRangeWhenItsColliderIs) {
  TagWorld w;
  const ETag building[] = {ETag::Building};
  TaggedObject* hall = w.Add({ETag::Building}, {10, 0, 0});
  auto* box = hall->gameObject().AddComponent<eng::BoxCollider>();
  box->size = glm::vec3(8, 2, 8);  // reaches to x = 6

  // Having a collider is not enough. Until the object's measuring field names it, the position at
  // x = 10 counts, and a range of 7 misses the hall.
  EXPECT_FLOAT_EQ(TagManager::MeasureDistanceToTaggedObject(*hall, glm::vec3(0)).value, 10);
  List& before = w.registry->FindUnsortedTaggedObjectsInRange(glm::vec3(0), building, {}, Dist(7));
  EXPECT_TRUE(before.empty());

  // From here on the nearest point of the box counts: its centre at 10 less half its width of 8
  // gives 6, which is within 7 and squares to 36.
  hall->colliderForBigOjectsToMeasureDistance = box;
  EXPECT_FLOAT_EQ(TagManager::MeasureDistanceToTaggedObject(*hall, glm::vec3(0)).value, 6);
  EXPECT_FLOAT_EQ(TagManager::MeasureSQRDistanceToTaggedObject(*hall, glm::vec3(0)).value, 36);
  // The box spans y from -1 to 1, so the nearest point to (0, 1, 0) is (6, 1, 0) and the direction
  // has no height. It is not normalised: its length is the distance.
  const glm::vec3 dir = TagManager::MeasureDirectionToTaggedObject(*hall, {0, 1, 0});
  EXPECT_FLOAT_EQ(dir.x, 6);
  EXPECT_FLOAT_EQ(dir.y, 0);
  List& after = w.registry->FindUnsortedTaggedObjectsInRange(glm::vec3(0), building, {}, Dist(7));
  EXPECT_EQ(after, (List{hall}));

  // A destroyed collider falls back to the position.
  eng::Destroy(box);
  EXPECT_FLOAT_EQ(TagManager::MeasureDistanceToTaggedObject(*hall, glm::vec3(0)).value, 10);
}

// ---- Registration ----------------------------------------------------------------------------

TEST(Registration, FollowsEnableDisableAndDestroy) {
  TagWorld w;
  // Beside the per-tag lists the registry keeps separate lists of player units and enemy units,
  // and a change of the enabled state has to reach both kinds.
  TaggedObject* unit = w.Add({ETag::PlayerOwned, ETag::PlayerUnit});
  TaggedObject* enemy = w.Add({ETag::EnemyOwned});
  EXPECT_EQ(w.ListOf(ETag::PlayerOwned), (List{unit}));
  EXPECT_EQ(w.registry->PlayerUnits(), (List{unit}));
  EXPECT_EQ(w.registry->EnemyUnits(), (List{enemy}));

  unit->SetEnabled(false);
  EXPECT_TRUE(w.ListOf(ETag::PlayerOwned).empty());
  EXPECT_TRUE(w.registry->PlayerUnits().empty());
  unit->SetEnabled(true);
  EXPECT_EQ(w.ListOf(ETag::PlayerUnit), (List{unit}));

  // No frame is stepped before the checks: the enemy must leave the lists at once, or a later
  // query in the same frame could still return it.
  eng::Destroy(&enemy->gameObject());
  EXPECT_TRUE(w.ListOf(ETag::EnemyOwned).empty());
  EXPECT_TRUE(w.registry->EnemyUnits().empty());
}

TEST(Registration, HeroesStayOnceWhileAliveAndLeaveWhenDestroyed) {
  TagWorld w;
  TaggedObject* hero = w.Add({ETag::Player, ETag::PlayerOwned});
  // Each round enables the hero again, which must not enter it a second time. Unlike the per-tag
  // lists, Players() still holds a hero that is switched off, so its users must expect inactive
  // objects.
  for (int i = 0; i < 3; ++i) {
    hero->gameObject().SetActive(false);
    EXPECT_EQ(w.registry->Players(), (List{hero}));  // kept while disabled
    hero->gameObject().SetActive(true);
  }
  EXPECT_EQ(w.registry->Players(), (List{hero}));
  eng::Destroy(&hero->gameObject());
  EXPECT_TRUE(w.registry->Players().empty());
  w.harness.Step();
}

TEST(Registration, TheRegistryKeepsItsListsAcrossDisableAndEnable) {
  TagWorld w;
  TaggedObject* tower = w.Add({ETag::Tower});
  // The lists stay readable while the registry is off, and switching it on again must neither lose
  // the tower nor enter it twice.
  w.registry->SetEnabled(false);
  EXPECT_EQ(w.ListOf(ETag::Tower), (List{tower}));
  w.registry->SetEnabled(true);
  EXPECT_EQ(w.ListOf(ETag::Tower), (List{tower}));
  EXPECT_EQ(TagManager::instance.get(), w.registry);
}

TEST(Registration, ObjectsWokenBeforeTheRegistryJoinIt) {
  TagWorld w(false);
  TaggedObject* early = w.Add({ETag::Wall});
  EXPECT_FALSE(early->registered());
  // The wall is awake already and will not wake again, so the new registry has to pick up waiting
  // objects itself.
  w.MakeRegistry();
  EXPECT_TRUE(early->registered());
  EXPECT_EQ(w.ListOf(ETag::Wall), (List{early}));
}

TEST(Registration, ObjectsOutlivingTheirRegistryJoinTheNextOne) {
  TagWorld w;
  TaggedObject* hero = w.Add({ETag::Player});
  eng::Destroy(&w.registry->gameObject());
  w.harness.Step();
  EXPECT_EQ(TagManager::instance.get(), nullptr);
  hero->AddTag(ETag::AUTO_Alive);  // no registry: only the object changes
  // The next registry goes by the tags the hero has now, so the tag added in between is listed as
  // well, and the hero's own pointer moves to the new registry.
  TagManager* next = w.MakeRegistry();
  EXPECT_EQ(hero->tagManager.get(), next);
  EXPECT_EQ(w.ListOf(ETag::AUTO_Alive), (List{hero}));
  EXPECT_EQ(next->Players(), (List{hero}));
}

TEST(Registration, TheRegistryEnabledLastIsTheInstanceAndAnOlderOneStays) {
  TagWorld w;
  // MakeRegistry overwrites w.registry, so the first one is kept here.
  TagManager* first = w.registry;
  TaggedObject* wall = w.Add({ETag::Wall});
  TagManager* second = w.MakeRegistry();
  EXPECT_TRUE(first->alive()) << "a second registry is no duplicate to destroy";
  EXPECT_EQ(TagManager::instance.get(), second);
  // Objects join whichever registry is the instance when they wake; the wall, already registered,
  // is not moved over.
  TaggedObject* tower = w.Add({ETag::Tower});
  EXPECT_EQ(tower->tagManager.get(), second);
  EXPECT_EQ(wall->tagManager.get(), first) << "a registered object keeps its registry";
  EXPECT_EQ(first->CountObjectsWithTag(ETag::Wall), 1);

  // Being enabled is what claims the instance, so switching the older registry off and on takes it
  // back from the second.
  first->SetEnabled(false);
  first->SetEnabled(true);
  EXPECT_EQ(TagManager::instance.get(), first);
}

TEST(Registration, TheRegistryLeavesWithItsLevel) {
  {
    TagWorld w;
    EXPECT_EQ(TagManager::instance.get(), w.registry);
    w.Add({ETag::Wall});
  }
  // The static instance must not outlive the level that held it, or objects of the next world
  // would try to join a registry that is gone.
  EXPECT_EQ(TagManager::instance.get(), nullptr);
  TagWorld next;
  TaggedObject* wall = next.Add({ETag::Wall});
  EXPECT_EQ(wall->tagManager.get(), next.registry);
}

// ---- Content ---------------------------------------------------------------------------------

TEST(TagContent, TagsAreAuthoredByNameAndBadValuesNeverReachTheMask) {
  // No registry is made by hand, because the level text below brings its own.
  TagWorld w(false);
  eng::Content& content = eng::Content::Install(w.harness.engine(), VOSTAMAR_SOURCE_DIR "/content");
  RegisterCoreTypes(content.types());
  eng::RegisterPhysicsTypes(content.types());
  const eng::EnumInfo* names = content.types().FindEnum(typeid(ETag));
  ASSERT_NE(names, nullptr);
  // -1 is no tag value, so a lookup that left the variable untouched could not pass for 39.
  int64_t none = -1;
  EXPECT_TRUE(names->ValueOf("NONE", none));
  EXPECT_EQ(none, 39);

  eng::ScopedLogCapture log;
  // The hall comes before the registry in the text, so registration must not depend on the
  // registry being listed first. Its tags mix names with the number 63, which would fit a 64-bit
  // mask but lies above the last tag, 50.
  ASSERT_TRUE(content.PopulateFromText(w.harness.scene(), R"({"objects": [
      {"id": 1, "name": "Hall", "position": [10, 0, 0], "components": [
        {"type": "BoxCollider"},
        {"type": "TaggedObject", "fields": {
          "tags": ["PlayerOwned", "Building", 63],
          "colliderForBigOjectsToMeasureDistance": {"ref": 1, "component": "BoxCollider"}}}]},
      {"id": 2, "name": "Registry", "components": [{"type": "TagManager"}]}]})",
                                       "level"));
  TagManager* registry = TagManager::instance.get();
  ASSERT_NE(registry, nullptr);
  const List& buildings = registry->FindAllTaggedObjectsWithTagDirect_UseWithCare(ETag::Building);
  ASSERT_EQ(buildings.size(), 1u);
  TaggedObject* hall = buildings[0];
  EXPECT_EQ(hall->Tags(), (std::vector<ETag>{ETag::PlayerOwned, ETag::Building}));
  // PlayerOwned is bit 0 and Building bit 8, so the mask is 1 + 256 = 257; bit 63 would have made
  // it negative.
  EXPECT_EQ(hall->TagBitfield(), (int64_t{1} << 0) | (int64_t{1} << 8));
  EXPECT_TRUE(log.Contains("63", eng::LogLevel::Warning));
  ASSERT_NE(hall->colliderForBigOjectsToMeasureDistance.get(), nullptr);
  // 9.5 and not 10 shows that the reference to the collider was resolved and that its near face is
  // measured instead of the position.
  EXPECT_FLOAT_EQ(TagManager::MeasureDistanceToTaggedObject(*hall, glm::vec3(0)).value, 9.5f);

  // A rule reads as a nested record.
  eng::TypeRegistry& types = content.types();
  const eng::TypeInfo* rule = types.Find("TargetPriority");
  ASSERT_NE(rule, nullptr);
  ASSERT_NE(rule->fields->FindField("mayNotHaveTags"), nullptr);
  // The squared range is worked out from the range on first use, so it is not offered as a field
  // that content could set.
  EXPECT_EQ(rule->fields->FindField("rangeSqr"), nullptr);
}

TEST(TagsInTheLevel, TheDemoLevelsBuildingsAreRegisteredAndTargeted) {
  // The process id keeps runs going on side by side out of each other's folder. It is emptied
  // before and after, so no stored data from another run can affect the level.
  const std::filesystem::path data = std::filesystem::temp_directory_path() /
                                     ("vostamar_tags_level_" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  eng::Files::SetPersistentDataPath(data.string());
  {
    eng::EngineHarness h;
    eng::Content& content = eng::Content::Install(h.engine(), VOSTAMAR_SOURCE_DIR "/content");
    RegisterAllGameTypes(content.types());
    ASSERT_NE(h.engine().scenes().LoadScene("DemoLevel"), nullptr);
    h.Step(2);
    TagManager* registry = TagManager::instance.get();
    ASSERT_NE(registry, nullptr);
    // The castle centre and the buildings of the slots that stand built (the pre-built castle
    // slot's building is the castle itself); blueprints count not.
    auto builtBuildings = [] {
      // A set, because the castle can be found both through its CastleCenter and through its own
      // slot and must count once.
      std::set<const TaggedObject*> standing;
      for (TaggedObject* t : eng::FindObjectsOfType<TaggedObject>())
        if (t->GetComponent<CastleCenter>()) standing.insert(t);
      for (BuildSlot* slot : eng::FindObjectsOfType<BuildSlot>(true)) {
        if (slot->State() != BuildSlot::BuildingState::Built) continue;
        const eng::GameObject* building = slot->buildingParent.get();
        // A slot without a building parent is followed through the object that holds its hit
        // points; with neither, it adds nothing.
        if (!building && slot->HpParent()) building = &slot->HpParent()->gameObject();
        const TaggedObject* tags = building ? building->GetComponent<TaggedObject>() : nullptr;
        // The registry drops disabled objects from its tag lists, so they must not be counted on
        // this side either.
        if (tags && tags->isActiveAndEnabled()) standing.insert(tags);
      }
      return static_cast<int>(standing.size());
    };
    // Without at least one building the comparisons below would pass as 0 equals 0.
    EXPECT_GE(builtBuildings(), 1);
    EXPECT_EQ(registry->CountObjectsWithTag(ETag::Building), builtBuildings());
    // Equal to the count without the second tag, so every registered building also carries
    // AUTO_Alive.
    EXPECT_EQ(registry->CountAllTaggedObjectsWithTag(ETag::Building, ETag::AUTO_Alive, ETag::NONE),
              builtBuildings());

    // A tower built on the west approach joins them, and an enemy coming down the west road
    // picks it before the castle and the shrines.
    BuildSlot* west = nullptr;
    // The slot is found by its name in the level, so renaming it there fails the assertion after
    // the loop.
    for (BuildSlot* slot : eng::FindObjectsOfType<BuildSlot>(true))
      if (slot->gameObject().name() == "Tower West Approach") west = slot;
    ASSERT_NE(west, nullptr);
    const int before = registry->CountObjectsWithTag(ETag::Building);
    // The count is taken before the upgrade and again a frame later. It must rise by exactly one
    // and still match a fresh count from the scene.
    west->ForceManualUpgradeWithoutFeedbackEffects(0);
    h.Step(1);
    EXPECT_EQ(registry->CountObjectsWithTag(ETag::Building), before + 1);
    EXPECT_EQ(before + 1, builtBuildings());

    TargetPriority rule;
    rule.mustHaveTags = {ETag::PlayerOwned, ETag::Building, ETag::AUTO_Alive};
    rule.mayNotHaveTags = {ETag::AUTO_KnockedOutAndHealOnDawn};
    // Only the plain range is set; the rule derives the square when it is first queried.
    rule.range = 20;
    TaggedObject* target = rule.FindClosestTaggedObject({-18, 0, 14});
    ASSERT_NE(target, nullptr);
    // The tags may sit on an object below the slot, so the slot is looked for among the target's
    // parents.
    EXPECT_EQ(target->gameObject().GetComponentInParent<BuildSlot>(), west);
    // Empties the scenes while the engine still exists; after the block no registry may be left as
    // the instance.
    h.engine().scenes().DestroyEverything();
  }
  EXPECT_EQ(TagManager::instance.get(), nullptr);
  std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace vostamar
