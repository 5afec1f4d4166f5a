#pragma once
// Keeps allocations made inside window-system and GL driver calls out of the leak check.
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace eng {

// Mesa's drivers keep a little memory per context that they never free (window-system state,
// shader variants compiled on first draw, blitter state), and they are unloaded before the leak
// check runs, so a suppressions file cannot name them. Allocations made while one of these scopes
// is held are kept out of the leak check: hold it around single driver calls only (creating and
// presenting the window, compiling, drawing, reading back), never around our own code.
class SystemAllocationScope {
 public:
  // User-provided even without the sanitizer, so a scope is never an "unused variable".
#if defined(__SANITIZE_ADDRESS__)
  SystemAllocationScope() { __lsan_disable(); }
  ~SystemAllocationScope() { __lsan_enable(); }
#else
  SystemAllocationScope() {}
  ~SystemAllocationScope() {}
#endif
  SystemAllocationScope(const SystemAllocationScope&) = delete;
  SystemAllocationScope& operator=(const SystemAllocationScope&) = delete;
};

}  // namespace eng
