#pragma once
// Inside the content layer only: the parsed form of a template file.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/content/template.h"

namespace eng::detail {

struct TemplateData {
  std::string path;
  uint64_t id = 0;
  nlohmann::ordered_json document;  ///< The file's root object ({"objects": [...]}).
};

/// FNV-1a: fixed across runs and platforms, unlike std::hash.
uint64_t StableHash(const std::string& text);

}  // namespace eng::detail
