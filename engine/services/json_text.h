#pragma once
// Reading JSON from disk safely. Every reader of a file goes through ParseJsonText: a pre-scan
// refuses nesting deeper than kMaxJsonDepth (the parsed value is copied and freed recursively, so
// a hostile file could otherwise overflow the stack) and numbers beyond the double range, and
// every parse exception is caught. The error names the line and column.
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace eng {

/// Arrays and objects nested deeper than this are refused. Authored content stays far below.
inline constexpr int kMaxJsonDepth = 256;

/// Empty when `text` nests no deeper than `maxDepth` and holds no number beyond the double
/// range; else "line L, column C: <reason>". Strings are skipped; other syntax is left to the
/// parser.
std::string ScanJsonText(std::string_view text, int maxDepth = kMaxJsonDepth);

/// Parses `text` into `out`. False with `error` set ("line L, column C: <reason>") on any
/// problem; `out` is then null. Never throws.
bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string& error);
bool ParseJsonText(std::string_view text, nlohmann::ordered_json& out, std::string& error);

}  // namespace eng
