#include "engine/io/Log.h"

#include <atomic>
#include <cstdio>

namespace eng {
namespace {

void WriteToStderr(const std::string& line) {
  // One fwrite per line so lines from worker threads do not interleave mid-line.
  std::string withNewline = line + '\n';
  std::fwrite(withNewline.data(), 1, withNewline.size(), stderr);
}

std::atomic<LogSink> g_sink{&WriteToStderr};
std::atomic<LogSink> g_infoSink{nullptr};

}  // namespace

void SetLogSink(LogSink sink) { g_sink.store(sink != nullptr ? sink : &WriteToStderr); }

LogSink GetLogSink() { return g_sink.load(); }

void Log(const std::string& line) { g_sink.load()(line); }

void SetInfoSink(LogSink sink) { g_infoSink.store(sink); }

LogSink GetInfoSink() { return g_infoSink.load(); }

void LogInfo(const std::string& line) {
  if (LogSink sink = g_infoSink.load()) sink(line);
}

}  // namespace eng
