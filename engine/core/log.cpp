/*
 * Turns each message into one LogEntry, prints it to stderr if the default sink's settings allow,
 * then passes it to the registered sinks. Sinks and settings sit in one shared LogState.
 * ScopedLogCapture registers itself as a sink for its lifetime and may silence stderr meanwhile.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/object.h"

namespace eng {
namespace {

struct LogState {
  std::vector<LogSink*> sinks;
  // A count, not a flag, so captures can nest: two silencing captures make it 2, and stderr
  // returns only when both are gone.
  int defaultSilenced = 0;
  bool defaultEnabled = true;
  LogLevel defaultLevel = LogLevel::Info;
};

LogState& State() {
  // Built on first use, so logging also works during static initialisation elsewhere.
  static LogState state;
  return state;
}

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

}  // namespace

void Log::Info(std::string_view message, const Object* context) {
  Write(LogLevel::Info, message, context);
}
void Log::Warning(std::string_view message, const Object* context) {
  Write(LogLevel::Warning, message, context);
}
void Log::Error(std::string_view message, const Object* context) {
  Write(LogLevel::Error, message, context);
}

void Log::Write(LogLevel level, std::string_view message, const Object* context) {
  LogEntry entry{level, std::string(message), context ? context->name() : std::string()};
  LogState& s = State();
  // These tests govern stderr only; registered sinks get entries of every level.
  if (s.defaultEnabled && s.defaultSilenced == 0 && level >= s.defaultLevel) {
    if (entry.context.empty()) {
      std::fprintf(stderr, "[%s] %s\n", LevelName(level), entry.message.c_str());
    } else {
      std::fprintf(stderr, "[%s] %s (%s)\n", LevelName(level), entry.message.c_str(),
                   entry.context.c_str());
    }
  }
  // Copy: a sink may remove itself while written to.
  std::vector<LogSink*> sinks = s.sinks;
  for (LogSink* sink : sinks) sink->Write(entry);
}

void Log::AddSink(LogSink* sink) { State().sinks.push_back(sink); }
void Log::RemoveSink(LogSink* sink) {
  auto& v = State().sinks;
  // Removes every occurrence of the pointer; an unknown sink changes nothing.
  v.erase(std::remove(v.begin(), v.end(), sink), v.end());
}
void Log::SetDefaultSinkEnabled(bool enabled) { State().defaultEnabled = enabled; }
void Log::SetDefaultSinkLevel(LogLevel level) { State().defaultLevel = level; }

ScopedLogCapture::ScopedLogCapture(bool silence) : silenced_(silence) {
  if (silenced_) ++State().defaultSilenced;
  // Registers this object's address, which must stay fixed until the destructor removes it.
  Log::AddSink(this);
}
ScopedLogCapture::~ScopedLogCapture() {
  Log::RemoveSink(this);
  if (silenced_) --State().defaultSilenced;
}
bool ScopedLogCapture::Contains(std::string_view text, LogLevel level) const {
  return std::any_of(entries.begin(), entries.end(), [&](const LogEntry& e) {
    // Matches `level` and above, so asking for Warning also finds errors, whereas Count below
    // wants the exact level.
    return e.level >= level && e.message.find(text) != std::string::npos;
  });
}
int ScopedLogCapture::Count(LogLevel level) const {
  return static_cast<int>(std::count_if(entries.begin(), entries.end(),
                                        [&](const LogEntry& e) { return e.level == level; }));
}

}  // namespace eng
