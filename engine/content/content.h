#pragma once
// The content layer: reads the files under content/ (scenes, templates, configuration assets,
// layers, the build list) into engine objects, through the types registered in its TypeRegistry.
//
//   eng::Content& content = eng::Content::Install(engine);   // module + scene source
//   vostamar::RegisterCoreTypes(content.types());
//   engine.scenes().LoadScene("_StartMenu");
//
// Every loading error (missing file, malformed JSON, unknown type or field, wrong kind of value,
// dangling reference) is logged with the file, object and field; the rest of the file still loads.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/content/asset.h"
#include "engine/content/template.h"
#include "engine/content/type_registry.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace eng {

class Content final : public EngineModule, public SceneSource {
 public:
  /// `root` is the content folder (see FindRoot). Reads layers.json and scenes/build.json.
  Content(Engine& engine, std::string root);
  ~Content() override;

  /// Creates the content layer, adds it to the engine as a module and as the scene source.
  static Content& Install(Engine& engine, std::string root = FindRoot());
  /// The content layer of an engine (null when none was installed).
  static Content* Of(Engine& engine);
  /// The content layer of Engine::Current().
  static Content* Current();
  /// $VOSTAMAR_CONTENT, else the nearest "content" folder with a build list in the executable's
  /// folder or above it, else ./content; "content" when none has one.
  static std::string FindRoot();

  TypeRegistry& types() { return types_; }
  const TypeRegistry& types() const { return types_; }
  const std::string& root() const { return root_; }
  /// Whether the root holds the game's content (its build list).
  bool HasGameContent() const;
  Engine& engine() const { return engine_; }

  /// Full path of a content path ("assets/weapons/bow.json"). Empty (logged) for paths that are
  /// absolute or climb out of the content folder.
  std::string ResolvePath(const std::string& contentPath) const;

  // ---- Assets --------------------------------------------------------------------------------
  /// Loads (once) and shares the asset at a content path; null (logged) on failure.
  std::shared_ptr<Asset> LoadAsset(const std::string& contentPath);
  template <class T>
  std::shared_ptr<T> Load(const std::string& contentPath) {
    auto a = LoadAsset(contentPath);
    auto t = std::dynamic_pointer_cast<T>(a);
    if (a && !t) LogWrongAssetType(contentPath, typeid(T).name());
    return t;
  }
  /// Every asset file in a content folder (recursively, sorted by path) of type T or a subclass.
  template <class T>
  std::vector<std::shared_ptr<T>> LoadAll(const std::string& contentFolder) {
    std::vector<std::shared_ptr<T>> out;
    for (auto& a : LoadFolder(contentFolder))
      if (auto t = std::dynamic_pointer_cast<T>(a)) out.push_back(std::move(t));
    return out;
  }
  std::vector<std::shared_ptr<Asset>> LoadFolder(const std::string& contentFolder);
  /// Reads an asset from JSON text (for tools and tests); `label` names it in messages. The asset
  /// is not cached.
  std::shared_ptr<Asset> AssetFromText(std::string_view json, const std::string& label);
  /// Drops the assets and templates that nothing outside the cache holds; returns how many. As
  /// destroyed objects keep their fields until the end of the frame, the release runs again at
  /// the start of the next frame.
  int UnloadUnusedAssets();
  size_t loadedAssetCount() const { return assets_.size(); }
  bool IsAssetLoaded(const std::string& contentPath) const;

  // ---- Templates -----------------------------------------------------------------------------
  /// Loads (once) the template at a content path; an invalid handle (logged) on failure.
  Template LoadTemplate(const std::string& contentPath);
  /// A template from JSON text (for tools and tests), identified by `label`.
  Template TemplateFromText(std::string_view json, const std::string& label);
  /// The template a field of a `type` component names inside a template, read from its file
  /// without making its objects: the first of its objects with such a component that sets the
  /// field (a nested instance's overrides first, then its own template). Invalid when none does
  /// or the named template cannot be loaded (logged).
  Template TemplateFieldOf(const Template& t, std::string_view type, std::string_view field);

  // ---- Scenes --------------------------------------------------------------------------------
  /// Scene names of scenes/build.json, in build order.
  const std::vector<std::string>& buildList() const { return buildList_; }
  /// Content path of a scene name ("scenes/NAME.json").
  static std::string ScenePath(const std::string& name);
  /// Adds the objects of JSON text to a scene (activation batched); false when nothing could be
  /// read, true with logged errors when parts failed. `label` names the file in messages.
  bool PopulateFromText(Scene& scene, std::string_view json, const std::string& label);
  /// The scene's objects and registered components as a scene file (ids in creation order;
  /// template instances are written expanded).
  std::string SaveScene(const Scene& scene) const;
  /// One object and its subtree as a template file.
  std::string SaveTemplate(const GameObject& root) const;
  /// An asset as an asset file (its type, name and registered fields); empty (logged) for an
  /// unregistered type.
  std::string SaveAsset(const Asset& asset) const;
  /// The registered fields of an object (a component or an asset) as JSON, for debug output.
  std::string DebugString(const Object& object) const;

  /// Errors logged by loads since the last call (for tests and the --scene check).
  int TakeErrorCount();

  // SceneSource
  bool Exists(const std::string& name) const override;
  int BuildIndexOf(const std::string& name) const override;
  std::string NameAtBuildIndex(int index) const override;
  bool Populate(Scene& scene, const std::string& name) override;
  int BuildCount() const override;
  /// In the build list, or a file scenes/NAME.json exists (scenes for tests and tools).
  bool CanLoad(const std::string& name) const override;
  /// In the build list (case-insensitive) and its file scenes/NAME.json exists.
  bool IsBuilt(const std::string& name) const override;

  // EngineModule: advances asynchronous scene operations.
  void PreFrame() override;

  /// Internal: counts an error logged by the loaders.
  void NoteError() { ++errorCount_; }
  /// Internal: the content path in canonical form, or empty (logged) when it leaves the folder.
  std::string NormalizePath(const std::string& contentPath) const;

 private:
  void LogWrongAssetType(const std::string& path, const char* wanted) const;
  void ReadLayers();
  void ReadBuildList();
  int ReleaseUnused();

  Engine& engine_;
  std::string root_;
  TypeRegistry types_;
  std::unordered_map<std::string, std::shared_ptr<Asset>> assets_;
  std::unordered_map<std::string, std::shared_ptr<const detail::TemplateData>> templates_;
  std::vector<std::string> buildList_;
  int errorCount_ = 0;
  bool unloadPending_ = false;
};

}  // namespace eng
