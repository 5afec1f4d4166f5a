#pragma once
// The engine's log: three levels, an optional context object, and replaceable sinks so tests can
// capture what was said.
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Object;

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
  LogLevel level;
  std::string message;
  std::string context;  ///< Name of the context object, empty when none was given.
};

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(const LogEntry& entry) = 0;
};

class Log {
 public:
  static void Info(std::string_view message, const Object* context = nullptr);
  static void Warning(std::string_view message, const Object* context = nullptr);
  static void Error(std::string_view message, const Object* context = nullptr);
  static void Write(LogLevel level, std::string_view message, const Object* context = nullptr);

  /// Adds a sink; the default sink (stderr) stays unless SetDefaultSinkEnabled(false).
  static void AddSink(LogSink* sink);
  static void RemoveSink(LogSink* sink);
  static void SetDefaultSinkEnabled(bool enabled);
  /// Lowest level the default sink prints (Info by default).
  static void SetDefaultSinkLevel(LogLevel level);
};

/// Captures every log entry while alive; silences the default sink meanwhile.
class ScopedLogCapture : public LogSink {
 public:
  explicit ScopedLogCapture(bool silence = true);
  ~ScopedLogCapture() override;
  ScopedLogCapture(const ScopedLogCapture&) = delete;
  ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

  void Write(const LogEntry& entry) override { entries.push_back(entry); }
  /// True when some entry of at least `level` contains `text`.
  bool Contains(std::string_view text, LogLevel level = LogLevel::Info) const;
  int Count(LogLevel level) const;
  void Clear() { entries.clear(); }

  std::vector<LogEntry> entries;

 private:
  bool silenced_;
};

}  // namespace eng
