#pragma once
// One program at a time per data folder. Two games writing the same preference store would each
// save their own copy of the profile over the other's (the last writer wins, the other's coins are
// gone), so the game and the profile tool take an advisory lock on a file in the folder first.
// The lock is flock(2) on kFileName: the kernel drops it when the holder exits, even by kill -9,
// so a crashed game never leaves the folder locked.
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace eng {

class FolderLock {
 public:
  static constexpr const char* kFileName = "tavrolo.lock";

  // Takes the lock on `folder`, trying again for up to `wait` while another process holds it.
  // nullopt when it is still held (`*heldByOther` true) or the lock file cannot be made (false;
  // `error` says why).
  static std::optional<FolderLock> Take(const std::filesystem::path& folder,
                                        std::chrono::milliseconds wait, bool* heldByOther,
                                        std::string* error);

  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock();

 private:
  explicit FolderLock(int fd) : fd_(fd) {}
  int fd_ = -1;
};

}  // namespace eng
