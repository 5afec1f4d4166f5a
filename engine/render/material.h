#pragma once
// Materials: a shader name plus named properties ("_Color", "_Brightness", "_MainTex", ...).
// Renderers share a material by shared_ptr, so editing it changes every user at once; a
// renderer's MaterialPropertyBlock overrides single properties without copying the material.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/texture.h"

namespace eng {

/// Named property values, kept in name order (so two equal sets compare equal).
class MaterialProperties {
 public:
  using Value = std::variant<float, glm::vec4, std::shared_ptr<Texture>>;

  void SetFloat(std::string_view name, float v) { Set(name, v); }
  /// Colours and vectors share one storage type; a colour is a vec4 in linear RGBA.
  void SetColor(std::string_view name, const glm::vec4& c) { Set(name, c); }
  void SetVector(std::string_view name, const glm::vec4& v) { Set(name, v); }
  void SetTexture(std::string_view name, std::shared_ptr<Texture> t) { Set(name, std::move(t)); }

  bool HasProperty(std::string_view name) const { return values_.find(name) != values_.end(); }
  /// The stored float, or `fallback` when absent or of another type.
  float GetFloat(std::string_view name, float fallback = 0) const;
  glm::vec4 GetColor(std::string_view name, const glm::vec4& fallback = glm::vec4(1)) const;
  glm::vec4 GetVector(std::string_view name, const glm::vec4& fallback = glm::vec4(0)) const;
  std::shared_ptr<Texture> GetTexture(std::string_view name) const;
  const Value* Find(std::string_view name) const;
  void Remove(std::string_view name);
  void Clear();
  bool empty() const { return values_.empty(); }
  const std::map<std::string, Value, std::less<>>& values() const { return values_; }
  uint32_t version() const { return version_; }

 private:
  void Set(std::string_view name, Value v);
  std::map<std::string, Value, std::less<>> values_;
  uint32_t version_ = 1;
};

class Material : public Object {
 public:
  /// Draw order groups: opaque first (front to back by batch), then transparent (back to front).
  static constexpr int kQueueOpaque = 2000;
  static constexpr int kQueueTransparent = 3000;

  explicit Material(std::string shader = "Lit");
  static std::shared_ptr<Material> Create(std::string shader = "Lit",
                                          const glm::vec4& color = glm::vec4(1));
  /// A new material with the same shader, properties and queue (for variants such as a flash).
  std::shared_ptr<Material> Clone() const;

  const std::string& shader() const { return shader_; }
  void SetShader(std::string shader);

  /// Queue below kQueueTransparent draws opaque; at or above it blends by alpha.
  int renderQueue = kQueueOpaque;
  /// Draws back faces too (leaves, flat cards).
  bool doubleSided = false;
  /// How particles and trails drawn with it mix into the picture: by alpha, or added (glows).
  enum class BlendMode { Alpha, Additive };
  BlendMode blendMode = BlendMode::Alpha;

  // Properties, by name. Missing ones take the shader's defaults.
  void SetFloat(std::string_view name, float v) { props_.SetFloat(name, v); }
  void SetColor(std::string_view name, const glm::vec4& c) { props_.SetColor(name, c); }
  void SetVector(std::string_view name, const glm::vec4& v) { props_.SetVector(name, v); }
  void SetTexture(std::string_view name, std::shared_ptr<Texture> t) {
    props_.SetTexture(name, std::move(t));
  }
  float GetFloat(std::string_view name, float fallback = 0) const {
    return props_.GetFloat(name, fallback);
  }
  glm::vec4 GetColor(std::string_view name, const glm::vec4& fallback = glm::vec4(1)) const {
    return props_.GetColor(name, fallback);
  }
  glm::vec4 GetVector(std::string_view name, const glm::vec4& fallback = glm::vec4(0)) const {
    return props_.GetVector(name, fallback);
  }
  std::shared_ptr<Texture> GetTexture(std::string_view name) const {
    return props_.GetTexture(name);
  }
  bool HasProperty(std::string_view name) const { return props_.HasProperty(name); }
  /// Integer properties are kept as floats (a shader reads them as float or int uniforms alike).
  void SetInt(std::string_view name, int v) { props_.SetFloat(name, static_cast<float>(v)); }
  int GetInt(std::string_view name, int fallback = 0) const {
    return static_cast<int>(props_.GetFloat(name, static_cast<float>(fallback)));
  }
  /// Shader keywords: named switches a shader may read as the float uniform of the same name
  /// (1 while enabled); enabling one twice keeps one.
  void EnableKeyword(std::string_view keyword);
  void DisableKeyword(std::string_view keyword);
  bool IsKeywordEnabled(std::string_view keyword) const {
    return keywords_.find(keyword) != keywords_.end();
  }
  const std::set<std::string, std::less<>>& keywords() const { return keywords_; }
  /// Tiling (xy) and offset (zw) of a texture property, stored as "<name>_ST".
  void SetTextureScale(std::string_view name, const glm::vec2& s);
  void SetTextureOffset(std::string_view name, const glm::vec2& o);
  glm::vec2 GetTextureScale(std::string_view name) const;
  glm::vec2 GetTextureOffset(std::string_view name) const;

  /// "_Color" shorthand.
  glm::vec4 color() const { return GetColor("_Color"); }
  void SetColor(const glm::vec4& c) { SetColor("_Color", c); }

  const MaterialProperties& properties() const { return props_; }
  MaterialProperties& properties() { return props_; }

 private:
  std::string shader_;
  MaterialProperties props_;
  std::set<std::string, std::less<>> keywords_;
};

/// Per-renderer overrides; an empty block changes nothing.
using MaterialPropertyBlock = MaterialProperties;

/// Named materials shared by content (scene files name materials; code may add its own).
class MaterialLibrary {
 public:
  /// The named material: registered ones first, then "<content>/assets/materials/<name>.json",
  /// then the built-in "Default" (logged) so a typo shows as white, never as a crash.
  static std::shared_ptr<Material> Get(const std::string& name);
  /// Null when unknown (no file lookup, no log).
  static std::shared_ptr<Material> Find(const std::string& name);
  static void Register(const std::string& name, std::shared_ptr<Material> material);
  /// Reads a material file ({"shader": "Lit", "renderQueue": 2000, "properties": {"_Color":
  /// [r, g, b, a], "_Brightness": 1}}). Null (logged) on a missing or broken file.
  static std::shared_ptr<Material> LoadFromFile(const std::string& path);
  /// Folder of material files; defaults to assets/materials in the running content folder, else
  /// $VOSTAMAR_CONTENT/assets/materials, else content/assets/materials.
  static void SetFolder(std::string folder);
  static void Clear();
};

}  // namespace eng
