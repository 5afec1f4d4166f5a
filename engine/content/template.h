#pragma once
// Object templates: content/templates/*.json, instanced with Instantiate (see instantiate.h).
#include <cstdint>
#include <memory>
#include <string>

namespace eng {

namespace detail {
struct TemplateData;
}

/// A handle to a loaded template file. Every handle to the same file shares one identity, stable
/// for the run (a pool keys on id()); an empty handle is invalid.
class Template {
 public:
  Template() = default;
  explicit Template(std::shared_ptr<const detail::TemplateData> data) : data_(std::move(data)) {}

  bool valid() const { return data_ != nullptr; }
  explicit operator bool() const { return valid(); }
  /// Path under content/ ("templates/enemies/raider.json"); empty when invalid.
  const std::string& path() const;
  /// Stable identity of the template file: a 64-bit hash of its path; 0 when invalid.
  uint64_t id() const;

  const std::shared_ptr<const detail::TemplateData>& data() const { return data_; }

  friend bool operator==(const Template& a, const Template& b) { return a.data_ == b.data_; }

 private:
  std::shared_ptr<const detail::TemplateData> data_;
};

}  // namespace eng
