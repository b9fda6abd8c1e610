/*
 * Writes a file whole or not at all, and reads one back as bytes. Both public writers go through
 * one routine: it fills a temporary file, syncs and closes it, renames it to the final name, then
 * syncs the folder. The order matters, since a rename before the data sync could leave the final
 * name on incomplete contents after a power cut.
 */
#include "engine/io/AtomicFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace eng {
namespace {

// Reads errno, so call it before any cleanup that may change it.
std::string ErrnoText(const char* step, const std::filesystem::path& path) {
  return std::string(step) + " " + path.string() + ": " + std::strerror(errno);
}

// write may take fewer bytes than asked: if it takes 4 of 10, the loop goes on with the other 6.
// Empty input succeeds at once.
bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool SyncFolder(const std::filesystem::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

namespace {

bool WriteAtomically(const std::filesystem::path& path, std::string_view bytes, bool replace,
                     std::string* error, bool* exists) {
  auto fail = [&](std::string message) {
    if (error != nullptr) *error = std::move(message);
    return false;
  };

  // Unique per process and call, so two writers of the same file never share a temporary.
  static std::atomic<unsigned> counter{0};
  // A bare "save.dat" has no parent, so "." stands in. The temporary sits in the target's folder
  // because rename cannot cross file systems.
  std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
  std::filesystem::path temp =
      folder / ("." + path.filename().string() + ".tmp-" + std::to_string(::getpid()) + "-" +
                std::to_string(counter.fetch_add(1)));

  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return fail(ErrnoText("cannot create", temp));
  if (!WriteAll(fd, bytes) || ::fsync(fd) != 0) {
    std::string message = ErrnoText("cannot write", temp);
    ::close(fd);
    ::unlink(temp.c_str());
    return fail(message);
  }
  if (::close(fd) != 0) {
    std::string message = ErrnoText("cannot close", temp);
    ::unlink(temp.c_str());
    return fail(message);
  }
  // The kernel checks and renames in one step, so no other process can create the target in
  // between.
  int renamed = replace
                    ? ::rename(temp.c_str(), path.c_str())
                    : ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
  if (renamed != 0) {
    if (exists != nullptr) *exists = errno == EEXIST;
    std::string message = ErrnoText(replace ? "cannot replace" : "cannot create", path);
    ::unlink(temp.c_str());
    return fail(message);
  }
  if (!SyncFolder(folder)) return fail(ErrnoText("cannot sync folder", folder));
  return true;
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string* error) {
  return WriteAtomically(path, bytes, /*replace=*/true, error, nullptr);
}

bool WriteNewFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                            std::string* error, bool* exists) {
  if (exists != nullptr) *exists = false;
  return WriteAtomically(path, bytes, /*replace=*/false, error, exists);
}

std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  // An empty file sets failbit on `text`, not on `in`, so it gives an empty string rather than
  // nullopt.
  text << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(text).str();
}

}  // namespace eng
