#pragma once

#include <string>

namespace eng {

// Console lines from the engine and its services. The engine console installs its own sink once
// it exists; until then (and in tools and tests) lines go to stderr.
using LogSink = void (*)(const std::string& line);

// nullptr restores the stderr sink. Safe to call from any thread.
void SetLogSink(LogSink sink);
LogSink GetLogSink();

// The preference store and the platform services call this from the main thread only, so a sink
// need not be thread-safe unless other code logs from workers.
void Log(const std::string& line);

// Lines that only say what happened, with nothing wrong (a service left unconfigured on purpose,
// a sign-in that worked). A normal start prints none of them: they go to the info sink, which
// drops them until the program installs one (the game sends them to its console, which echoes
// to stderr with --verbose). Main thread only.
void LogInfo(const std::string& line);
// nullptr drops them again.
void SetInfoSink(LogSink sink);
LogSink GetInfoSink();

}  // namespace eng
