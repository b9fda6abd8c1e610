#include <cstdio>

#include "app/Options.h"

namespace tavrolo {

int RunWindow(const Options&) {
  std::fprintf(stderr, "tavrolo: window mode is not built yet; use --headless\n");
  return 1;
}

}  // namespace tavrolo
