#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

// Replaces `path` with `bytes` so that a crash or power cut leaves either the old file or the new
// one: the bytes go to a temporary file beside it, which is synced, renamed over the target, and
// the folder is synced so the rename itself is durable. The file is private to the user (0600).
// Returns false and fills `error` when any step fails; the old file is then untouched.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string* error = nullptr);

// As WriteFileAtomically, but never replaces anything: fails (errno EEXIST, `*exists` true) when
// `path` already exists, even if another process made it a moment ago. For backups, which must
// never overwrite one another.
bool WriteNewFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                            std::string* error = nullptr, bool* exists = nullptr);

// Whole file as bytes; nullopt when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

}  // namespace eng
