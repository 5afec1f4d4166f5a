/*
 * Runs a pre-scan over the raw text before nlohmann::json sees it, and hands the text on only when
 * that scan finds no fault. Exceptions from the library are caught and cut down to a plain
 * message. Both public parse overloads share one template, and no state is kept between calls.
 */
#include "engine/services/json_text.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

namespace eng {
namespace {

// Line and column count from 1. Columns count bytes, so a multi-byte character advances the column
// by more than one.
std::string At(std::string_view text, size_t offset, const std::string& reason) {
  size_t line = 1, column = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + reason;
}

bool NumberChar(char c) {
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

template <class J>
bool Parse(std::string_view text, J& out, std::string& error) {
  out = nullptr;
  error = ScanJsonText(text);
  if (!error.empty()) return false;
  try {
    out = J::parse(text.begin(), text.end());
    return true;
  } catch (const nlohmann::json::exception& e) {
    std::string what = e.what();
    // "[json.exception.parse_error.101] parse error at line 3, column 5: ..." -> from "line".
    if (auto at = what.find("at line"); at != std::string::npos)
      what = what.substr(at + 3);
    else if (auto close = what.find("] "); close != std::string::npos)
      what = what.substr(close + 2);
    error = what;
  } catch (const std::exception& e) {
    error = e.what();
  }
  out = nullptr;
  return false;
}

}  // namespace

std::string ScanJsonText(std::string_view text, int maxDepth) {
  int depth = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      // A backslash skips the character after it, so in "a\"]" the escaped quote does not end the
      // string and the bracket is not counted.
      for (++i; i < text.size() && text[i] != '"'; ++i)
        if (text[i] == '\\') ++i;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth)
        return At(text, i, "nested deeper than " + std::to_string(maxDepth) + " levels");
    } else if (c == ']' || c == '}') {
      // A stray closer must not push the depth below zero, which would let later nesting exceed
      // the limit; the parser reports the mismatch.
      if (depth > 0) --depth;
    } else if ((c >= '0' && c <= '9') || c == '-') {
      size_t end = i;
      while (end < text.size() && NumberChar(text[end])) ++end;
      std::string token(text.substr(i, end - i));
      errno = 0;
      const double v = std::strtod(token.c_str(), nullptr);
      // strtod also sets ERANGE on underflow, so 1e-999 passes while 1e999, which becomes
      // infinite, is refused.
      if (errno == ERANGE && std::isinf(v))
        return At(text, i, "number '" + token + "' is beyond the range of a double");
      // Steps back one because the loop's own ++i then lands on the first character after the
      // number.
      i = end - 1;
    }
  }
  return {};
}

bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& error) {
  return Parse(text, out, error);
}
bool ParseJsonText(std::string_view text, nlohmann::ordered_json& out, std::string& error) {
  return Parse(text, out, error);
}

}  // namespace eng
