#include "engine/io/Prefs.h"

#include <utility>

#include "engine/io/Log.h"

namespace eng {
namespace {

std::unique_ptr<PrefStore>& Current() {
  static std::unique_ptr<PrefStore> store;
  return store;
}

}  // namespace

PrefStore& Prefs::Open(const std::filesystem::path& folder) {
  // The old store finishes its commits first, so the new one reads them.
  Current().reset();
  Current() = PrefStore::OpenInFolder(folder);
  return *Current();
}

PrefStore& Prefs::Get() {
  if (Current() == nullptr) {
    Log("preferences: used before they were opened; keeping them in memory");
    Current() = PrefStore::OpenInMemory();
  }
  return *Current();
}

void Prefs::Flush() {
  if (Current()) Current()->Flush();
}

std::unique_ptr<PrefStore> Prefs::Replace(std::unique_ptr<PrefStore> store) {
  return std::exchange(Current(), std::move(store));
}

}  // namespace eng
