/*
 * Turns JSON files under the content root into assets, templates and scene objects, and writes
 * live objects back as JSON. Loads by path go through NormalizePath, whose result is also the
 * cache key for assets and templates, then through a file read and ParseJson; assets end in a
 * FieldReader and scenes in BuildObjects. Saving collects live objects, lets WriteObjects number
 * them and write their registered fields, and lays the text out with Pretty. The caches own shared
 * pointers, so an entry stays until a release pass finds that the cache is its last holder. Types
 * must be registered before an asset file names them, because an unknown type name makes that load
 * fail.
 */
#include "engine/content/content.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <unordered_map>

#include "engine/content/field_io.h"
#include "engine/content/template_data.h"
#include "engine/core/log.h"
#include "engine/services/files.h"
#include "engine/services/localization.h"

namespace eng {
namespace fs = std::filesystem;
namespace {

// Compares byte by byte once the lengths agree. The casts to unsigned char matter: std::tolower is
// undefined for negative values, which a plain char holds for bytes above 127 where char is
// signed.
bool SameNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Reads the Linux link to the running executable. A failure gives an empty string, which FindRoot
// takes as a sign to skip its walk up the folders.
std::string ExeDir() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

// Ids for saving: live objects of a set, 1-based in creation order.
class IdMap {
 public:
  // The size is read before the insertion, so the first object gets 1, the second 2, and 0 stays
  // free to mean "not in the set". Adding an object again keeps its first id and leaves no gap.
  void Add(const GameObject& go) { ids_.emplace(&go, static_cast<int64_t>(ids_.size()) + 1); }
  int64_t Of(const GameObject& go) const {
    auto it = ids_.find(&go);
    return it == ids_.end() ? 0 : it->second;
  }
  // Describes a reference in terms of the saved set: {"ref": id} for an object, with a component
  // name and perhaps an index for a component. A target whose object was not added becomes null,
  // so a saved file never refers to an id it does not contain.
  Json RefOf(const Object& o, const TypeRegistry& types) const {
    if (auto* go = dynamic_cast<const GameObject*>(&o)) {
      int64_t id = Of(*go);
      return id ? Json{{"ref", id}} : Json(nullptr);
    }
    auto* c = dynamic_cast<const Component*>(&o);
    if (!c) return nullptr;
    int64_t id = Of(c->gameObject());
    if (!id) return nullptr;
    Json r{{"ref", id}};
    // Handled before the registry lookup, so a reference to a Transform can be saved even when
    // that type is not registered.
    if (dynamic_cast<const Transform*>(c)) {
      r["component"] = "Transform";
      return r;
    }
    const TypeInfo* info = types.FindFor(*c);
    if (!info) return nullptr;
    r["component"] = info->name;
    // Tells apart several components of one type on the same object by counting those of the same
    // exact type that come before the target. The third such component gets index 2; the first
    // gets 0, which is left out of the file.
    int index = 0;
    for (Component* other : c->gameObject().components()) {
      if (other == c) break;
      if (std::type_index(typeid(*other)) == info->type) ++index;
    }
    if (index > 0) r["index"] = index;
    return r;
  }

 private:
  std::unordered_map<const GameObject*, int64_t> ids_;
};

Json WriteObjects(const std::vector<const GameObject*>& objects, const TypeRegistry& types) {
  IdMap ids;
  // All ids are given out before anything is written, since a field or parent may refer to an
  // object that comes later in the list.
  for (const GameObject* go : objects) ids.Add(*go);
  FieldWriter writer(types);
  writer.refOf = [&](const Object& o) { return ids.RefOf(o, types); };
  Json list = Json::array();
  for (const GameObject* go : objects) {
    Json j;
    j["id"] = ids.Of(*go);
    j["name"] = go->name();
    // Values at their default are left out to keep files short: active, layer 0, scale 1 and an
    // enabled behaviour have no key.
    if (!go->activeSelf()) j["active"] = false;
    // The parent is written only if it is in the saved set. When a subtree is saved, its root may
    // hang under an outside object; that parent's id is 0, so the key is dropped and the root is
    // saved without a parent.
    if (GameObject* p = go->parentObject())
      if (int64_t pid = ids.Of(*p)) j["parent"] = pid;
    // A named layer is saved by name; a layer without a name falls back to its number.
    if (go->layer() != 0) {
      std::string layer = Layers::LayerToName(go->layer());
      j["layer"] = layer.empty() ? Json(go->layer()) : Json(layer);
    }
    const Transform& t = go->transform();
    j["position"] = writer.WriteValue(&t.localPosition(), TypeDescOf<glm::vec3>());
    j["rotation"] = writer.WriteValue(&t.localRotation(), TypeDescOf<glm::quat>());
    if (t.localScale() != glm::vec3(1))
      j["scale"] = writer.WriteValue(&t.localScale(), TypeDescOf<glm::vec3>());
    Json comps = Json::array();
    for (Component* c : go->components()) {
      // The transform is already written above as position, rotation and scale.
      if (c == &go->transform()) continue;
      // A component the registry cannot describe is skipped with a warning, and the rest of the
      // object is still saved.
      const TypeInfo* info = types.FindFor(*c);
      if (!info || info->category != TypeInfo::Category::Component) {
        Log::Warning(std::string("Saving '") + go->name() + "': component " + c->typeName() +
                     " is not registered and is left out.");
        continue;
      }
      Json cj;
      cj["type"] = info->name;
      if (auto* b = dynamic_cast<Behaviour*>(c); b && !b->enabled()) cj["enabled"] = false;
      cj["fields"] = writer.WriteRecord(info->recordOf(c), *info->fields);
      comps.push_back(std::move(cj));
    }
    if (!comps.empty()) j["components"] = std::move(comps);
    list.push_back(std::move(j));
  }
  return Json{{"objects", std::move(list)}};
}

// Indented JSON with arrays of plain values on one line ([1, 2, 3]), so saved files read like
// the hand-written ones.
void Pretty(const Json& j, int indent, std::string& out) {
  auto scalar = [](const Json& v) { return !v.is_object() && !v.is_array(); };
  // With the replace handler, invalid UTF-8 in a string becomes the replacement character; the
  // library's default would throw and abort the save.
  auto dump = [](const Json& v) { return v.dump(-1, ' ', false, Json::error_handler_t::replace); };
  if (j.is_object()) {
    if (j.empty()) {
      out += "{}";
      return;
    }
    // Small objects of plain values ({"ref": 2, "component": "Hp"}) stay on one line too.
    if (j.size() <= 4 && std::all_of(j.begin(), j.end(), scalar)) {
      out += "{";
      size_t i = 0;
      for (auto it = j.begin(); it != j.end(); ++it, ++i)
        out += (i ? ", " : "") + dump(Json(it.key())) + ": " + dump(it.value());
      out += "}";
      return;
    }
    out += "{\n";
    size_t i = 0;
    for (auto it = j.begin(); it != j.end(); ++it, ++i) {
      // Members sit two spaces deeper than their container, and the nested call gets the same
      // depth so that its closing bracket lines up with the key. At indent 0, members start at
      // column 2 and the final brace returns to column 0.
      out.append(static_cast<size_t>(indent + 2), ' ');
      out += dump(Json(it.key())) + ": ";
      Pretty(it.value(), indent + 2, out);
      out += i + 1 < j.size() ? ",\n" : "\n";
    }
    out.append(static_cast<size_t>(indent), ' ');
    out += "}";
  } else if (j.is_array()) {
    // Unlike objects, which stay on one line only up to four members, an array of plain values
    // does so at any length. One nested array or object is enough to put each element on its own
    // line.
    bool flat = std::all_of(j.begin(), j.end(), scalar);
    if (flat || j.empty()) {
      out += "[";
      for (size_t i = 0; i < j.size(); ++i) out += (i ? ", " : "") + dump(j[i]);
      out += "]";
      return;
    }
    out += "[\n";
    for (size_t i = 0; i < j.size(); ++i) {
      out.append(static_cast<size_t>(indent + 2), ' ');
      Pretty(j[i], indent + 2, out);
      out += i + 1 < j.size() ? ",\n" : "\n";
    }
    out.append(static_cast<size_t>(indent), ' ');
    out += "]";
  } else {
    out += dump(j);
  }
}

std::string Pretty(const Json& j) {
  std::string out;
  Pretty(j, 0, out);
  out += "\n";
  return out;
}

}  // namespace

// ---- Set-up ----------------------------------------------------------------------------------

Content::Content(Engine& engine, std::string root) : engine_(engine), root_(std::move(root)) {
  // Missing files only cause warnings here, so the layer can be built on an empty root. Errors
  // counted by these two reads show up in the first TakeErrorCount.
  ReadLayers();
  ReadBuildList();
  Localization::SetSource(Files::Join(root_, "localization"));  // read on first lookup
}

Content::~Content() {
  // Another source may have been set since Install; only a registration that still points here is
  // cleared, so the scene manager keeps no dangling pointer and a newer source is left alone.
  if (engine_.scenes().source() == this) engine_.scenes().SetSource(nullptr);
}

Content& Content::Install(Engine& engine, std::string root) {
  // Ownership passes to the engine, so the reference returned below is good only while the engine
  // keeps the module.
  Content* c = engine.AddModule(std::make_unique<Content>(engine, std::move(root)));
  engine.scenes().SetSource(c);
  return *c;
}

Content* Content::Of(Engine& engine) { return engine.GetModule<Content>(); }

Content* Content::Current() {
  Engine* e = Engine::Current();
  return e ? Of(*e) : nullptr;
}

std::string Content::FindRoot() {
  // An empty variable counts as unset. A non-empty one wins outright and is returned without
  // checking for a build list.
  if (const char* env = std::getenv("VOSTAMAR_CONTENT"); env && *env) return env;
  // The executable sits somewhere under the source tree (build/<type>/app/vostamar): the first
  // folder above it with a content folder holding a build list is the game's, wherever the
  // game was started from. The working folder is the last resort.
  std::vector<fs::path> candidates;
  std::error_code ec;
  if (std::string exe = ExeDir(); !exe.empty()) {
    fs::path dir = fs::weakly_canonical(exe, ec);
    // Looks at no more than eight folders, nearest first. From /src/build/debug/app the candidates
    // are content under /src/build/debug/app, /src/build/debug, /src/build, /src and /. The root
    // folder is its own parent, which is what ends the walk there.
    for (int up = 0; up < 8 && !dir.empty(); ++up) {
      candidates.push_back(dir / "content");
      if (dir == dir.parent_path()) break;
      dir = dir.parent_path();
    }
  }
  candidates.push_back("content");
  for (auto& c : candidates) {
    // The overload with an error code makes a folder that cannot be read count as "no build list"
    // instead of throwing.
    if (fs::is_regular_file(c / "scenes" / "build.json", ec))
      return fs::weakly_canonical(c, ec).string();
  }
  return "content";
}

bool Content::HasGameContent() const {
  return Files::Exists(Files::Join(root_, "scenes/build.json"));
}

void Content::ReadLayers() {
  std::string path = Files::Join(root_, "layers.json");
  if (!Files::Exists(path)) {
    Log::Warning("No layer names: '" + path + "' is missing; the layer names stay as they are.");
    return;
  }
  std::string text;
  Json doc;
  if (!Files::ReadText(path, text) || !ParseJson(text, path, doc, this)) return;
  // The limit on the size keeps names[i] in range in the loop below.
  if (!doc.is_object() || !doc.contains("layers") || !doc["layers"].is_array() ||
      doc["layers"].size() > kLayerCount) {
    NoteError();
    Log::Error(path + ": expected {\"layers\": [up to 32 names]}");
    return;
  }
  // Names are gathered here and set in one go, so the early returns above leave the current ones
  // untouched. A null entry leaves its slot empty, and so does a wrong one, which is also logged.
  std::array<std::string, kLayerCount> names;
  for (size_t i = 0; i < doc["layers"].size(); ++i) {
    const Json& n = doc["layers"][i];
    if (n.is_string())
      names[i] = n.get<std::string>();
    else if (!n.is_null())
      Log::Error(path + ": layer " + std::to_string(i) + " must be a name");
  }
  Layers::SetNames(names);
}

void Content::ReadBuildList() {
  std::string path = Files::Join(root_, "scenes/build.json");
  if (!Files::Exists(path)) {
    Log::Warning("No build list: '" + path + "' is missing.");
    return;
  }
  std::string text;
  Json doc;
  if (!Files::ReadText(path, text) || !ParseJson(text, path, doc, this)) return;
  if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
    NoteError();
    Log::Error(path + ": expected {\"scenes\": [names]}");
    return;
  }
  // A bad entry is skipped and takes up no build index: ["A", 5, "B"] gives A index 0 and B index
  // 1.
  for (const Json& n : doc["scenes"]) {
    if (n.is_string() && !n.get<std::string>().empty())
      buildList_.push_back(n.get<std::string>());
    else
      Log::Error(path + ": a scene entry must be a name, got " + n.dump());
  }
}

// Works on the text alone, so the file need not exist. "assets/x/../bow.json" becomes
// "assets/bow.json", while "assets/../../bow.json" becomes "../bow.json" and is refused. One
// spelling per file is what lets the caches use the result as a key. The error count is not
// changed here; LoadAsset and LoadTemplate add to it themselves.
std::string Content::NormalizePath(const std::string& contentPath) const {
  fs::path p = fs::path(contentPath).lexically_normal();
  bool escapes = p.empty() || p.is_absolute() || (!p.empty() && *p.begin() == "..");
  if (escapes) {
    Log::Error("Content path '" + contentPath + "' is outside the content folder.");
    return {};
  }
  return p.generic_string();
}

std::string Content::ResolvePath(const std::string& contentPath) const {
  std::string n = NormalizePath(contentPath);
  return n.empty() ? std::string() : Files::Join(root_, n);
}

// Reading the count resets it, so each call covers only the loads since the previous one.
int Content::TakeErrorCount() {
  int n = errorCount_;
  errorCount_ = 0;
  return n;
}

void Content::LogWrongAssetType(const std::string& path, const char* wanted) const {
  Log::Error("Asset '" + path + "' is not of the requested type (" + wanted + ").");
}

// ---- Assets ----------------------------------------------------------------------------------

namespace {
// Null is returned only while there is no asset yet: wrong shape, unknown type, or a type that
// cannot be created. Once the asset exists, errors in keys or fields are reported and the asset is
// still returned.
std::shared_ptr<Asset> ReadAsset(Content& content, const Json& doc, const std::string& label,
                                 const std::function<void(const std::shared_ptr<Asset>&)>& early) {
  FieldReader reader(content.types(), &content, label);
  if (!doc.is_object() || !doc.contains("type") || !doc["type"].is_string()) {
    reader.Error("", "expected {\"type\": name, \"fields\": {...}}");
    return nullptr;
  }
  std::string type = doc["type"].get<std::string>();
  const TypeInfo* info = content.types().Find(type);
  if (!info) {
    reader.Error("", "unknown asset type '" + type + "'");
    return nullptr;
  }
  if (info->category != TypeInfo::Category::Asset || !info->makeAsset) {
    reader.Error("", "'" + type + "' is not an asset type that can be created");
    return nullptr;
  }
  // An unknown key is reported, which catches misspellings, but it does not stop the load.
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "type" && it.key() != "fields" && it.key() != "name")
      reader.Error(it.key(), "unknown key");
  std::shared_ptr<Asset> asset = info->makeAsset();
  // Without a name in the document, the file name serves: "assets/weapons/bow.json" gives "bow".
  asset->SetName(doc.contains("name") && doc["name"].is_string() ? doc["name"].get<std::string>()
                                                                 : fs::path(label).stem().string());
  if (early) early(asset);  // cached before its fields are read, so a cycle finds it
  reader.where = [&type] { return type; };
  if (doc.contains("fields"))
    reader.ReadRecord(info->recordOf(asset.get()), *info->fields, doc["fields"], "");
  try {
    // Runs after the fields are read, so the hook sees the loaded values. An exception derived
    // from std::exception is logged and the asset is kept.
    asset->OnLoaded();
  } catch (const std::exception& e) {
    Log::Error(label + ": OnLoaded failed: " + e.what());
  }
  return asset;
}
}  // namespace

// Tries, in order, a part of another asset, the cache, a loader registered for the file extension,
// and finally a JSON asset document. A missing or unreadable file leaves nothing in the cache, so
// the next call tries again.
std::shared_ptr<Asset> Content::LoadAsset(const std::string& contentPath) {
  // "<path>#<name>": a part of the asset at <path>. Parts are not cached on their own (they share
  // their owner's life), so the owner is released as soon as nothing holds it or its parts.
  if (auto hash = contentPath.find('#'); hash != std::string::npos) {
    // "assets/ui.json#icon" splits into the owner "assets/ui.json" and the part "icon". The split
    // is at the first '#', so the owner's path has none left and the recursion goes one level
    // deep.
    std::string name = contentPath.substr(hash + 1);
    auto owner = LoadAsset(contentPath.substr(0, hash));
    if (!owner) return nullptr;
    auto part = name.empty() ? nullptr : owner->FindSubAsset(name);
    if (!part) {
      NoteError();
      Log::Error("Asset '" + owner->path() + "' has no part named '" + name + "'.");
      return nullptr;
    }
    // A part that already has a path keeps it.
    if (part->path().empty()) part->SetPath(owner->path() + "#" + name);
    return part;
  }
  std::string key = NormalizePath(contentPath);
  if (key.empty()) {
    NoteError();
    return nullptr;
  }
  if (auto it = assets_.find(key); it != assets_.end()) return it->second;
  std::string full = Files::Join(root_, key);
  std::string text;
  if (!Files::Exists(full)) {
    NoteError();
    Log::Error("Asset '" + key + "' not found (" + full + ").");
    return nullptr;
  }
  // The loader gets the full path for reading and the content path as the asset's identity. The
  // result is cached only after the loader returns, and its name is filled in only if the loader
  // left it empty.
  if (const auto* load = types_.FindFileAssetLoader(fs::path(key).extension().string())) {
    std::shared_ptr<Asset> asset = (*load)(full, key);
    if (!asset) {
      NoteError();
      return nullptr;
    }
    asset->SetPath(key);
    if (asset->name().empty()) asset->SetName(fs::path(key).stem().string());
    assets_[key] = asset;
    return asset;
  }
  Json doc;
  if (!Files::ReadText(full, text)) {
    NoteError();
    return nullptr;
  }
  if (!ParseJson(text, key, doc, this)) return nullptr;
  // A field that leads back to this key while the asset is being read gets this same object, with
  // its fields perhaps only partly filled, instead of starting another load without end.
  auto asset = ReadAsset(*this, doc, key, [&](const std::shared_ptr<Asset>& a) {
    a->SetPath(key);
    assets_[key] = a;
  });
  return asset;
}

// The label serves for messages and, through its stem, as the name if the document gives none.
// With no callback, nothing here sets a path.
std::shared_ptr<Asset> Content::AssetFromText(std::string_view json, const std::string& label) {
  Json doc;
  if (!ParseJson(json, label, doc, this)) return nullptr;
  return ReadAsset(*this, doc, label, nullptr);
}

std::vector<std::shared_ptr<Asset>> Content::LoadFolder(const std::string& contentFolder) {
  std::vector<std::shared_ptr<Asset>> out;
  std::string key = NormalizePath(contentFolder);
  if (key.empty()) return out;
  std::string full = Files::Join(root_, key);
  std::vector<std::string> paths;
  std::error_code ec;
  // The error code keeps the walk from throwing when it opens or advances through folders. An
  // error ends it early and is logged, and the files found up to then are still loaded.
  for (fs::recursive_directory_iterator it(full, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file() && (it->path().extension() == ".json" ||
                                  types_.FindFileAssetLoader(it->path().extension().string())))
      paths.push_back(fs::path(it->path()).lexically_relative(root_).generic_string());
  }
  if (ec) Log::Error("Cannot list '" + full + "': " + ec.message());
  // Directory iteration has no defined order; sorting makes load order and result the same on each
  // run.
  std::sort(paths.begin(), paths.end());
  for (auto& p : paths)
    if (auto a = LoadAsset(p)) out.push_back(std::move(a));
  return out;
}

// Uses the same normal form as the cache keys but logs nothing, so any text can be asked about. A
// path with "#part" gives false, as parts have no entry of their own.
bool Content::IsAssetLoaded(const std::string& contentPath) const {
  std::string key = fs::path(contentPath).lexically_normal().generic_string();
  return assets_.count(key) > 0;
}

// Releases at once and sets the flag for a second pass in PreFrame. The returned number covers the
// first pass only.
int Content::UnloadUnusedAssets() {
  unloadPending_ = true;
  return ReleaseUnused();
}

int Content::ReleaseUnused() {
  int dropped = 0;
  // An asset held only by another unused asset goes in a later round.
  for (bool changed = true; changed;) {
    changed = false;
    for (auto it = assets_.begin(); it != assets_.end();) {
      // A count of 1 means the map holds the only reference. If A holds B and B is visited first,
      // B still counts 2 and stays; erasing A brings it down to 1, and the next round erases it.
      // The loop ends after a round that drops nothing.
      if (it->second.use_count() == 1) {
        it = assets_.erase(it);
        ++dropped;
        changed = true;
      } else {
        ++it;
      }
    }
  }
  // Done after the assets, so a template whose last outside holder was an asset dropped above goes
  // in the same call. One pass is enough, because a template's document names other templates by
  // path and does not hold them.
  for (auto it = templates_.begin(); it != templates_.end();) {
    if (it->second.use_count() == 1) {
      it = templates_.erase(it);
      ++dropped;
    } else {
      ++it;
    }
  }
  return dropped;
}

// ---- Templates -------------------------------------------------------------------------------

Template Content::LoadTemplate(const std::string& contentPath) {
  std::string key = NormalizePath(contentPath);
  if (key.empty()) {
    NoteError();
    return {};
  }
  // Handles to the same path share one set of data.
  if (auto it = templates_.find(key); it != templates_.end()) return Template(it->second);
  std::string full = Files::Join(root_, key);
  if (!Files::Exists(full)) {
    NoteError();
    Log::Error("Template '" + key + "' not found (" + full + ").");
    return {};
  }
  std::string text;
  if (!Files::ReadText(full, text)) {
    NoteError();
    return {};
  }
  Template t = TemplateFromText(text, key);
  // Only a valid template is cached, so a broken file is read and reported again on the next call.
  // Caching after the parse is early enough, since reading the text does not load the templates it
  // names.
  if (t) templates_[key] = t.data();
  return t;
}

Template Content::TemplateFromText(std::string_view json, const std::string& label) {
  auto data = std::make_shared<detail::TemplateData>();
  if (!ParseJson(json, label, data->document, this)) return {};
  // This refers into the data, so the data may be moved into the handle only after the last use of
  // doc.
  const Json& doc = data->document;
  // At least one object is required here, whereas PopulateFromText accepts an empty list.
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array() ||
      doc["objects"].empty()) {
    NoteError();
    Log::Error(label + ": a template needs {\"objects\": [...]} with at least one object");
    return {};
  }
  data->path = label;
  // The id comes from the label alone, so two texts given the same label get the same id.
  data->id = detail::StableHash(label);
  return Template(std::move(data));
}

namespace {
/// The string a field of a `type` component holds in a template document, or null; `depth`
/// bounds nested instances (a template that contains itself is refused where it is built).
const Json* FindComponentField(Content& content, const Json& doc, std::string_view type,
                               std::string_view field, int depth) {
  // A template that contains itself and never sets the field is searched at depths 0 to 16; the
  // call at depth 17 returns null and ends the recursion.
  if (depth > 16 || !doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
    return nullptr;
  for (const Json& o : doc["objects"]) {
    if (!o.is_object()) continue;
    if (o.contains("template") && o["template"].is_string()) {
      // Overrides are searched before the nested template because they replace its values.
      if (o.contains("overrides") && o["overrides"].is_object())
        for (auto it = o["overrides"].begin(); it != o["overrides"].end(); ++it) {
          // For type "Hp", the keys "Hp" and "body/Hp" match. "MaxHp" ends the same way but has
          // 'x' before the suffix instead of '/', so it does not.
          const std::string& key = it.key();
          // "Type" on the instance's root or "child/path/Type" below it.
          const bool matches =
              key == type || (key.size() > type.size() && key.ends_with(type) &&
                              key[key.size() - type.size() - 1] == '/');
          if (matches && it->is_object() && it->contains(field) && (*it)[field].is_string())
            return &(*it)[field];
        }
      // The pointer found may lie in the nested document, which outlives this local handle because
      // LoadTemplate keeps the data in the cache. It must therefore be used before the next
      // release of unused templates.
      Template nested = content.LoadTemplate(o["template"].get<std::string>());
      if (nested)
        if (const Json* found =
                FindComponentField(content, nested.data()->document, type, field, depth + 1))
          return found;
      continue;
    }
    if (!o.contains("components") || !o["components"].is_array()) continue;
    for (const Json& c : o["components"]) {
      if (!c.is_object() || !c.contains("type") || c["type"] != type) continue;
      // A component of the right type that does not set the field as a string is passed over, and
      // the search goes on to later ones.
      if (c.contains("fields") && c["fields"].is_object() && c["fields"].contains(field) &&
          c["fields"][field].is_string())
        return &c["fields"][field];
    }
  }
  return nullptr;
}
}  // namespace

Template Content::TemplateFieldOf(const Template& t, std::string_view type,
                                  std::string_view field) {
  if (!t) return {};
  // Finding no such field is a normal result: it gives an invalid handle without counting an
  // error.
  const Json* value = FindComponentField(*this, t.data()->document, type, field, 0);
  if (!value) return {};
  return LoadTemplate(value->get<std::string>());
}

// ---- Scenes ----------------------------------------------------------------------------------

std::string Content::ScenePath(const std::string& name) { return "scenes/" + name + ".json"; }

bool Content::Exists(const std::string& name) const { return BuildIndexOf(name) >= 0; }

int Content::BuildIndexOf(const std::string& name) const {
  // Exact matches go first, so names differing only in case remain distinct. With ["Level",
  // "level"], "level" gives 1, while "LEVEL" matches neither exactly and gives 0 from the second
  // loop.
  for (size_t i = 0; i < buildList_.size(); ++i)
    if (buildList_[i] == name) return static_cast<int>(i);
  for (size_t i = 0; i < buildList_.size(); ++i)
    if (SameNoCase(buildList_[i], name)) return static_cast<int>(i);
  return -1;
}

std::string Content::NameAtBuildIndex(int index) const {
  if (index < 0 || index >= static_cast<int>(buildList_.size())) return {};
  return buildList_[static_cast<size_t>(index)];
}

int Content::BuildCount() const { return static_cast<int>(buildList_.size()); }

bool Content::CanLoad(const std::string& name) const {
  if (Exists(name)) return true;
  // Outside the build list, only files directly in the scenes folder can be named. Listed names
  // have already been accepted above, even if they contain a slash.
  if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) return false;
  std::string full = ResolvePath(ScenePath(name));
  return !full.empty() && Files::Exists(full);
}

bool Content::IsBuilt(const std::string& name) const {
  const int index = BuildIndexOf(name);
  if (index < 0) return false;
  // The file is looked up by the spelling in the build list, not the caller's. With "Menu" in the
  // list, asking for "MENU" checks scenes/Menu.json, which matters where file names are
  // case-sensitive.
  const std::string full = ResolvePath(ScenePath(NameAtBuildIndex(index)));
  return !full.empty() && Files::Exists(full);
}

bool Content::Populate(Scene& scene, const std::string& name) {
  std::string key = ScenePath(name);
  std::string full = ResolvePath(key);
  if (full.empty()) return false;
  // Set before the file is checked, so a scene whose file is missing or unreadable still carries
  // its path.
  scene.SetPath(key);
  std::string text;
  if (!Files::Exists(full)) {
    NoteError();
    Log::Error("Scene '" + name + "': file '" + full + "' not found.");
    return false;
  }
  if (!Files::ReadText(full, text)) {
    NoteError();
    return false;
  }
  return PopulateFromText(scene, text, key);
}

bool Content::PopulateFromText(Scene& scene, std::string_view json, const std::string& label) {
  Json doc;
  if (!ParseJson(json, label, doc, this)) return false;
  if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
    NoteError();
    Log::Error(label + ": expected {\"objects\": [...]} at the top");
    return false;
  }
  Engine* e = scene.engine();
  // A scene without an engine is filled all the same, just without a batch. The begin and end
  // calls must stay paired, so a return added between them would leave the batch open.
  if (e) e->BeginActivationBatch();
  BuildObjects(*this, scene, doc, label, nullptr);
  if (e) e->EndActivationBatch();
  return true;
}

std::string Content::SaveScene(const Scene& scene) const {
  std::vector<const GameObject*> objects;
  // Destroyed objects may still be in the list. They are left out, and references to them are
  // written as null.
  for (auto& go : scene.objects())
    if (go->alive()) objects.push_back(go.get());
  return Pretty(WriteObjects(objects, types_));
}

std::string Content::SaveTemplate(const GameObject& root) const {
  std::vector<const GameObject*> objects;
  root.VisitHierarchy([&](const GameObject& g) {
    if (g.alive()) objects.push_back(&g);
    return true;
  });
  return Pretty(WriteObjects(objects, types_));
}

std::string Content::SaveAsset(const Asset& asset) const {
  const TypeInfo* info = types_.FindFor(asset);
  if (!info || info->category != TypeInfo::Category::Asset) {
    Log::Error("SaveAsset: '" + asset.name() + "' is not of a registered asset type.");
    return {};
  }
  // No refOf is set here, unlike in WriteObjects, as an asset file has no object ids to refer to.
  FieldWriter writer(types_);
  // The cast is there because recordOf takes a non-const pointer; the record is used only to write
  // its fields.
  Json j{{"type", info->name},
         {"name", asset.name()},
         {"fields", writer.WriteRecord(info->recordOf(const_cast<Asset*>(&asset)), *info->fields)}};
  return Pretty(j);
}

std::string Content::DebugString(const Object& object) const {
  const TypeInfo* info = types_.FindFor(object);
  // A game object is printed with its whole subtree. Any other object of an unregistered type
  // gives "{}".
  if (auto* go = dynamic_cast<const GameObject*>(&object)) return SaveTemplate(*go);
  if (!info) return "{}";
  FieldWriter writer(types_);
  // There is no saved set to number here, so references are shown by object name. The result is
  // for reading, not for loading back.
  writer.refOf = [](const Object& o) { return Json{{"object", o.name()}}; };
  Json j{
      {"type", info->name},
      {"fields", writer.WriteRecord(info->recordOf(const_cast<Object*>(&object)), *info->fields)}};
  return Pretty(j);
}

void Content::PreFrame() {
  if (unloadPending_) {
    // Cleared first, so each request leads to one extra pass and not one every frame.
    unloadPending_ = false;
    // Nothing of a frame is running yet: the memory of destroyed objects can go now, and with it
    // their hold on assets.
    engine_.scenes().CollectDestroyed();
    ReleaseUnused();
  }
  // Runs every frame, whether or not a release was pending. Coming after the release, it cannot
  // have assets it loads dropped by that same pass.
  engine_.scenes().TickOperations();
}

}  // namespace eng
