// Programs of the source tree (tests, benchmarks, fuzz targets) read the source tree's content;
// the game itself finds its content next to where it is installed.
#include "engine/data/Host.h"

namespace {
const bool kSourceContent = (eng::SetDefaultContentRoot(TAVROLO_CONTENT_DIR), true);
}  // namespace
