/*
 * Reads a template handle's path and id from its shared data, with fallbacks for an empty handle.
 */
#include "engine/content/template.h"

#include "engine/content/template_data.h"

namespace eng {

namespace detail {
uint64_t StableHash(const std::string& text) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}
}  // namespace detail

const std::string& Template::path() const {
  // Static, so the returned reference stays valid after the call.
  static const std::string empty;
  return data_ ? data_->path : empty;
}

uint64_t Template::id() const { return data_ ? data_->id : 0; }

}  // namespace eng
