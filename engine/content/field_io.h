#pragma once
// Inside the content layer only: authored fields to and from JSON.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/fields.h"
#include "engine/content/type_registry.h"

namespace eng {

class Content;
using Json = nlohmann::ordered_json;

/// Reads fields, logging each problem with the file, the object and the field path.
class FieldReader {
 public:
  FieldReader(const TypeRegistry& types, Content* content, std::string file)
      : types_(types), content_(content), file_(std::move(file)) {}

  /// Objects of the file by local id, for references; unset when the file has none (assets).
  std::function<GameObject*(int64_t id)> objectById;
  /// "object 'Castle' (id 1), component CastleCenter": put before the field in messages. Made
  /// only when an error is logged.
  std::function<std::string()> where;

  /// Every key of `json` into the matching field of `record`; unknown keys are errors.
  void ReadRecord(void* record, const RecordDesc& desc, const Json& json, const std::string& path);
  /// False (logged) when the value does not fit; the target keeps what it had.
  bool ReadValue(void* value, const TypeDesc& type, const Json& json, const std::string& path);
  /// A {"ref": id, "component": "Type", "index": n} reference; null (logged) when it dangles.
  Object* ResolveRef(const Json& json, bool (*accepts)(Object*), const std::type_info* target,
                     const std::string& path);

  void Error(const std::string& path, const std::string& message);
  int errors() const { return errors_; }
  const std::string& file() const { return file_; }

 private:
  const TypeRegistry& types_;
  Content* content_;
  std::string file_;
  int errors_ = 0;
};

/// Writes fields; references become {"ref": id, ...} through `refOf` (null when unset).
class FieldWriter {
 public:
  explicit FieldWriter(const TypeRegistry& types) : types_(types) {}
  std::function<Json(const Object&)> refOf;

  Json WriteRecord(const void* record, const RecordDesc& desc) const;
  Json WriteValue(const void* value, const TypeDesc& type) const;

 private:
  const TypeRegistry& types_;
};

/// Creates the objects of a scene or template document ({"objects": [...]}) in `scene` (inside
/// the caller's activation batch), roots under `parent`; returns the roots in file order.
std::vector<GameObject*> BuildObjects(Content& content, Scene& scene, const Json& document,
                                      const std::string& file, Transform* parent, int depth = 0);
/// Parses JSON text; on failure logs "<label>: malformed JSON: <reason>" and returns false.
bool ParseJson(std::string_view text, const std::string& label, Json& out, Content* content);

/// Visits every reference inside a value (refs and authored listeners), replacing each target
/// by `remap(target)` when that is not null.
void RemapRefs(void* value, const TypeDesc& type, const std::function<Object*(Object*)>& remap);
void RemapRecordRefs(void* record, const RecordDesc& desc,
                     const std::function<Object*(Object*)>& remap);
/// Whether a type can hold references at all (cached per type), so copies skip the walk.
bool MayHoldRefs(const TypeDesc& type);

}  // namespace eng
