// Start-up: the whole program, headless, with an empty data folder each time, from process start
// to the end of the home scene's first frame (the first frame that takes input).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  std::string binary = argc > 1 ? argv[1] : TAVROLO_BINARY;
  const int kRuns = 15;
  std::vector<double> ms;
  for (int i = 0; i < kRuns; ++i) {
    auto dir = std::filesystem::temp_directory_path() / ("tavrolo-startup-" + std::to_string(i));
    std::filesystem::remove_all(dir);
    std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + binary +
                      " --headless --scene 0 --frames 1 --data-dir " + dir.string() +
                      " >/dev/null 2>&1";
    auto t0 = std::chrono::steady_clock::now();
    int rc = std::system(cmd.c_str());
    auto t1 = std::chrono::steady_clock::now();
    std::filesystem::remove_all(dir);
    if (rc != 0) {
      std::fprintf(stderr, "run %d failed (%d): %s\n", i, rc, cmd.c_str());
      return 1;
    }
    ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  std::sort(ms.begin(), ms.end());
  std::printf("start-up to the first home frame, empty data folder: median %.1f ms, best %.1f ms, "
              "worst %.1f ms over %d runs (goal < 250 ms)\n",
              ms[ms.size() / 2], ms.front(), ms.back(), kRuns);
  return 0;
}
