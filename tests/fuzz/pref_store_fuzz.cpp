// Preference values come from the game and from old files: any key and any bytes (NUL, bytes
// that are no UTF-8, very long texts) must store and read back exactly, and never crash.
// The input is a list of operations: op byte, key length, key, then the value.
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/Log.h"
#include "engine/io/PrefStore.h"

namespace {

struct Reader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
  bool More() const { return at < size; }
  uint8_t Byte() { return at < size ? data[at++] : 0; }
  std::string_view Take(size_t n) {
    n = std::min(n, size - at);
    std::string_view s(reinterpret_cast<const char*>(data + at), n);
    at += n;
    return s;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto store = eng::PrefStore::OpenInMemory();
  std::map<std::string, std::variant<std::int32_t, std::string>, std::less<>> model;
  Reader in{data, size};
  while (in.More()) {
    const uint8_t op = in.Byte();
    const std::string key(in.Take(in.Byte() % 64));
    switch (op % 6) {
      case 0: {  // a text value of up to 64 KiB taken from the input
        size_t n = in.Byte();
        n |= size_t(in.Byte()) << 8;
        std::string value(in.Take(n));
        if (store->SetString(key, value)) model[key] = value;
        break;
      }
      case 1: {  // a huge value: one byte repeated up to 4 MiB
        size_t n = size_t(in.Byte()) << 14;
        std::string value(n, char(in.Byte()));
        if (store->SetString(key, value)) model[key] = value;
        break;
      }
      case 2: {
        std::int32_t value = 0;
        for (int i = 0; i < 4; ++i) value = std::int32_t(std::uint32_t(value) << 8 | in.Byte());
        if (store->SetInt(key, value)) model[key] = value;
        break;
      }
      case 3:
        if (store->DeleteKey(key)) model.erase(key);
        break;
      case 4: {
        const std::string to(in.Take(in.Byte() % 64));
        auto found = model.find(key);
        if (store->CopyKey(key, to) && found != model.end()) model[to] = found->second;
        break;
      }
      case 5:
        (void)store->KeysWithPrefix(key);
        break;
    }
    eng::Console::Clear();
  }
  // What the store says must be what was written.
  for (const auto& [key, value] : model) {
    if (!store->HasKey(key)) __builtin_trap();
    if (const auto* text = std::get_if<std::string>(&value)) {
      if (store->GetString(key,
                           "\x01"
                           "default") != *text)
        __builtin_trap();
      if (store->KindOf(key) != eng::PrefStore::ValueKind::Text) __builtin_trap();
    } else {
      const std::int32_t number = std::get<std::int32_t>(value);
      if (store->GetInt(key, number ^ 1) != number) __builtin_trap();
    }
  }
  return 0;
}
