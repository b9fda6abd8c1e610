/*
 * Holds an exclusive flock for as long as a FolderLock object owns the descriptor. Take polls
 * without blocking until it succeeds or the wait runs out, and moves hand the descriptor on,
 * leaving -1 behind so that it is closed once.
 */
#include "engine/io/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

namespace eng {

std::optional<FolderLock> FolderLock::Take(const std::filesystem::path& folder,
                                           std::chrono::milliseconds wait, bool* heldByOther,
                                           std::string* error) {
  *heldByOther = false;
  const std::filesystem::path file = folder / kFileName;
  // Without O_CLOEXEC a program started by exec would inherit the descriptor and could keep the
  // lock held after this process exits.
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    *error = "cannot open " + file.string() + ": " + std::strerror(errno);
    return std::nullopt;
  }
  const auto deadline = std::chrono::steady_clock::now() + wait;
  while (true) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return FolderLock(fd);
    if (errno != EWOULDBLOCK && errno != EINTR) {
      *error = "cannot lock " + file.string() + ": " + std::strerror(errno);
      ::close(fd);
      return std::nullopt;
    }
    // Checked after a try, so a zero wait still tries once. With 120 ms, tries come at about 0,
    // 50, 100 and 150.
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ::close(fd);
  *heldByOther = true;
  *error = "another Tavrolo is running with the data folder " + folder.string();
  return std::nullopt;
}

FolderLock::FolderLock(FolderLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the only descriptor drops the lock
}

}  // namespace eng
