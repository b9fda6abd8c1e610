#pragma once

#include <string>

namespace eng {

// Console lines from the engine and its services. The engine console installs its own sink once
// it exists; until then (and in tools and tests) lines go to stderr.
using LogSink = void (*)(const std::string& line);

// nullptr restores the stderr sink. Safe to call from any thread.
void SetLogSink(LogSink sink);
LogSink GetLogSink();

// Safe to call from any thread; the sink decides how to hand the line to the main thread.
void Log(const std::string& line);

}  // namespace eng
