// Builds objects from scene and template documents: objects with local ids, names, active flag,
// parent, layer, transform and components, and template instances with overrides.
#include <algorithm>
#include <unordered_map>

#include "engine/content/content.h"
#include "engine/content/field_io.h"
#include "engine/content/template_data.h"
#include "engine/core/log.h"
#include "engine/services/json_text.h"

namespace eng {
namespace {

// CreateInstance refuses once depth_ reaches this value, so builders at depths 0 to 15 may still
// load a template, and each passes depth_ + 1 to the nested build.
constexpr int kMaxTemplateDepth = 16;  ///< Deeper nesting is a template that contains itself.

// Files whose objects are being built, outermost first (one load runs at a time per thread).
thread_local std::vector<std::string> g_building;

// Where in the file a message is about; the text is made only when an error is logged.
struct Where {
  // The pointers and the override view borrow from the JSON document, so a Where must not outlive
  // it.
  const Json* object = nullptr;
  size_t index = 0;
  const Json* component = nullptr;
  size_t componentIndex = 0;
  std::string_view override;
  std::string str() const;
};

// A component created in step 1 whose fields wait for step 4. The fields pointer is null when the
// JSON has no "fields" key, and step 4 then leaves the component as it was made.
struct PendingFields {
  Component* component;
  const TypeInfo* info;
  const Json* fields;
  Where where;
};

// Pairs a JSON object with what was built from it. Elements that produced no object get no entry,
// so the later steps skip them without further checks.
struct Entry {
  const Json* json;
  GameObject* object;
  Where where;
};

// An element at index 3 with name Door and id 7 gives "object 'Door' (id 7)"; without a name it
// gives "object #3 (id 7)". Keys of the wrong type are passed over, since this text is also needed
// for malformed elements.
std::string ObjectLabel(const Json& j, size_t index) {
  std::string label = "object #" + std::to_string(index);
  if (j.contains("name") && j["name"].is_string())
    label = "object '" + j["name"].get<std::string>() + "'";
  if (j.contains("id") && j["id"].is_number_integer())
    label += " (id " + std::to_string(j["id"].get<int64_t>()) + ")";
  return label;
}

// Joins the parts that are set, from the outside in, for example "object 'Door', component Light"
// or "object 'Door', override Arm/Light". A component without a readable type is named by its
// index instead.
std::string Where::str() const {
  std::string s = object ? ObjectLabel(*object, index) : std::string();
  if (component) {
    if (component->is_object() && component->contains("type") && (*component)["type"].is_string())
      s += ", component " + (*component)["type"].get<std::string>();
    else
      s += ", component #" + std::to_string(componentIndex);
  }
  if (!override.empty()) s += ", override " + std::string(override);
  return s;
}

// Builds one document. The id table belongs to the builder, so ids in a nested template neither
// clash with nor are visible to the file that uses it. Most errors are reported and skipped, so
// one bad entry does not stop the rest from being built.
class Builder {
 public:
  Builder(Content& content, Scene& scene, std::string file, int depth)
      : content_(content),
        scene_(scene),
        reader_(content.types(), &content, std::move(file)),
        depth_(depth) {
    // Resolves ids for the reader while fields are read, giving null for an unknown id or a
    // destroyed object. The lambda captures this, so a Builder must stay at the address where it
    // was constructed.
    reader_.objectById = [this](int64_t id) -> GameObject* {
      auto it = ids_.find(id);
      return it == ids_.end() ? nullptr
                              : (it->second && it->second->alive() ? it->second : nullptr);
    };
  }

  // Returns the objects that have no parent within the document, in file order. The steps depend
  // on their order: ids must all be known before parents are linked, and objects and components
  // must all exist before fields refer to them.
  std::vector<GameObject*> Build(const Json& doc, Transform* parent) {
    std::vector<GameObject*> roots;
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
      reader_.Error("", "expected {\"objects\": [...]} at the top");
      return roots;
    }
    const Json& objects = doc["objects"];
    for (auto it = doc.begin(); it != doc.end(); ++it)
      if (it.key() != "objects") reader_.Error("", "unknown top-level key '" + it.key() + "'");

    // 1. Objects and components (no field read yet, so every reference target exists first).
    for (size_t i = 0; i < objects.size(); ++i) {
      const Json& j = objects[i];
      Where where{&j, i, nullptr, 0, {}};
      if (!j.is_object()) {
        Fail(where, "", "expected an object, got " + j.dump());
        continue;
      }
      // The "template" key decides the kind, and a "components" array beside it is then reported
      // by CreateInstance instead of being built.
      GameObject* go = j.contains("template") ? CreateInstance(j, where) : CreatePlain(j, where);
      if (!go) continue;
      if (j.contains("id")) {
        if (!j["id"].is_number_integer()) {
          Fail(where, "id", "expected an integer");
        } else {
          int64_t id = j["id"].get<int64_t>();
          // emplace keeps the first object under a repeated id, so references go to that one. The
          // later object is still built and still gets an entry.
          if (!ids_.emplace(id, go).second) Fail(where, "id", "duplicate id " + std::to_string(id));
        }
      }
      entries_.push_back({&j, go, where});
    }

    // 2. Hierarchy.
    for (Entry& e : entries_) {
      const Json& j = *e.json;
      GameObject* p = nullptr;
      if (j.contains("parent") && !j["parent"].is_null()) {
        if (!j["parent"].is_number_integer()) {
          Fail(e.where, "parent", "expected an object id");
        } else {
          int64_t pid = j["parent"].get<int64_t>();
          auto it = ids_.find(pid);
          if (it == ids_.end())
            Fail(e.where, "parent", "dangling parent id " + std::to_string(pid));
          else if (it->second == e.object)
            Fail(e.where, "parent", "an object cannot be its own parent");
          else
            p = it->second;
        }
      }
      // An object whose parent could not be resolved lands in the else branch too: it is kept as a
      // root under the caller's parent instead of being dropped.
      if (p) {
        e.object->transform().SetParent(&p->transform(), false);
      } else {
        if (parent) e.object->transform().SetParent(parent, false);
        roots.push_back(e.object);
      }
    }

    // 3. Pose, layer, active flag.
    for (Entry& e : entries_) ReadObjectSettings(*e.json, *e.object, e.where);

    // 4. Component fields, now that every object and component of the file exists.
    for (PendingFields& p : pending_) {
      if (!p.fields || !p.component->alive()) continue;
      // The lambda refers to p and builds its text only when called; the next iteration replaces
      // it, and it is cleared after step 5.
      reader_.where = [&p] { return p.where.str(); };
      reader_.ReadRecord(p.info->recordOf(p.component), *p.info->fields, *p.fields, "");
    }
    // 5. Overrides of template instances, in this file's terms (their references are ours).
    for (Entry& e : entries_)
      if (e.json->contains("template") && e.json->contains("overrides"))
        ApplyOverrides((*e.json)["overrides"], *e.object, e.where);
    reader_.where = nullptr;
    return roots;
  }

 private:
  // For use where no location is installed on the reader: it sets its own and clears it
  // afterwards, so a location set earlier by the caller would be lost.
  void Fail(const Where& where, const std::string& field, const std::string& message) {
    reader_.where = [&where] { return where.str(); };
    reader_.Error(field, message);
    reader_.where = nullptr;
  }

  // Creates the object and its components but reads no fields. A name of the wrong type is
  // reported and the default name stays, and a bad component entry is skipped while the others are
  // still added.
  GameObject* CreatePlain(const Json& j, const Where& where) {
    std::string name = "GameObject";
    if (j.contains("name")) {
      if (j["name"].is_string())
        name = j["name"].get<std::string>();
      else
        Fail(where, "name", "expected a string");
    }
    GameObject* go = scene_.CreateGameObject(name);
    if (!j.contains("components")) return go;
    const Json& comps = j["components"];
    if (!comps.is_array()) {
      Fail(where, "components", "expected an array");
      return go;
    }
    for (size_t i = 0; i < comps.size(); ++i) {
      const Json& c = comps[i];
      // Each component gets its own copy of the location, because the pending entry keeps it until
      // step 4.
      Where cwhere = where;
      cwhere.component = &c;
      cwhere.componentIndex = i;
      if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
        Fail(cwhere, "", "expected {\"type\": name, \"fields\": {...}}");
        continue;
      }
      std::string type = c["type"].get<std::string>();
      for (auto it = c.begin(); it != c.end(); ++it)
        if (it.key() != "type" && it.key() != "fields" && it.key() != "enabled")
          Fail(cwhere, it.key(), "unknown key");
      const TypeInfo* info = content_.types().Find(type);
      if (!info) {
        Fail(cwhere, "", "unknown component type '" + type + "'");
        continue;
      }
      if (info->category != TypeInfo::Category::Component || !info->makeComponent) {
        Fail(cwhere, "", "'" + type + "' is not a component type that can be created");
        continue;
      }
      Component* comp = go->AddComponentInstance(info->makeComponent());
      // A type that is not a Behaviour has no enabled state, so a valid flag on it is ignored
      // without an error.
      if (c.contains("enabled")) {
        if (!c["enabled"].is_boolean())
          Fail(cwhere, "enabled", "expected a boolean");
        else if (auto* b = dynamic_cast<Behaviour*>(comp))
          b->SetEnabled(c["enabled"].get<bool>());
      }
      // Points into the document rather than copying it, so the document must stay alive until
      // Build returns.
      pending_.push_back({comp, info, c.contains("fields") ? &c["fields"] : nullptr, cwhere});
    }
    return go;
  }

  // Builds the template with a nested builder and returns its first root as the instance, or null
  // after reporting the reason. Pose, layer, active flag and overrides from this file follow in
  // the later steps of Build.
  GameObject* CreateInstance(const Json& j, const Where& where) {
    if (!j["template"].is_string()) {
      Fail(where, "template", "expected a template path");
      return nullptr;
    }
    std::string path = j["template"].get<std::string>();
    if (depth_ >= kMaxTemplateDepth) {
      Fail(where, "template", "templates nest too deep (does '" + path + "' contain itself?)");
      return nullptr;
    }
    Template tpl = content_.LoadTemplate(path);
    if (!tpl) {
      Fail(where, "template", "cannot load template '" + path + "'");
      return nullptr;
    }
    // A template that contains itself, directly or through others, stops at once.
    if (std::find(g_building.begin(), g_building.end(), tpl.path()) != g_building.end() ||
        tpl.path() == reader_.file()) {
      // The current file is compared separately because it is pushed only below. If A uses B and B
      // uses A, then while B is built g_building holds A, so loading A again is caught here.
      Fail(where, "template", "templates nest too deep ('" + path + "' contains itself)");
      return nullptr;
    }
    // Pops the file on every way out of the function, including the early return for an empty
    // template, so the list matches the builds in progress.
    struct Building {
      explicit Building(const std::string& file) { g_building.push_back(file); }
      ~Building() { g_building.pop_back(); }
    } building(reader_.file());
    // No parent is passed, since step 2 of this builder attaches the instance. The local tpl holds
    // the template during the nested build, which keeps pointers into its document.
    std::vector<GameObject*> roots =
        BuildObjects(content_, scene_, tpl.data()->document, tpl.path(), nullptr, depth_ + 1);
    if (roots.empty()) {
      Fail(where, "template", "template '" + path + "' has no objects");
      return nullptr;
    }
    for (size_t i = 1; i < roots.size(); ++i)
      roots[i]->transform().SetParent(&roots[0]->transform(), false);
    if (j.contains("components"))
      Fail(where, "components", "a template instance takes overrides, not components");
    if (j.contains("name")) {
      if (j["name"].is_string())
        roots[0]->SetName(j["name"].get<std::string>());
      else
        Fail(where, "name", "expected a string");
    }
    return roots[0];
  }

  // Applies only the keys that are present, so a template instance keeps the template's own value
  // for each one left out.
  void ReadObjectSettings(const Json& j, GameObject& go, const Where& where) {
    reader_.where = [&where] { return where.str(); };
    Transform& t = go.transform();
    // One pass over the keys: scene files are large, and lookups in an ordered object are linear.
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      const Json& v = it.value();
      if (key == "position") {
        // Starts from the current value and is written back only if the read succeeds, so a
        // malformed position leaves the transform unchanged.
        glm::vec3 p = t.localPosition();
        if (reader_.ReadValue(&p, TypeDescOf<glm::vec3>(), v, "position")) t.SetLocalPosition(p);
      } else if (key == "rotation") {
        glm::quat q = t.localRotation();
        if (reader_.ReadValue(&q, TypeDescOf<glm::quat>(), v, "rotation")) t.SetLocalRotation(q);
      } else if (key == "scale") {
        glm::vec3 sc = t.localScale();
        if (reader_.ReadValue(&sc, TypeDescOf<glm::vec3>(), v, "scale")) t.SetLocalScale(sc);
      } else if (key == "layer") {
        // Stays -1 unless a name is found or an integer from 0 to 31 is given, so 32, a fraction
        // and an unknown name all end in the same error.
        int layer = -1;
        if (v.is_string())
          layer = Layers::NameToLayer(v.get<std::string>());
        else if (v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() < kLayerCount)
          layer = static_cast<int>(v.get<int64_t>());
        if (layer < 0)
          reader_.Error("layer", "unknown layer " + v.dump());
        else
          go.SetLayer(layer);
      } else if (key == "active") {
        if (!v.is_boolean())
          reader_.Error("active", "expected a boolean");
        else
          go.SetActive(v.get<bool>());
      } else if (key != "id" && key != "name" && key != "parent" && key != "components" &&
                 key != "template" && key != "overrides") {
        reader_.Error(key, "unknown key");
      }
    }
    reader_.where = nullptr;
  }

  // Each key names a component type, optionally after a child path. A key that cannot be resolved
  // is reported and the remaining ones are still applied.
  void ApplyOverrides(const Json& overrides, GameObject& root, const Where& where) {
    if (!overrides.is_object()) {
      Fail(where, "overrides", "expected {\"Type\": {fields}} or {\"child/path/Type\": {fields}}");
      return;
    }
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
      const std::string& key = it.key();
      std::string type = key;
      GameObject* target = &root;
      // Splits at the last slash: "Arm/Hand/Light" looks for the child "Arm/Hand" and the type
      // "Light". Without a slash the whole key is the type and the root is the target.
      if (auto slash = key.rfind('/'); slash != std::string::npos) {
        type = key.substr(slash + 1);
        Transform* child = root.transform().Find(key.substr(0, slash));
        if (!child) {
          Fail(where, "overrides." + key,
               "the instance has no child '" + key.substr(0, slash) + "'");
          continue;
        }
        target = &child->gameObject();
      }
      const TypeInfo* info = content_.types().Find(type);
      Component* comp = nullptr;
      if (info)
        for (Component* c : target->components())
          if (std::type_index(typeid(*c)) == info->type) {
            comp = c;
            break;
          }
      if (!comp) {
        Fail(where, "overrides." + key, "the instance has no component " + type);
        continue;
      }
      Where owhere = where;
      owhere.override = key;
      reader_.where = [&owhere] { return owhere.str(); };
      reader_.ReadRecord(info->recordOf(comp), *info->fields, it.value(), "");
      reader_.where = nullptr;
    }
  }

  Content& content_;
  Scene& scene_;
  FieldReader reader_;
  int depth_;
  std::unordered_map<int64_t, GameObject*> ids_;
  std::vector<Entry> entries_;
  std::vector<PendingFields> pending_;
};

}  // namespace

// Each call gets a fresh Builder, so ids and pending work never carry over from one document to
// another.
std::vector<GameObject*> BuildObjects(Content& content, Scene& scene, const Json& document,
                                      const std::string& file, Transform* parent, int depth) {
  Builder b(content, scene, file, depth);
  return b.Build(document, parent);
}

// Returns false after logging on malformed text. The error is also counted on the content layer
// when one is passed, and a null content skips only that step.
bool ParseJson(std::string_view text, const std::string& label, Json& out, Content* content) {
  std::string error;
  if (ParseJsonText(text, out, error)) return true;
  if (content) content->NoteError();
  Log::Error(label + ": malformed JSON: " + error);
  return false;
}

}  // namespace eng
