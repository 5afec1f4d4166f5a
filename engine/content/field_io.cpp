/*
 * Moves authored field values between C++ memory and JSON, and retargets the object references
 * held in such values, all driven by runtime type descriptions instead of code per type. Reading
 * goes from ReadRecord, which matches JSON keys to fields, into ReadValue, which switches on the
 * kind and recurses for lists, arrays and records; writing mirrors that walk. Problems are logged
 * and counted, and reading then carries on, so one pass reports many mistakes. References resolve
 * through objectById, so the objects they name must be obtainable from it before fields are read;
 * refOf must be set before references are written.
 */
#include "engine/content/field_io.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <unordered_map>

#include "engine/content/content.h"
#include "engine/core/log.h"
#include "engine/core/math.h"

namespace eng {
namespace {

// Completes the "expected ..., got ..." messages of ReadValue and ResolveRef. These phrases tell
// the author of a file what syntax a field takes, so they have to change together with what
// ReadValue accepts.
const char* KindName(FieldKind k) {
  switch (k) {
    case FieldKind::Bool:
      return "a boolean";
    case FieldKind::Int:
      return "an integer";
    case FieldKind::Int64:
      return "an integer";
    case FieldKind::Float:
      return "a number";
    case FieldKind::Double:
      return "a number";
    case FieldKind::String:
      return "a string";
    case FieldKind::Enum:
      return "an enum name or number";
    case FieldKind::Vec2:
      return "an array of 2 numbers";
    case FieldKind::Vec3:
      return "an array of 3 numbers";
    case FieldKind::Vec4:
      return "an array of 4 numbers";
    case FieldKind::IVec2:
      return "an array of 2 integers";
    case FieldKind::IVec3:
      return "an array of 3 integers";
    case FieldKind::Quat:
      return "an array of 3 Euler angles in degrees";
    case FieldKind::Color:
      return "a colour ([r, g, b, a] or \"#RRGGBBAA\")";
    case FieldKind::Curve:
      return "a curve ({\"keys\": [[time, value, in, out], ...]})";
    case FieldKind::LayerMask:
      return "a layer mask (layer names or a number)";
    case FieldKind::List:
      return "an array";
    case FieldKind::Array:
      return "an array";
    case FieldKind::Record:
      return "an object";
    case FieldKind::ObjectRef:
      return "a reference ({\"ref\": id}) or null";
    case FieldKind::AssetRef:
      return "an asset path or null";
    case FieldKind::TemplateRef:
      return "a template path or null";
    case FieldKind::Event:
      return "an array of listeners";
    case FieldKind::Integer:
      return "an integer in the field's range";
  }
  // Reached only when k is none of the enumerators. Leaving out a default label lets compilers
  // that check switches point at a newly added kind.
  return "a value";
}

std::string Describe(const Json& j) {
  // Invalid UTF-8 is replaced, since the default handler would throw while an error message is
  // being built.
  std::string s = j.dump(-1, ' ', false, Json::error_handler_t::replace);
  // Cuts to 57 bytes plus three dots, so the result never exceeds 60.
  if (s.size() > 60) s = s.substr(0, 57) + "...";
  return s;
}

// A JSON number as float; false when it is no number or beyond float's range.
bool AsFloat(const Json& j, float& out) {
  if (!j.is_number()) return false;
  double d = j.get<double>();
  // Written as a negated <= so that NaN, which fails every comparison, is refused along with
  // values such as 1e39. The check comes before the cast because converting a double beyond
  // float's range is undefined.
  if (!(std::fabs(d) <= std::numeric_limits<float>::max())) return false;
  out = static_cast<float>(d);
  return true;
}

// A JSON integer as int; false when it is no integer or beyond int's range.
bool AsInt(const Json& j, int& out) {
  if (!j.is_number_integer()) return false;
  // Large unsigned numbers must be caught before the signed read: 18446744073709551615 would come
  // out of get<int64_t>() as -1 and pass the range test below.
  if (j.is_number_unsigned() && j.get<uint64_t>() > uint64_t(std::numeric_limits<int>::max()))
    return false;
  int64_t x = j.get<int64_t>();
  if (x < std::numeric_limits<int>::min() || x > std::numeric_limits<int>::max()) return false;
  out = static_cast<int>(x);
  return true;
}

// Needs exactly n numbers, with n at most 4, the size of tmp. Values are collected in tmp first,
// so a bad element leaves out untouched; the Color and Curve cases rely on that for their preset
// defaults.
bool ReadFloats(const Json& j, float* out, size_t n) {
  if (!j.is_array() || j.size() != n) return false;
  float tmp[4];
  for (size_t i = 0; i < n && i < 4; ++i)
    if (!AsFloat(j[i], tmp[i])) return false;
  for (size_t i = 0; i < n && i < 4; ++i) out[i] = tmp[i];
  return true;
}

// Works like ReadFloats, but through AsInt, so a number written with a fraction part is refused:
// [1, 2.0] fails although 2.0 is whole.
bool ReadInts(const Json& j, int* out, size_t n) {
  if (!j.is_array() || j.size() != n) return false;
  int tmp[4];
  for (size_t i = 0; i < n && i < 4; ++i)
    if (!AsInt(j[i], tmp[i])) return false;
  for (size_t i = 0; i < n && i < 4; ++i) out[i] = tmp[i];
  return true;
}

// A float that JSON can hold: non-finite values are written as null, which reads back as an error
// rather than as a silent zero.
Json Num(float v) {
  if (!std::isfinite(v)) return nullptr;
  if (v == 0) return 0.0;  // no "-0.0" in files
  // The shortest decimal that reads back as the same float: files show 0.5019608, not
  // 0.501960813999176.
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  if (ec != std::errc()) return static_cast<double>(v);
  // Starts as v because from_chars leaves its output unchanged when it fails.
  double d = v;
  std::from_chars(buf, end, d);  // not strtod: that one follows the locale's decimal point
  return d;
}
// Doubles are stored as they are, having no float rounding digits to trim. Both branches are
// spelled as Json because the conditional operator needs a common type.
Json Num(double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }

}  // namespace

// Counts before logging; ReadValue compares this count before and after a nested record to learn
// whether it was read without errors. The text is built as file, then where(), then field path,
// leaving out the parts that are empty.
void FieldReader::Error(const std::string& path, const std::string& message) {
  ++errors_;
  if (content_) content_->NoteError();
  std::string text = file_;
  if (where)
    if (std::string w = where(); !w.empty()) text += ": " + w;
  if (!path.empty()) text += ": field '" + path + "'";
  Log::Error(text + ": " + message);
}

// Driven by the keys present in the JSON, not by the declared fields: a field that the file does
// not mention keeps its current value, which is how defaults survive loading. The path grows with
// each level, for example "spawn" and then "spawn.rate".
void FieldReader::ReadRecord(void* record, const RecordDesc& desc, const Json& json,
                             const std::string& path) {
  if (!json.is_object()) {
    Error(path, "expected an object of fields, got " + Describe(json));
    return;
  }
  for (auto it = json.begin(); it != json.end(); ++it) {
    const FieldInfo* f = desc.FindField(it.key());
    std::string sub = path.empty() ? it.key() : path + "." + it.key();
    if (!f) {
      Error(sub, "unknown field");
      continue;
    }
    // The result can be ignored because a failure that matters here has been logged further down,
    // and the remaining keys should still be read.
    ReadValue(f->access(record), *f->type, it.value(), sub);
  }
}

// Narrows in steps: the object by id, then an optional descendant by "path", then an optional
// component by type and index, and last the accepts test of the field. A null result can mean a
// JSON null, which is not an error, or a logged failure, so callers that must tell them apart test
// for null first.
Object* FieldReader::ResolveRef(const Json& json, bool (*accepts)(Object*),
                                const std::type_info* /*target*/, const std::string& path) {
  if (json.is_null()) return nullptr;
  // contains() has to come before the lookup, since operator[] on a const object requires the key
  // to exist.
  if (!json.is_object() || !json.contains("ref") || !json["ref"].is_number_integer()) {
    Error(path,
          std::string("expected ") + KindName(FieldKind::ObjectRef) + ", got " + Describe(json));
    return nullptr;
  }
  int64_t id = json["ref"].get<int64_t>();
  // An unset objectById and an unknown id both end in null here; the message below tells them
  // apart.
  GameObject* go = objectById ? objectById(id) : nullptr;
  if (!go) {
    Error(path, objectById ? "dangling reference: no object with id " + std::to_string(id)
                           : "references are not allowed here (no objects in this file)");
    return nullptr;
  }
  if (json.contains("path")) {  // a descendant, e.g. inside a template instance
    Transform* t =
        json["path"].is_string() ? go->transform().Find(json["path"].get<std::string>()) : nullptr;
    if (!t) {
      Error(path, "dangling reference: object " + std::to_string(id) + " ('" + go->name() +
                      "') has no child " + json["path"].dump());
      return nullptr;
    }
    // The search continues from the descendant. Later messages therefore pair the id given in the
    // file with the descendant's name.
    go = &t->gameObject();
  }
  if (json.contains("component")) {
    if (!json["component"].is_string()) {
      Error(path, "\"component\" must be a type name");
      return nullptr;
    }
    std::string type = json["component"].get<std::string>();
    // A missing or non-integer index counts as 0, the first component of that type.
    int64_t index = json.contains("index") && json["index"].is_number_integer()
                        ? json["index"].get<int64_t>()
                        : 0;
    Object* found = nullptr;
    // These two names are answered directly, without the registry or the component list. An object
    // has one of each here, so a nonzero index dangles.
    if (type == "Transform") {
      found = index == 0 ? &go->transform() : nullptr;
    } else if (type == "GameObject") {
      found = index == 0 ? go : nullptr;
    } else {
      const TypeInfo* info = types_.Find(type);
      if (!info) {
        Error(path, "unknown component type '" + type + "'");
        return nullptr;
      }
      for (Component* c : go->components()) {
        // Compares exact types, so a subclass does not match its base's name. The && order
        // matters: index drops only on a type match. With components A, B, A and index 1, the
        // first A lowers it to 0, B is skipped, and the second A is taken.
        if (std::type_index(typeid(*c)) == info->type && index-- == 0) {
          found = c;
          break;
        }
      }
    }
    if (!found) {
      Error(path, "dangling reference: object " + std::to_string(id) + " ('" + go->name() +
                      "') has no component " + type);
      return nullptr;
    }
    // The named component exists, but its type may still not suit the field, and storing it
    // through setRef would silently give null.
    if (!accepts(found)) {
      Error(path, "wrong kind of reference: " + type + " does not fit this field");
      return nullptr;
    }
    return found;
  }
  // With no "component" given, the object itself is tried first and then its components in order,
  // the first fit winning. An event target accepts any object, so there the GameObject itself is
  // chosen.
  if (accepts(go)) return go;
  for (Component* c : go->components())
    if (accepts(c)) return c;
  Error(path, "dangling reference: object " + std::to_string(id) + " ('" + go->name() +
                  "') has no component that fits this field");
  return nullptr;
}

// Each case checks the JSON before it stores, and uses t only for the function pointers its kind
// sets. v must point at a live value of the exact C++ type that t describes, because the casts are
// unchecked. Containers and events may be partly filled when the result is false.
bool FieldReader::ReadValue(void* v, const TypeDesc& t, const Json& j, const std::string& path) {
  auto wrong = [&] {
    Error(path, std::string("expected ") + KindName(t.kind) + ", got " + Describe(j));
    return false;
  };
  switch (t.kind) {
    case FieldKind::Bool:
      if (!j.is_boolean()) return wrong();
      *static_cast<bool*>(v) = j.get<bool>();
      return true;
    case FieldKind::Int: {
      if (!j.is_number_integer()) return wrong();
      int64_t x = j.get<int64_t>();
      // Same guard as in AsInt: the signed x may have wrapped for a huge unsigned number, so the
      // unsigned value is tested before x is trusted.
      if (j.is_number_unsigned() && j.get<uint64_t>() > uint64_t(std::numeric_limits<int>::max()))
        return wrong();
      if (x < std::numeric_limits<int>::min() || x > std::numeric_limits<int>::max())
        return wrong();
      *static_cast<int*>(v) = static_cast<int>(x);
      return true;
    }
    case FieldKind::Int64:
      if (!j.is_number_integer()) return wrong();
      if (j.is_number_unsigned() &&
          j.get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max()))
        return wrong();
      *static_cast<int64_t*>(v) = j.get<int64_t>();
      return true;
    case FieldKind::Integer: {
      if (!j.is_number_integer()) return wrong();
      // intMax is never negative, so the cast keeps its value. For a uint8_t field the range is 0
      // to 255, so 256 stops here and -1 stops at the signed test below.
      if (j.is_number_unsigned() && j.get<uint64_t>() > static_cast<uint64_t>(t.intMax))
        return wrong();
      int64_t x = j.get<int64_t>();
      if (x < t.intMin || x > t.intMax) return wrong();
      // Integer fields share the setEnum and getEnum pointers with enums; setEnum casts without
      // checking, so the range tests must come first.
      t.setEnum(v, x);
      return true;
    }
    case FieldKind::Float:
      if (!AsFloat(j, *static_cast<float*>(v))) return wrong();
      return true;
    case FieldKind::Double:
      if (!j.is_number()) return wrong();
      *static_cast<double*>(v) = j.get<double>();
      return true;
    case FieldKind::String:
      if (!j.is_string()) return wrong();
      *static_cast<std::string*>(v) = j.get<std::string>();
      return true;
    case FieldKind::Enum: {
      const EnumInfo* info = types_.FindEnum(t.type);
      // Numbers are accepted without asking for a registered name, because WriteValue falls back
      // to the number when it finds no name for a value.
      if (j.is_number_integer()) {
        t.setEnum(v, j.get<int64_t>());
        return true;
      }
      if (!j.is_string()) return wrong();
      int64_t value = 0;
      if (!info || !info->ValueOf(j.get<std::string>(), value)) {
        Error(path, "unknown enum value '" + j.get<std::string>() + "'" +
                        (info ? "" : " (the enum's names are not registered)"));
        return false;
      }
      t.setEnum(v, value);
      return true;
    }
    case FieldKind::Vec2: {
      float f[2];
      if (!ReadFloats(j, f, 2)) return wrong();
      *static_cast<glm::vec2*>(v) = {f[0], f[1]};
      return true;
    }
    case FieldKind::Vec3: {
      float f[3];
      if (!ReadFloats(j, f, 3)) return wrong();
      *static_cast<glm::vec3*>(v) = {f[0], f[1], f[2]};
      return true;
    }
    case FieldKind::Vec4: {
      float f[4];
      if (!ReadFloats(j, f, 4)) return wrong();
      *static_cast<glm::vec4*>(v) = {f[0], f[1], f[2], f[3]};
      return true;
    }
    case FieldKind::IVec2: {
      int i[2];
      if (!ReadInts(j, i, 2)) return wrong();
      *static_cast<glm::ivec2*>(v) = {i[0], i[1]};
      return true;
    }
    case FieldKind::IVec3: {
      int i[3];
      if (!ReadInts(j, i, 3)) return wrong();
      *static_cast<glm::ivec3*>(v) = {i[0], i[1], i[2]};
      return true;
    }
    case FieldKind::Quat: {
      float f[3];
      if (!ReadFloats(j, f, 3)) return wrong();
      *static_cast<glm::quat*>(v) = QuatFromEuler({f[0], f[1], f[2]});
      return true;
    }
    case FieldKind::Color: {
      auto* c = static_cast<Color*>(v);
      if (j.is_string()) {
        if (!Color::TryParseHex(j.get<std::string>(), *c)) return wrong();
        return true;
      }
      // Three numbers mean an opaque colour: [1, 0, 0] gets alpha 1. If one of the three is not a
      // number, the four-number read below fails on the length and reports it.
      float f[4] = {0, 0, 0, 1};
      if (j.is_array() && j.size() == 3 && ReadFloats(j, f, 3)) {
        *c = Color(f[0], f[1], f[2], 1);
        return true;
      }
      if (!ReadFloats(j, f, 4)) return wrong();
      *c = Color(f[0], f[1], f[2], f[3]);
      return true;
    }
    case FieldKind::Curve: {
      auto* curve = static_cast<AnimationCurve*>(v);
      if (!j.is_object()) return wrong();
      // A missing "wrap" means Clamp, matching WriteValue, which leaves the key out for Clamp. The
      // mode is parsed before the curve is touched, so an unknown name changes nothing.
      CurveWrapMode wrap = CurveWrapMode::Clamp;
      if (j.contains("wrap")) {
        const Json& w = j["wrap"];
        const std::string name = w.is_string() ? w.get<std::string>() : std::string();
        if (name == "Clamp") wrap = CurveWrapMode::Clamp;
        else if (name == "Loop") wrap = CurveWrapMode::Loop;
        else if (name == "PingPong") wrap = CurveWrapMode::PingPong;
        else {
          Error(path, "unknown curve wrap mode (Clamp, Loop, PingPong)");
          return false;
        }
      }
      // A preset takes precedence over "keys" when both are present.
      if (j.contains("preset")) {
        // Points default to (0, 0) and (1, 1). The constant preset uses both first numbers but
        // only the start's second: start [0, 5] and end [2, 9] call Constant(0, 2, 5), and the 9
        // is ignored.
        float a[2] = {0, 0}, b[2] = {1, 1};
        if ((j.contains("start") && !ReadFloats(j["start"], a, 2)) ||
            (j.contains("end") && !ReadFloats(j["end"], b, 2)) || !j["preset"].is_string())
          return wrong();
        std::string preset = j["preset"].get<std::string>();
        if (preset == "linear")
          *curve = AnimationCurve::Linear(a[0], a[1], b[0], b[1]);
        else if (preset == "easeInOut")
          *curve = AnimationCurve::EaseInOut(a[0], a[1], b[0], b[1]);
        else if (preset == "constant")
          *curve = AnimationCurve::Constant(a[0], b[0], a[1]);
        else {
          Error(path, "unknown curve preset '" + preset + "' (linear, easeInOut, constant)");
          return false;
        }
        // Must follow the assignment above, which replaces the whole curve and its wrap mode with
        // it.
        curve->SetWrapMode(wrap);
        return true;
      }
      if (!j.contains("keys") || !j["keys"].is_array()) return wrong();
      std::vector<Keyframe> keys;
      for (const Json& k : j["keys"]) {
        float f[4] = {0, 0, 0, 0};
        // The empty branch is deliberate: the condition itself fills f, leaving both tangents 0
        // for a [time, value] key. Other lengths must be exactly 4.
        if (k.is_array() && k.size() == 2 && ReadFloats(k, f, 2)) {
        } else if (!ReadFloats(k, f, 4)) {
          return wrong();
        }
        keys.push_back(Keyframe{f[0], f[1], f[2], f[3]});
      }
      // Keys are gathered in a local vector and handed over only once they have all been read, so
      // a bad key leaves the old curve in place.
      curve->SetKeys(std::move(keys));
      curve->SetWrapMode(wrap);
      return true;
    }
    case FieldKind::LayerMask: {
      auto* mask = static_cast<LayerMask*>(v);
      // Covers the raw 32-bit masks that WriteValue emits when a set bit belongs to an unnamed
      // layer.
      if (j.is_number_unsigned() && j.get<uint64_t>() <= 0xffffffffull) {
        mask->value = static_cast<uint32_t>(j.get<uint64_t>());
        return true;
      }
      if (j.is_number_integer() && j.get<int64_t>() == -1) {  // "everything"
        mask->value = 0xffffffffu;
        return true;
      }
      if (!j.is_array()) return wrong();
      uint32_t bits = 0;
      bool ok = true;
      for (const Json& n : j) {
        int layer = n.is_string() ? Layers::NameToLayer(n.get<std::string>()) : -1;
        // A bad entry is logged and skipped, and the valid names still count. Layers 0 and 3 give
        // 1 | 8 = 9; an empty array gives 0.
        if (layer < 0) {
          Error(path, "unknown layer " + Describe(n));
          ok = false;
          continue;
        }
        bits |= 1u << layer;
      }
      mask->value = bits;
      return ok;
    }
    case FieldKind::List: {
      if (!j.is_array()) return wrong();
      // Resizing keeps the existing leading elements, so a record already in the list retains the
      // fields its JSON object omits. It must precede at(), whose pointers a later resize could
      // invalidate.
      t.resize(v, j.size());
      bool ok = true;
      // ReadValue stands before "&& ok" so that it runs for each element even after a failure,
      // reporting the later mistakes too.
      for (size_t i = 0; i < j.size(); ++i)
        ok = ReadValue(t.at(v, i), *t.element, j[i], path + "[" + std::to_string(i) + "]") && ok;
      return ok;
    }
    case FieldKind::Array: {
      if (!j.is_array()) return wrong();
      // A wrong length is an error, yet the overlapping elements are still read: two values for a
      // three-element array fill the first two, keep the third and return false.
      if (j.size() != t.fixedLength)
        Error(path, "expected " + std::to_string(t.fixedLength) + " elements, got " +
                        std::to_string(j.size()));
      bool ok = j.size() == t.fixedLength;
      for (size_t i = 0; i < j.size() && i < t.fixedLength; ++i)
        ok = ReadValue(t.at(v, i), *t.element, j[i], path + "[" + std::to_string(i) + "]") && ok;
      return ok;
    }
    case FieldKind::Record: {
      const RecordDesc& rec = t.record();
      // A non-object value goes to the shorthand field under the same path, and the other fields
      // stay as they are. For a record with shorthand "constant", 4 is read as if it were
      // {"constant": 4}.
      if (!j.is_object() && rec.shorthand >= 0) {
        const FieldInfo& f = rec.fields[static_cast<size_t>(rec.shorthand)];
        return ReadValue(f.access(v), *f.type, j, path);
      }
      // ReadRecord returns nothing, so a rise in the error count is what shows that something
      // inside failed.
      int before = errors_;
      ReadRecord(v, rec, j, path);
      return errors_ == before;
    }
    case FieldKind::ObjectRef: {
      // Handled before ResolveRef, whose null result is then certain to mean a failure.
      if (j.is_null()) {
        t.setRef(v, nullptr);
        return true;
      }
      Object* o = ResolveRef(j, t.accepts, t.refTarget, path);
      t.setRef(v, o);
      return o != nullptr;
    }
    case FieldKind::AssetRef: {
      if (j.is_null()) {
        t.setAsset(v, nullptr);
        return true;
      }
      if (!j.is_string()) return wrong();
      if (!content_) {
        Error(path, "assets cannot be loaded here");
        return false;
      }
      std::string p = j.get<std::string>();
      auto asset = content_->LoadAsset(p);
      // Needed before setAsset, which accepts a null pointer as a valid value and would clear the
      // field.
      if (!asset) {
        Error(path, "cannot load asset '" + p + "'");
        return false;
      }
      // setAsset checks the loaded asset's real type and leaves the field alone when it does not
      // derive from the declared one. The registry may not know that type, hence the fallback in
      // the message.
      if (!t.setAsset(v, asset)) {
        const TypeInfo* info = types_.FindFor(*asset);
        Error(path, "asset '" + p + "' is a " + (info ? info->name : "different type") +
                        ", which does not fit this field");
        return false;
      }
      return true;
    }
    case FieldKind::TemplateRef: {
      auto* tpl = static_cast<Template*>(v);
      if (j.is_null()) {
        *tpl = Template();
        return true;
      }
      if (!j.is_string()) return wrong();
      if (!content_) {
        Error(path, "templates cannot be loaded here");
        return false;
      }
      std::string p = j.get<std::string>();
      // Loaded into a local so that a failed load leaves the field's current template in place.
      Template loaded = content_->LoadTemplate(p);
      if (!loaded) {
        Error(path, "cannot load template '" + p + "'");
        return false;
      }
      *tpl = loaded;
      return true;
    }
    case FieldKind::Event: {
      if (!j.is_array()) return wrong();
      // The file's list replaces the authored listeners already there instead of adding to them.
      // Listeners that fail below are left out while the good ones are added, so the result may be
      // shorter than the JSON array.
      t.clearCalls(v);
      bool ok = true;
      for (size_t i = 0; i < j.size(); ++i) {
        const Json& l = j[i];
        std::string sub = path + "[" + std::to_string(i) + "]";
        if (!l.is_object() || !l.contains("target") || !l.contains("method") ||
            !l["method"].is_string()) {
          Error(sub, "expected a listener {\"target\": {\"ref\": id}, \"method\": name}, got " +
                         Describe(l));
          ok = false;
          continue;
        }
        Object* target = ResolveRef(
            l["target"], [](Object* o) { return o != nullptr; }, nullptr, sub + ".target");
        // A JSON null target also arrives here, without a message from ResolveRef, and the
        // listener is dropped.
        if (!target) {
          ok = false;
          continue;
        }
        std::string name = l["method"].get<std::string>();
        const MethodInfo* m = types_.FindMethod(*target, name);
        if (!m) {
          const TypeInfo* info = types_.FindFor(*target);
          std::string typeName = dynamic_cast<GameObject*>(target) ? "GameObject"
                                 : info                            ? info->name
                                                                   : "unregistered type";
          Error(sub, "no method '" + name + "' on " + typeName);
          ok = false;
          continue;
        }
        ConstantArg arg;
        if (l.contains("argument") && !l["argument"].is_null()) {
          const Json& a = l["argument"];
          // A constant can only feed a method with exactly one parameter. For other counts p
          // becomes void, which matches no branch, and the argument is refused.
          std::type_index p = m->params.size() == 1 ? m->params[0] : std::type_index(typeid(void));
          // The parameter's type decides how the JSON is read: 3 becomes an Int for an int
          // parameter but a Float for a float one, while 3.5 is refused for int. Invoke passes a
          // raw pointer to the constant, so its kind must match the parameter exactly.
          if (p == typeid(bool) && a.is_boolean()) {
            arg.kind = ConstantArg::Kind::Bool;
            arg.b = a.get<bool>();
          } else if (p == typeid(int) && AsInt(a, arg.i)) {
            arg.kind = ConstantArg::Kind::Int;
          } else if (p == typeid(float) && AsFloat(a, arg.f)) {
            arg.kind = ConstantArg::Kind::Float;
          } else if (p == typeid(std::string) && a.is_string()) {
            arg.kind = ConstantArg::Kind::String;
            arg.s = a.get<std::string>();
          } else if (m->invokeEnum && (a.is_number_integer() || a.is_string())) {
            // An enum argument follows the same rule as an enum field: a number is taken as it is,
            // and a name must be registered.
            const EnumInfo* info = types_.FindEnum(p);
            arg.kind = ConstantArg::Kind::Enum;
            if (a.is_number_integer()) {
              arg.e = a.get<int64_t>();
            } else if (!info || !info->ValueOf(a.get<std::string>(), arg.e)) {
              Error(sub,
                    "unknown enum value '" + a.get<std::string>() + "' for method '" + name + "'");
              ok = false;
              continue;
            }
          } else {
            Error(sub, "method '" + name + "' cannot take the argument " + Describe(a));
            ok = false;
            continue;
          }
        } else if (!m->params.empty() && m->params != t.eventArgs) {
          // Without a constant, Invoke hands over untyped pointers to the event's arguments, which
          // the method casts to its own parameter types. The lists must therefore be identical; a
          // method without parameters fits any event.
          Error(sub, "method '" + name +
                         "' needs an argument the event does not give (set \"argument\")");
          ok = false;
          continue;
        }
        // The listener keeps the pointer m, not a copy, so the method description has to outlive
        // it.
        t.addCall(v, target, m, arg);
      }
      return ok;
    }
  }
  // Reached only for a kind outside the enumerators, since each case above returns.
  return wrong();
}

// ---- Writing ---------------------------------------------------------------------------------

Json FieldWriter::WriteRecord(const void* record, const RecordDesc& desc) const {
  // Starts as an object so that a record without fields is written as {} and not as null. Fields
  // go out in declared order, which ordered_json preserves, and those at their default value are
  // written too.
  Json out = Json::object();
  for (const FieldInfo& f : desc.fields)
    out[f.name] = WriteValue(f.access(const_cast<void*>(record)), *f.type);
  return out;
}

// Chooses a form that ReadValue accepts back where the value has one; values that cannot be
// expressed become null, such as non-finite numbers, assets without a path, or references when
// refOf is unset.
Json FieldWriter::WriteValue(const void* cv, const TypeDesc& t) const {
  void* v = const_cast<void*>(cv);  // the accessors take non-const; nothing is changed here
  switch (t.kind) {
    case FieldKind::Bool:
      return *static_cast<const bool*>(v);
    case FieldKind::Int:
      return *static_cast<const int*>(v);
    case FieldKind::Int64:
      return *static_cast<const int64_t*>(v);
    case FieldKind::Integer:
      return t.getEnum(v);
    case FieldKind::Float:
      return Num(*static_cast<const float*>(v));
    case FieldKind::Double:
      return Num(*static_cast<const double*>(v));
    case FieldKind::String:
      return *static_cast<const std::string*>(v);
    case FieldKind::Enum: {
      // The name is preferred; an unregistered enum or a value without a name is written as its
      // number.
      int64_t value = t.getEnum(v);
      if (const EnumInfo* info = types_.FindEnum(t.type))
        if (const std::string* name = info->NameOf(value)) return *name;
      return value;
    }
    case FieldKind::Vec2: {
      auto& x = *static_cast<const glm::vec2*>(v);
      return Json::array({Num(x.x), Num(x.y)});
    }
    case FieldKind::Vec3: {
      auto& x = *static_cast<const glm::vec3*>(v);
      return Json::array({Num(x.x), Num(x.y), Num(x.z)});
    }
    case FieldKind::Vec4: {
      auto& x = *static_cast<const glm::vec4*>(v);
      return Json::array({Num(x.x), Num(x.y), Num(x.z), Num(x.w)});
    }
    case FieldKind::IVec2: {
      auto& x = *static_cast<const glm::ivec2*>(v);
      return Json::array({x.x, x.y});
    }
    case FieldKind::IVec3: {
      auto& x = *static_cast<const glm::ivec3*>(v);
      return Json::array({x.x, x.y, x.z});
    }
    case FieldKind::Quat: {
      // Stored as Euler angles in degrees, which ReadValue turns back with QuatFromEuler, so
      // rotations pass through a conversion in both directions.
      glm::vec3 e = EulerFromQuat(*static_cast<const glm::quat*>(v));
      return Json::array({Num(e.x), Num(e.y), Num(e.z)});
    }
    case FieldKind::Color: {
      auto& c = *static_cast<const Color*>(v);
      return Json::array({Num(c.r), Num(c.g), Num(c.b), Num(c.a)});
    }
    case FieldKind::Curve: {
      Json keys = Json::array();
      const auto* curve = static_cast<const AnimationCurve*>(v);
      for (const Keyframe& k : curve->keys())
        keys.push_back(
            Json::array({Num(k.time), Num(k.value), Num(k.inTangent), Num(k.outTangent)}));
      Json out{{"keys", std::move(keys)}};
      if (curve->wrapMode() == CurveWrapMode::Loop) out["wrap"] = "Loop";
      if (curve->wrapMode() == CurveWrapMode::PingPong) out["wrap"] = "PingPong";
      return out;
    }
    case FieldKind::LayerMask: {
      uint32_t bits = static_cast<const LayerMask*>(v)->value;
      Json names = Json::array();
      // Names are listed from the lowest bit up: bits 9 gives the names of layers 0 and 3. One
      // unnamed set bit discards the names collected so far, and a zero mask becomes an empty
      // array.
      for (int i = 0; i < kLayerCount; ++i) {
        if (!((bits >> i) & 1u)) continue;
        std::string n = Layers::LayerToName(i);
        if (n.empty()) return bits;  // an unnamed layer: only the number says it
        names.push_back(n);
      }
      return names;
    }
    case FieldKind::List:
    case FieldKind::Array: {
      Json out = Json::array();
      size_t n = t.size(v);
      for (size_t i = 0; i < n; ++i) out.push_back(WriteValue(t.at(v, i), *t.element));
      return out;
    }
    case FieldKind::Record:
      return WriteRecord(v, t.record());
    case FieldKind::ObjectRef: {
      Object* o = t.getRef(v);
      if (!o || !refOf) return nullptr;
      return refOf(*o);
    }
    case FieldKind::AssetRef: {
      auto a = t.getAsset(v);
      // An asset with no path has nothing a file could point to, so it is written as null.
      if (!a || a->path().empty()) return nullptr;
      return a->path();
    }
    case FieldKind::TemplateRef: {
      auto& tpl = *static_cast<const Template*>(v);
      if (!tpl) return nullptr;
      return tpl.path();
    }
    case FieldKind::Event: {
      Json out = Json::array();
      size_t n = t.callCount(v);
      for (size_t i = 0; i < n; ++i) {
        const AuthoredCallBase* c = t.callAt(v, i);
        // callAt gives null for a listener that is not an authored one; those and entries without
        // a method have no file form and are left out.
        if (!c || !c->method) continue;
        Object* target = c->target.get();
        Json l;
        l["target"] = target && refOf ? refOf(*target) : Json(nullptr);
        l["method"] = c->method->name;
        // For Kind::None no "argument" key is written, which makes the reader go back to the
        // event's own arguments.
        switch (c->argument.kind) {
          case ConstantArg::Kind::Bool:
            l["argument"] = c->argument.b;
            break;
          case ConstantArg::Kind::Int:
            l["argument"] = c->argument.i;
            break;
          case ConstantArg::Kind::Float:
            l["argument"] = Num(c->argument.f);
            break;
          case ConstantArg::Kind::String:
            l["argument"] = c->argument.s;
            break;
          case ConstantArg::Kind::Enum: {
            const EnumInfo* info =
                c->method->params.size() == 1 ? types_.FindEnum(c->method->params[0]) : nullptr;
            // Falls back to the number when the enum or this value has no registered name; the
            // reader accepts either form.
            const std::string* n = info ? info->NameOf(c->argument.e) : nullptr;
            l["argument"] = n ? Json(*n) : Json(c->argument.e);
            break;
          }
          case ConstantArg::Kind::None:
            break;
        }
        out.push_back(std::move(l));
      }
      return out;
    }
  }
  return nullptr;
}

// ---- Reference remapping ---------------------------------------------------------------------

bool MayHoldRefs(const TypeDesc& t) {
  switch (t.kind) {
    case FieldKind::ObjectRef:
    case FieldKind::Event:
      return true;
    case FieldKind::List:
    case FieldKind::Array:
      return MayHoldRefs(*t.element);
    case FieldKind::Record: {
      static std::mutex mutex;
      static std::unordered_map<const TypeDesc*, bool> cache;
      {
        // The lock covers only the lookup and the provisional entry. It must be released before
        // the recursion below, as std::mutex cannot be locked twice by one thread. The cache is
        // keyed by address, so descriptions must live as long as the program.
        std::lock_guard<std::mutex> lock(mutex);
        auto it = cache.find(&t);
        if (it != cache.end()) return it->second;
        cache[&t] = true;  // a record that contains itself: assume yes while deciding
      }
      bool any = false;
      // A struct with a vector of itself finds its own provisional true here, so it stays true
      // even if none of its fields is a reference.
      for (const FieldInfo& f : t.record().fields) any = any || MayHoldRefs(*f.type);
      std::lock_guard<std::mutex> lock(mutex);
      cache[&t] = any;
      return any;
    }
    default:
      return false;
  }
}

void RemapRefs(void* v, const TypeDesc& t, const std::function<Object*(Object*)>& remap) {
  switch (t.kind) {
    case FieldKind::ObjectRef: {
      // remap is not called for an empty reference, and a null answer keeps the current target. A
      // replacement must fit the field's type, because setRef stores null for one that does not.
      if (Object* o = t.getRef(v))
        if (Object* to = remap(o)) t.setRef(v, to);
      return;
    }
    case FieldKind::Event:
      if (t.callCount(v) > 0)
        t.remapCalls(v, [&](Object* o) -> Object* {
          // remapCalls clones each listener and stores whatever this lambda returns as the target,
          // so the original has to be returned when there is no replacement; null would disconnect
          // the listener.
          Object* to = o ? remap(o) : nullptr;
          return to ? to : o;
        });
      return;
    case FieldKind::List:
    case FieldKind::Array: {
      // Asked once for the element type, so a long list of plain numbers is skipped without
      // visiting its elements.
      if (!MayHoldRefs(*t.element)) return;
      size_t n = t.size(v);
      for (size_t i = 0; i < n; ++i) RemapRefs(t.at(v, i), *t.element, remap);
      return;
    }
    case FieldKind::Record:
      // RemapRecordRefs calls back into RemapRefs for each field that may hold references, so the
      // two together reach references at any depth of nested records and lists.
      if (MayHoldRefs(t)) RemapRecordRefs(v, t.record(), remap);
      return;
    default:
      return;
  }
}

void RemapRecordRefs(void* record, const RecordDesc& desc,
                     const std::function<Object*(Object*)>& remap) {
  for (const FieldInfo& f : desc.fields)
    if (MayHoldRefs(*f.type)) RemapRefs(f.access(record), *f.type, remap);
}

}  // namespace eng
