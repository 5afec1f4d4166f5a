/*
 * Stores named shader properties, wraps them in materials, and shares materials by name through a
 * process-wide library. Changes to properties go through MaterialProperties, which counts a
 * version up as its values change. MaterialLibrary::Get ties the library together: it looks in the
 * map, then reads a JSON file and registers the result, and otherwise falls back to a shared
 * default, so it does not return null. Nothing here locks the map, so library calls must not
 * overlap between threads.
 */
#include "engine/render/material.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/content/content.h"
#include "engine/core/log.h"
#include "engine/services/json_text.h"

namespace eng {

// ---- MaterialProperties ----------------------------------------------------------------------

void MaterialProperties::Set(std::string_view name, Value v) {
  // The map's std::less<> lets the string_view be looked up directly; a std::string key is built
  // only when the name is new.
  auto it = values_.find(name);
  if (it == values_.end())
    values_.emplace(std::string(name), std::move(v));
  else
    it->second = std::move(v);
  // Counts up even when the new value equals the old one, whereas removing an absent name or
  // clearing an empty set leaves the version alone.
  ++version_;
}

const MaterialProperties::Value* MaterialProperties::Find(std::string_view name) const {
  auto it = values_.find(name);
  return it == values_.end() ? nullptr : &it->second;
}

float MaterialProperties::GetFloat(std::string_view name, float fallback) const {
  const Value* v = Find(name);
  if (v)
    if (auto* f = std::get_if<float>(v)) return *f;
  return fallback;
}

glm::vec4 MaterialProperties::GetColor(std::string_view name, const glm::vec4& fallback) const {
  const Value* v = Find(name);
  if (v)
    if (auto* c = std::get_if<glm::vec4>(v)) return *c;
  return fallback;
}

glm::vec4 MaterialProperties::GetVector(std::string_view name, const glm::vec4& fallback) const {
  return GetColor(name, fallback);
}

std::shared_ptr<Texture> MaterialProperties::GetTexture(std::string_view name) const {
  const Value* v = Find(name);
  if (v)
    if (auto* t = std::get_if<std::shared_ptr<Texture>>(v)) return *t;
  return nullptr;
}

void MaterialProperties::Remove(std::string_view name) {
  auto it = values_.find(name);
  if (it == values_.end()) return;
  values_.erase(it);
  ++version_;
}

void MaterialProperties::Clear() {
  if (values_.empty()) return;
  values_.clear();
  ++version_;
}

// ---- Material --------------------------------------------------------------------------------

Material::Material(std::string shader) : shader_(std::move(shader)) {}

std::shared_ptr<Material> Material::Create(std::string shader, const glm::vec4& color) {
  auto m = std::make_shared<Material>(std::move(shader));
  m->SetColor(color);
  return m;
}

std::shared_ptr<Material> Material::Clone() const {
  auto m = std::make_shared<Material>(shader_);
  m->SetName(name());
  m->renderQueue = renderQueue;
  m->doubleSided = doubleSided;
  m->blendMode = blendMode;
  // The values are copied, so later edits stay separate, but a texture value is a shared_ptr and
  // both materials keep using the same texture. The version number is copied too, so equal
  // versions do not mean the same material.
  m->props_ = props_;
  m->keywords_ = keywords_;
  return m;
}

void Material::EnableKeyword(std::string_view keyword) {
  keywords_.emplace(keyword);
  // The set and the float property are written together here and removed together in
  // DisableKeyword. Setting the float directly does not change what IsKeywordEnabled reports.
  props_.SetFloat(keyword, 1);
}

void Material::DisableKeyword(std::string_view keyword) {
  if (auto it = keywords_.find(keyword); it != keywords_.end()) keywords_.erase(it);
  props_.Remove(keyword);
}

void Material::SetShader(std::string shader) { shader_ = std::move(shader); }

void Material::SetTextureScale(std::string_view name, const glm::vec2& s) {
  // Scale and offset share one vector, so the stored one is read first to keep the other half.
  // From the neutral (1, 1, 0, 0), scale (2, 3) stores (2, 3, 0, 0); offset (0.5, 0) then stores
  // (2, 3, 0.5, 0).
  glm::vec4 st = props_.GetVector(std::string(name) + "_ST", glm::vec4(1, 1, 0, 0));
  props_.SetVector(std::string(name) + "_ST", glm::vec4(s, st.z, st.w));
}

void Material::SetTextureOffset(std::string_view name, const glm::vec2& o) {
  glm::vec4 st = props_.GetVector(std::string(name) + "_ST", glm::vec4(1, 1, 0, 0));
  props_.SetVector(std::string(name) + "_ST", glm::vec4(st.x, st.y, o));
}

glm::vec2 Material::GetTextureScale(std::string_view name) const {
  glm::vec4 st = props_.GetVector(std::string(name) + "_ST", glm::vec4(1, 1, 0, 0));
  return {st.x, st.y};
}

glm::vec2 Material::GetTextureOffset(std::string_view name) const {
  glm::vec4 st = props_.GetVector(std::string(name) + "_ST", glm::vec4(1, 1, 0, 0));
  return {st.z, st.w};
}

// ---- MaterialLibrary -------------------------------------------------------------------------

namespace {

struct LibraryState {
  std::map<std::string, std::shared_ptr<Material>, std::less<>> materials;
  std::string folder;
};

LibraryState& Library() {
  static LibraryState s;
  return s;
}

// Worked out afresh whenever Get needs a file and no folder is set, so it follows a change of the
// current Content. An empty environment variable counts as unset.
std::string DefaultFolder() {
  if (Content* c = Content::Current()) return c->root() + "/assets/materials";
  const char* content = std::getenv("VOSTAMAR_CONTENT");
  std::string root = content && *content ? content : "content";
  return root + "/assets/materials";
}

// Content names a material by a relative name; anything that could leave the folder is refused.
bool SafeName(const std::string& name) {
  // Slashes inside a name are allowed, so "props/rock" can reach a subfolder, while ".." is
  // refused anywhere, even in "a..b".
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) return false;
  if (name.find("..") != std::string::npos) return false;
  for (char c : name)
    if (static_cast<unsigned char>(c) < 0x20) return false;
  return true;
}

// Takes three or four numbers, the fourth defaulting to 1: [1, 0.5, 0] becomes (1, 0.5, 0, 1). On
// failure the output is left untouched, so the caller can try another type.
bool ReadVec4(const nlohmann::json& j, glm::vec4& out) {
  if (!j.is_array() || j.size() < 3 || j.size() > 4) return false;
  for (auto& e : j)
    if (!e.is_number()) return false;
  out = glm::vec4(j[0].get<float>(), j[1].get<float>(), j[2].get<float>(),
                  j.size() == 4 ? j[3].get<float>() : 1.0f);
  return true;
}

}  // namespace

std::shared_ptr<Material> MaterialLibrary::Find(const std::string& name) {
  auto& lib = Library();
  auto it = lib.materials.find(name);
  return it == lib.materials.end() ? nullptr : it->second;
}

void MaterialLibrary::Register(const std::string& name, std::shared_ptr<Material> material) {
  // Registering null removes the name; those who already hold the material keep it alive.
  if (!material) {
    Library().materials.erase(name);
    return;
  }
  // Done before the move below empties the pointer. A material registered under a second name
  // keeps its first one.
  if (material->name().empty()) material->SetName(name);
  Library().materials[name] = std::move(material);
}

void MaterialLibrary::SetFolder(std::string folder) { Library().folder = std::move(folder); }

void MaterialLibrary::Clear() {
  Library().materials.clear();
  Library().folder.clear();
}

std::shared_ptr<Material> MaterialLibrary::LoadFromFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    Log::Error("Cannot open material file " + path);
    return nullptr;
  }
  std::stringstream text;
  text << in.rdbuf();
  nlohmann::json j;
  std::string parseError;
  if (!ParseJsonText(text.str(), j, parseError) || !j.is_object()) {
    Log::Error("Material file " + path + " is not a JSON object" +
               (parseError.empty() ? std::string() : " (" + parseError + ")"));
    return nullptr;
  }
  auto m = std::make_shared<Material>(j.value("shader", std::string("Lit")));
  if (j.contains("renderQueue") && j["renderQueue"].is_number_integer())
    m->renderQueue = j["renderQueue"].get<int>();
  if (j.contains("doubleSided") && j["doubleSided"].is_boolean())
    m->doubleSided = j["doubleSided"].get<bool>();
  if (j.contains("blendMode")) {
    const auto& b = j["blendMode"];
    // A value that is not a string merely compares unequal, so it ends in the warning and the
    // default Alpha stays.
    if (b == "Additive")
      m->blendMode = Material::BlendMode::Additive;
    else if (b != "Alpha")
      Log::Warning("Material file " + path +
                   ": blendMode must be \"Alpha\" or \"Additive\"; alpha used");
  }
  if (j.contains("properties")) {
    const auto& p = j["properties"];
    // Bad properties are logged and skipped one by one; the material is still returned with
    // whatever could be read.
    if (!p.is_object()) {
      Log::Error("Material file " + path + ": \"properties\" is not an object");
    } else {
      for (auto it = p.begin(); it != p.end(); ++it) {
        glm::vec4 v;
        if (it->is_number()) {
          m->SetFloat(it.key(), it->get<float>());
        } else if (ReadVec4(*it, v)) {
          m->SetVector(it.key(), v);
        } else if (it->is_string()) {
          auto tex = Texture::LoadFromFile(it->get<std::string>());
          // A texture that fails to load leaves the property unset rather than storing null, so
          // HasProperty stays false.
          if (tex) m->SetTexture(it.key(), tex);
        } else {
          Log::Error("Material file " + path + ": property " + it.key() +
                     " is neither a number, a 3/4-vector nor a texture path");
        }
      }
    }
  }
  return m;
}

std::shared_ptr<Material> MaterialLibrary::Get(const std::string& name) {
  if (auto m = Find(name)) return m;
  auto& lib = Library();
  if (SafeName(name)) {
    std::string folder = lib.folder.empty() ? DefaultFolder() : lib.folder;
    std::string path = folder + "/" + name + ".json";
    std::ifstream probe(path);
    // Opening the file first separates a missing material, logged here, from a broken one, which
    // LoadFromFile logs itself. Both go on to the default.
    if (probe) {
      probe.close();
      if (auto m = LoadFromFile(path)) {
        // Later calls find it in the map, so every user shares one material and the file is read
        // once. A failed name is not remembered: each Get tries the file and logs again.
        Register(name, m);
        return m;
      }
    } else {
      Log::Error("Unknown material '" + name + "' (no " + path + "); using Default");
    }
  } else {
    Log::Error("Refused material name '" + name + "'; using Default");
  }
  // Find rather than Get, which would call itself without end when no Default can be loaded. A
  // Default registered earlier is used before the built-in white Lit one, and editing it changes
  // every material that fell back to it.
  auto def = Find("Default");
  if (!def) {
    def = Material::Create("Lit");
    Register("Default", def);
  }
  return def;
}

}  // namespace eng
