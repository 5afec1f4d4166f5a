/*
 * Drives the content layer from JSON text or files to live objects and back: scenes are populated,
 * saved and reloaded, assets are shared by path and released, and faulty input is reported while
 * the rest still loads. The fixture installs the content into an engine and registers the test
 * types, which has to happen before anything that names those types is read. Loaders report
 * problems through the log and an error counter rather than by throwing, so many tests open a log
 * capture before the call they check. Scene and asset lifetimes depend on frames, so some results
 * are only checked after a step.
 */
#include "engine/content/content.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/services/files.h"
#include "tests/engine/content/test_types.h"

namespace eng::test {
namespace {

// The content belongs to the harness's engine, so SetUp installs it once the harness exists. Each
// test gets a fresh engine, which keeps cached assets, error counts and added loaders from leaking
// into the next test.
class ContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    content = &Content::Install(h.engine(), ContentRoot());
    RegisterTestTypes(content->types());
  }
  // The result of populating is dropped here, so a caller that cares about errors must hold a log
  // capture around the call.
  Scene& LoadText(const std::string& json) {
    Scene& s = h.engine().scenes().CreateScene("Text");
    content->PopulateFromText(s, json, "test.json");
    return s;
  }
  // Returns the first living match, or null. The alive check matters because a destroyed object
  // can stay in the scene's list for a while.
  static GameObject* Named(Scene& s, const std::string& name) {
    for (auto& go : s.objects())
      if (go->alive() && go->name() == name) return go.get();
    return nullptr;
  }
  EngineHarness h;
  Content* content = nullptr;
};

// Compares the value fields and shared assets of two components that live in different scenes. The
// references to scene objects are left out, because each copy must point into its own scene and
// the pointers therefore differ.
void ExpectSameFields(const Everything& a, const Everything& b) {
  EXPECT_EQ(a.flag, b.flag);
  EXPECT_EQ(a.count, b.count);
  EXPECT_EQ(a.big, b.big);
  EXPECT_EQ(a.small, b.small);
  EXPECT_EQ(a.speed, b.speed);
  EXPECT_EQ(a.precise, b.precise);
  EXPECT_EQ(a.label, b.label);
  EXPECT_EQ(a.mood, b.mood);
  EXPECT_EQ(a.v2, b.v2);
  EXPECT_EQ(a.v3, b.v3);
  EXPECT_EQ(a.v4, b.v4);
  EXPECT_EQ(a.cell, b.cell);
  EXPECT_EQ(a.cell3, b.cell3);
  // A quaternion and its negation describe the same rotation, so the absolute dot product is
  // compared with 1 instead of comparing the components.
  EXPECT_NEAR(std::abs(glm::dot(a.rotation, b.rotation)), 1.0f, 1e-5f);
  EXPECT_EQ(a.tint, b.tint);
  EXPECT_EQ(a.curve, b.curve);
  EXPECT_EQ(a.mask, b.mask);
  EXPECT_EQ(a.numbers, b.numbers);
  EXPECT_EQ(a.triple, b.triple);
  EXPECT_EQ(a.tags, b.tags);
  EXPECT_EQ(a.stat, b.stat);
  EXPECT_EQ(a.stats, b.stats);
  EXPECT_EQ(a.weapon, b.weapon);  // the same shared asset
  EXPECT_EQ(a.arsenal, b.arsenal);
  EXPECT_EQ(a.spawn, b.spawn);
  // For events only the number of authored calls is compared, since their targets are objects of
  // different scenes.
  EXPECT_EQ(a.onFire.persistent.size(), b.onFire.persistent.size());
  EXPECT_EQ(a.onCount.persistent.size(), b.onCount.persistent.size());
  EXPECT_EQ(a.onText.persistent.size(), b.onText.persistent.size());
}

// Loads one scene file that uses the field kinds together and checks the result piece by piece:
// plain values, references, shared assets, event calls and a template instance.
TEST_F(ContentTest, TheEveryFieldSceneLoadsWithoutErrors) {
  ScopedLogCapture log;
  Scene* s = h.engine().scenes().LoadScene("test_every_field");
  ASSERT_NE(s, nullptr);
  // The first captured message is printed on failure, guarded because the list may be empty.
  EXPECT_EQ(log.Count(LogLevel::Error), 0) << (log.entries.empty() ? "" : log.entries[0].message);
  GameObject* go = Named(*s, "Everything");
  ASSERT_NE(go, nullptr);
  auto* e = go->GetComponent<Everything>();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(go->layer(), Layers::NameToLayer("Buildings"));
  EXPECT_EQ(go->transform().localScale(), glm::vec3(2));
  EXPECT_TRUE(e->flag);
  // This is 2^53 + 1, the first whole number a double cannot hold. Reading it through a double
  // would give 9007199254740992.
  EXPECT_EQ(e->big, 9007199254740993LL);
  // 200 does not fit a signed byte, so this also shows that the small field is read as unsigned.
  EXPECT_EQ(e->small, 200);
  EXPECT_EQ(e->mood, Mood::Angry);
  EXPECT_EQ(e->cell, glm::ivec2(4, -5));
  // Colour channels are authored as bytes and stored as fractions, so 128 becomes about 0.502.
  EXPECT_NEAR(e->tint.g, 128 / 255.0f, 1e-6f);
  EXPECT_NEAR(e->tint.a, 64 / 255.0f, 1e-6f);
  EXPECT_NEAR(e->curve.Evaluate(0.5f), 0.5f, 1e-5f);
  EXPECT_TRUE(e->mask.Contains(Layers::NameToLayer("EnemyFlying")));
  EXPECT_EQ(e->stats.at(1).history, std::vector<float>{3});
  GameObject* receiverObject = Named(*s, "Receiver");
  EXPECT_EQ(e->other.get(), receiverObject);
  EXPECT_EQ(e->receiver.get(), receiverObject->GetComponent<Receiver>());
  ASSERT_EQ(e->points.size(), 3u);
  EXPECT_EQ(e->points[0].get(), &go->transform());
  // An empty reference keeps its place in the list, which is why the size above is 3 and not 2.
  EXPECT_FALSE(e->points[2]);
  EXPECT_EQ(e->awakeOtherAlive, 1);  // wired before Awake
  auto bow = std::dynamic_pointer_cast<Bow>(e->weapon);
  ASSERT_NE(bow, nullptr);
  EXPECT_EQ(bow->displayName, "Long Bow");
  EXPECT_EQ(bow->fallback, e->arsenal[0]);  // one file, one shared asset
  EXPECT_EQ(e->spawn.path(), "templates/test/marker.json");
  e->onFire.Invoke();
  e->onCount.Invoke(5);
  // The receiver ends up with the authored text and not this one: a constant written in the file
  // wins over the value the event passes. The 5 above has no such constant and goes through.
  e->onText.Invoke("ignored");
  auto* r = receiverObject->GetComponent<Receiver>();
  // Three events were invoked and each reached the receiver once.
  EXPECT_EQ(r->calls, 3);
  EXPECT_EQ(r->lastInt, 5);
  EXPECT_EQ(r->lastText, "authored");
  EXPECT_EQ(r->lastMood, Mood::Sleepy);  // an enum constant, authored by name
  // The template instance: its own references stay inside it, overrides use the scene's ids.
  GameObject* marker = Named(*s, "Marker Instance");
  ASSERT_NE(marker, nullptr);
  auto* me = marker->GetComponent<Everything>();
  EXPECT_EQ(me->count, 7);
  // An override is resolved with the ids of the scene that places the template, so this points at
  // the scene's own object, while the receiver and the first point below stay inside the instance.
  EXPECT_EQ(me->other.get(), go);
  EXPECT_EQ(me->receiver.get(), marker->GetComponent<Receiver>());
  EXPECT_EQ(me->points.at(0).get(), marker->transform().Find("Tip"));
  EXPECT_EQ(marker->transform().position(), glm::vec3(5, 0, 5));
}

// The original scene stays loaded beside the copy, so a reference that wrongly led back to the
// original would show up in the pointer checks.
TEST_F(ContentTest, EveryFieldKindSurvivesASaveAndReload) {
  ScopedLogCapture log;
  Scene* s = h.engine().scenes().LoadScene("test_every_field");
  ASSERT_NE(s, nullptr);
  std::string saved = content->SaveScene(*s);
  Scene& copy = LoadText(saved);
  // The capture spans both the first load and the reload, so an error in either fails here.
  EXPECT_EQ(log.Count(LogLevel::Error), 0) << (log.entries.empty() ? "" : log.entries[0].message);
  auto* a = Named(*s, "Everything")->GetComponent<Everything>();
  auto* b = Named(copy, "Everything")->GetComponent<Everything>();
  ExpectSameFields(*a, *b);
  // References must be resolved again within the copy, which is why they are compared with the
  // copy's objects and not with those of the original.
  EXPECT_EQ(b->other.get(), Named(copy, "Receiver"));
  EXPECT_EQ(b->points[1].get(), &Named(copy, "Receiver")->transform());
  // And the text is stable: saving the copy gives the same file.
  EXPECT_EQ(content->SaveScene(copy), saved);
}

// One row of the table below. The json is a single object, not a whole file, and the name becomes
// part of the test's name, so it may hold only letters and digits.
struct BadFile {
  const char* name;
  const char* json;
  const char* message;  ///< Must appear in an error.
};

class BadFiles : public ContentTest, public ::testing::WithParamInterface<BadFile> {};

// Puts the faulty object first and a good one after it, so finding the survivor proves that
// loading went on past the error. The message must name the file as well as the fault.
TEST_P(BadFiles, AreLoggedWithFileObjectAndFieldAndTheRestLoads) {
  const BadFile& c = GetParam();
  ScopedLogCapture log;
  // The survivor's id 99 is also what the DuplicateId row uses to cause its clash.
  std::string json = std::string(R"({"objects": [)") + c.json +
                     R"(, {"id": 99, "name": "Survivor", "components": [{"type": "Receiver"}]}]})";
  Scene& s = h.engine().scenes().CreateScene("Bad");
  content->PopulateFromText(s, json, "bad.json");
  EXPECT_TRUE(log.Contains(c.message, LogLevel::Error))
      << "got: " << (log.entries.empty() ? "(nothing)" : log.entries[0].message);
  EXPECT_TRUE(log.Contains("bad.json", LogLevel::Error));
  EXPECT_NE(Named(s, "Survivor"), nullptr);
  // The count is kept apart from the log, and this content is new for the test, so any errors in
  // it come from the load above.
  EXPECT_GT(content->TakeErrorCount(), 0);
}

// The range rows sit just past a limit: 256 is one more than an unsigned byte holds, 4294967296 is
// 2^32 and overflows a 32-bit integer, and 1e300 is a valid double but far above the float maximum
// of about 3.4e38. In MissingComponent the reference finds object 1, which exists but carries no
// Receiver. The rows that author event calls put a Receiver on the same object, so the target
// resolves and only the method or its argument is at fault.
INSTANTIATE_TEST_SUITE_P(
    Table, BadFiles,
    ::testing::Values(
        BadFile{"UnknownType", R"({"id": 1, "name": "A", "components": [{"type": "Nope"}]})",
                "object 'A' (id 1), component Nope: unknown component type 'Nope'"},
        BadFile{
            "UnknownField",
            R"({"id": 1, "name": "A", "components": [{"type": "Everything", "fields": {"speeed": 1}}]})",
            "component Everything: field 'speeed': unknown field"},
        BadFile{
            "WrongKind",
            R"({"id": 1, "name": "A", "components": [{"type": "Everything", "fields": {"count": "ten"}}]})",
            "field 'count': expected an integer, got \"ten\""},
        BadFile{
            "FloatOutOfRange",
            R"({"id": 1, "name": "A", "components": [{"type": "Everything", "fields": {"speed": 1e300}}]})",
            "field 'speed': expected a number, got 1e+300"},
        BadFile{
            "IntOutOfRange",
            R"({"id": 1, "name": "A", "components": [{"type": "Everything", "fields": {"count": 4294967296}}]})",
            "field 'count': expected an integer"},
        BadFile{
            "SmallIntOutOfRange",
            R"({"id": 1, "name": "A", "components": [{"type": "Everything", "fields": {"small": 256}}]})",
            "field 'small': expected an integer in the field's range, got 256"},
        BadFile{
            "WrongKindInList",
            R"({"id": 1, "name": "A", "components": [{"type": "Everything", "fields": {"stats": [{"value": 1.5}]}}]})",
            "field 'stats[0].value': expected an integer"},
        BadFile{
            "DanglingRef",
            R"({"id": 1, "name": "A", "components": [{"type": "Everything", "fields": {"other": {"ref": 42}}}]})",
            "field 'other': dangling reference: no object with id 42"},
        BadFile{
            "MissingComponent",
            R"({"id": 1, "name": "A", "components": [{"type": "Everything", "fields": {"receiver": {"ref": 1}}}]})",
            "has no component that fits this field"},
        BadFile{
            "UnknownEnum",
            R"({"id": 1, "name": "A", "components": [{"type": "Everything", "fields": {"mood": "Happy"}}]})",
            "field 'mood': unknown enum value 'Happy'"},
        BadFile{
            "MissingMethod",
            R"({"id": 1, "name": "A", "components": [{"type": "Receiver"}, {"type": "Everything", "fields": {"onFire": [{"target": {"ref": 1, "component": "Receiver"}, "method": "Pong"}]}}]})",
            "field 'onFire[0]': no method 'Pong' on Receiver"},
        BadFile{
            "MethodArgumentMismatch",
            R"({"id": 1, "name": "A", "components": [{"type": "Receiver"}, {"type": "Everything", "fields": {"onFire": [{"target": {"ref": 1, "component": "Receiver"}, "method": "SetNumber"}]}}]})",
            "method 'SetNumber' needs an argument the event does not give"},
        BadFile{
            "UnknownEnumArgument",
            R"({"id": 1, "name": "A", "components": [{"type": "Receiver"}, {"type": "Everything", "fields": {"onFire": [{"target": {"ref": 1, "component": "Receiver"}, "method": "SetMood", "argument": "Grumpy"}]}}]})",
            "unknown enum value 'Grumpy' for method 'SetMood'"},
        BadFile{
            "MissingAsset",
            R"({"id": 1, "name": "A", "components": [{"type": "Everything", "fields": {"weapon": "assets/test/none.json"}}]})",
            "Asset 'assets/test/none.json' not found"},
        BadFile{
            "AssetOutsideContent",
            R"({"id": 1, "name": "A", "components": [{"type": "Everything", "fields": {"weapon": "../../etc/passwd"}}]})",
            "is outside the content folder"},
        BadFile{"MissingTemplate", R"({"id": 1, "template": "templates/none.json"})",
                "Template 'templates/none.json' not found"},
        BadFile{"DanglingParent", R"({"id": 1, "name": "A", "parent": 7})",
                "object 'A' (id 1): field 'parent': dangling parent id 7"},
        BadFile{"UnknownLayer", R"({"id": 1, "name": "A", "layer": "Clouds"})",
                "field 'layer': unknown layer \"Clouds\""},
        BadFile{"DuplicateId", R"({"id": 99, "name": "A"})", "duplicate id 99"}),
    [](const ::testing::TestParamInfo<BadFile>& i) { return std::string(i.param.name); });

// Whatever is wrong, the call must return false or null and log an error that names the file or
// the scene. The same scene is reused for the broken texts, so a failed attempt must not prevent
// another.
TEST_F(ContentTest, MalformedOrMissingScenesFailCleanly) {
  ScopedLogCapture log;
  Scene& s = h.engine().scenes().CreateScene("Broken");
  // The doubled comma makes the text invalid JSON, so it is refused as a whole, unlike a bad
  // field, which only loses that field.
  EXPECT_FALSE(content->PopulateFromText(s, R"({"objects": [ {"id": 1,, ]})", "broken.json"));
  EXPECT_TRUE(log.Contains("broken.json: malformed JSON: line 1", LogLevel::Error));
  // Numbers beyond the double range and deep nesting are refused, not thrown or recursed into.
  EXPECT_FALSE(content->PopulateFromText(s, R"({"objects": [{"id": 1e400}]})", "huge.json"));
  // Column 21 is where 1e400 begins: the text up to the array's bracket takes 13 characters and
  // the id key with its colon and space takes 7 more.
  EXPECT_TRUE(log.Contains("huge.json: malformed JSON: line 1, column 21", LogLevel::Error));
  // The brackets are balanced, so depth alone is the reason to refuse this. A parser that recursed
  // once per level could exhaust the stack.
  const std::string deep =
      R"({"objects": )" + std::string(100000, '[') + std::string(100000, ']') + "}";
  EXPECT_FALSE(content->PopulateFromText(s, deep, "deep.json"));
  EXPECT_TRUE(log.Contains("deep.json: malformed JSON: line 1, column", LogLevel::Error));
  EXPECT_EQ(h.engine().scenes().LoadScene("NoSuchScene"), nullptr);
  EXPECT_TRUE(log.Contains("Cannot load scene 'NoSuchScene'", LogLevel::Error));
  // A scene name without a file.
  Scene& map = h.engine().scenes().CreateScene("Map");
  // Here the scene object already exists and only its file is absent, so failure shows as false
  // instead of a null scene.
  EXPECT_FALSE(content->Populate(map, "Nowhere"));
  EXPECT_TRUE(log.Contains("not found", LogLevel::Error));
}

TEST_F(ContentTest, EveryBuildSceneHasAFileThatLoads) {
  // The level select and the crown count trust the build list: a name in it without a file
  // would count unearnable crowns and send a level button back to the menu.
  ASSERT_GT(content->BuildCount(), 5);
  for (int i = 0; i < content->BuildCount(); ++i) {
    const std::string name = content->NameAtBuildIndex(i);
    SCOPED_TRACE(name);
    EXPECT_TRUE(content->IsBuilt(name));
    std::string text;
    ASSERT_TRUE(Files::ReadText(content->root() + "/scenes/" + name + ".json", text));
    // The last argument turns exceptions off, so a syntax error gives a discarded value that the
    // next line can check. Parsing directly instead of populating a scene means that no component
    // type has to be registered.
    const nlohmann::json scene = nlohmann::json::parse(text, nullptr, false);
    ASSERT_FALSE(scene.is_discarded()) << "the file parses";
    ASSERT_TRUE(scene.contains("objects"));
    EXPECT_GT(scene["objects"].size(), 0u);
  }
}

// Follows two assets through the cache, where the bow holds the other as its fallback. Paths are
// normalised before the lookup, so the spelling with a dot gives the same pointer.
TEST_F(ContentTest, AssetsAreSharedByPathAndUnloadedWhenUnused) {
  auto a = content->Load<Weapon>("assets/test/bow.json");
  auto b = content->Load<Weapon>("assets/test/./bow.json");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_TRUE(std::dynamic_pointer_cast<Bow>(a));  // the file names the subclass
  EXPECT_EQ(content->UnloadUnusedAssets(), 0);     // held here (and the bow holds its fallback)
  // Both handles have to go, since either one alone would keep the bow loaded.
  a.reset();
  b.reset();
  // Releasing the bow drops the last reference to its fallback, so one call has to carry on until
  // nothing more comes free and count both.
  EXPECT_EQ(content->UnloadUnusedAssets(), 2);  // the bow, then the club it held
  EXPECT_FALSE(content->IsAssetLoaded("assets/test/weapon.json"));
  ScopedLogCapture log;
  // The file is fine but holds the base type, so the request gives null and an error instead of a
  // wrongly cast pointer.
  EXPECT_EQ(content->Load<Bow>("assets/test/weapon.json"), nullptr);  // a Weapon, not a Bow
  EXPECT_TRUE(log.Contains("not of the requested type", LogLevel::Error));
  // A request for the base type includes subclasses: the bow and the plain weapon both count.
  auto all = content->LoadAll<Weapon>("assets/test");
  EXPECT_EQ(all.size(), 2u);
}

// Registers a loader for another file extension and checks that its assets get the same cache,
// naming and error handling as JSON ones.
TEST_F(ContentTest, FileFormatsOfTheirOwnAreAssetsToo) {
  int calls = 0;
  bool fail = false;
  // The extension is registered in capitals yet serves a lower case file name, so case does not
  // matter. The loader captures calls and fail by reference, which lets the test switch its
  // behaviour later but also means it must not run after the test body ends.
  content->types().FileAsset(".WAV", [&](const std::string& full, const std::string& path) {
    ++calls;
    if (fail) return std::shared_ptr<Asset>();
    auto w = std::make_shared<Weapon>();
    w->displayName = path;
    EXPECT_TRUE(Files::Exists(full));
    return std::shared_ptr<Asset>(w);
  });
  {
    ScopedLogCapture log;
    // Both registrations are turned down with one warning each, and the loader registered above
    // stays in place, as the loads below show.
    content->types().FileAsset(".json", nullptr);  // JSON is the content format itself
    content->types().FileAsset("wav", nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
  }
  const std::string path = "assets/test/audio/corrupt.wav";
  auto a = content->Load<Weapon>(path);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->displayName, path);
  // The loader sets only displayName. The path and the name, which is the file name without its
  // extension, are filled in by the content.
  EXPECT_EQ(a->path(), path);
  EXPECT_EQ(a->name(), "corrupt");
  EXPECT_EQ(content->Load<Weapon>(path), a);  // read once, shared
  EXPECT_EQ(calls, 1);
  auto all = content->LoadAll<Weapon>("assets/test/audio");
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0], a);

  // Each holder must be released and the asset unloaded first. Otherwise the next load would be
  // answered from the cache and never reach the failing loader.
  a.reset();
  all.clear();
  content->UnloadUnusedAssets();
  fail = true;  // a loader that refuses the file: a load error, and nothing is cached
  // Clears the counter, so the 2 expected below stands for the two failed loads alone.
  content->TakeErrorCount();
  EXPECT_EQ(content->LoadAsset(path), nullptr);
  EXPECT_EQ(content->LoadAsset(path), nullptr);
  // One call from the successful load plus two refused ones: a failure is not remembered, so each
  // new attempt asks the loader again.
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(content->TakeErrorCount(), 2);
}

// Covers the gap between unloading a scene and freeing its objects, during which their fields
// still hold assets.
TEST_F(ContentTest, AssetsHeldByObjectsDestroyedThisFrameGoAtTheNextFrame) {
  Scene& s = LoadText(R"({"objects": [{"id": 1, "name": "Holder", "components": [
      {"type": "Everything", "fields": {"weapon": "assets/test/weapon.json"}}]}]})");
  ASSERT_TRUE(content->IsAssetLoaded("assets/test/weapon.json"));
  EXPECT_EQ(content->UnloadUnusedAssets(), 0);  // a live object holds it
  h.engine().scenes().UnloadScene(s);
  // The return value is not checked because the holder's reference still counts here. The request
  // has to carry over, as the step below must release the asset without a second call.
  content->UnloadUnusedAssets();  // the unloaded objects' memory is still there this frame
  h.Step();
  EXPECT_FALSE(content->IsAssetLoaded("assets/test/weapon.json"));
}

TEST_F(ContentTest, AssetsSaveAndReadBack) {
  auto bow = content->Load<Bow>("assets/test/bow.json");
  ASSERT_NE(bow, nullptr);
  std::string text = content->SaveAsset(*bow);
  // A referenced asset is written as its path and not embedded, which is what lets the copy find
  // the same shared object again.
  EXPECT_NE(text.find("\"fallback\": \"assets/test/weapon.json\""), std::string::npos);
  auto copy = std::dynamic_pointer_cast<Bow>(content->AssetFromText(text, "copy.json"));
  ASSERT_NE(copy, nullptr);
  // The name travels in the saved text: taken from the given path it would be "copy".
  EXPECT_EQ(copy->name(), "bow");
  EXPECT_EQ(copy->displayName, bow->displayName);
  EXPECT_EQ(copy->range, bow->range);
  EXPECT_EQ(copy->fallback, bow->fallback);  // the same shared asset
}

// A bad field costs only that field, while a type that is not an asset costs the whole result.
TEST_F(ContentTest, AssetFieldErrorsNameTheFile) {
  ScopedLogCapture log;
  // The bad field comes before the good one, so reading damage as 3 shows that the reader goes on
  // after an error.
  auto a = content->AssetFromText(R"({"type": "Bow", "fields": {"range": "far", "damage": 3}})",
                                  "assets/inline.json");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(std::static_pointer_cast<Bow>(a)->damage, 3);  // the rest still loads
  EXPECT_TRUE(
      log.Contains("assets/inline.json: Bow: field 'range': expected a number", LogLevel::Error));
  // Everything is a registered type, but as a component, so the name is known and still refused
  // here.
  EXPECT_EQ(content->AssetFromText(R"({"type": "Everything"})", "x.json"), nullptr);
  EXPECT_TRUE(log.Contains("'Everything' is not an asset type", LogLevel::Error));
}

TEST_F(ContentTest, BuildListAndSceneExists) {
  auto& sm = h.engine().scenes();
  EXPECT_TRUE(sm.SceneExists("_StartMenu"));
  EXPECT_TRUE(sm.SceneExists("_startmenu"));         // case-insensitive
  EXPECT_FALSE(sm.SceneExists("test_every_field"));  // loadable, but not in the build list
  // The lookup ignores case, but the name that comes back is spelled as in the build list.
  EXPECT_EQ(content->NameAtBuildIndex(content->BuildIndexOf("_startmenu")), "_StartMenu");
  // A scene outside the build list has no index, which is reported as -1 even though the scene can
  // be loaded by name.
  EXPECT_EQ(content->BuildIndexOf("test_every_field"), -1);
  EXPECT_EQ(sm.sceneCountInBuildSettings(), static_cast<int>(content->buildList().size()));
  EXPECT_EQ(Layers::NameToLayer("Default"), 0);
  EXPECT_EQ(Layers::LayerToName(31), "Reserved31");
}

// Changes the environment and the working directory, which belong to the whole process, so both
// are put back at the end. The checks are EXPECTs, so a failed one does not skip the restoring
// lines.
TEST(ContentRoot, TheEnvironmentNamesTheContentFolder) {
  const char* before = std::getenv("VOSTAMAR_CONTENT");
  // Copied at once, because the pointer from getenv may no longer be valid after the variable is
  // changed.
  std::string saved = before ? before : "";
  ::setenv("VOSTAMAR_CONTENT", "/some/where/content", 1);
  // The variable's value is returned as given.
  EXPECT_EQ(Content::FindRoot(), "/some/where/content");
  ::unsetenv("VOSTAMAR_CONTENT");
  std::string cwd = std::filesystem::current_path().string();
  // From a folder outside the source tree the content is still found above the executable.
  std::filesystem::current_path(std::filesystem::temp_directory_path());
  std::string found = Content::FindRoot();
  // The expected path is normalised, since the source directory may contain symbolic links or dot
  // segments that would make equal folders compare as different.
  EXPECT_EQ(std::filesystem::path(found),
            std::filesystem::weakly_canonical(std::filesystem::path(VOSTAMAR_SOURCE_DIR) / "content"));
  EXPECT_TRUE(Files::Exists(found + "/scenes/build.json")) << found;
  std::filesystem::current_path(cwd);
  // Set again only if it existed before. Otherwise it stays unset, as it was at the start.
  if (before) ::setenv("VOSTAMAR_CONTENT", saved.c_str(), 1);
}

// An object reference is printed by the object's name, which makes the text readable without
// looking up ids.
TEST_F(ContentTest, DebugStringShowsRegisteredFields) {
  GameObject* go = h.scene().CreateGameObject("D");
  auto* e = go->AddComponent<Everything>();
  e->count = 3;
  e->other = go;
  std::string text = content->DebugString(*e);
  EXPECT_NE(text.find("\"count\": 3"), std::string::npos);
  EXPECT_NE(text.find("\"object\": \"D\""), std::string::npos);
}

}  // namespace
}  // namespace eng::test
