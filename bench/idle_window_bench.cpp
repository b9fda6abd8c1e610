// The idle home window's CPU use against an empty SDL loop (clear and present) at the same frame
// rate, both in a 1280x720 window on an X server of their own (Xvfb), in the same run. CPU is
// the program's and the X server's together, over a stretch after start-up. Goal: ratio <= 1.2.
// Usage: idle_window_bench [--display :NN] [--seconds S] [tavrolo binary]
// (the program runs itself with --empty-loop FPS for the empty loop).
#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// CPU seconds (user + system) a process has used so far.
double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(in, line);
  auto close = line.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(line.substr(close + 2));
  std::string field;
  long utime = 0, stime = 0;
  for (int i = 3; rest >> field; ++i) {
    if (i == 14) utime = std::stol(field);
    if (i == 15) {
      stime = std::stol(field);
      break;
    }
  }
  return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

pid_t Spawn(const std::vector<std::string>& args, const std::string& display) {
  pid_t pid = fork();
  if (pid == 0) {
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int devnull = ::open("/dev/null", O_WRONLY);
    dup2(devnull, 1);
    dup2(devnull, 2);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

struct Use {
  double program = 0, server = 0;  // CPU seconds per second of wall time
  double total() const { return program + server; }
};

// Starts a windowed program, lets it settle, then measures its and the server's CPU.
Use Measure(const std::vector<std::string>& args, const std::string& display, pid_t server,
            double settle, double seconds) {
  pid_t pid = Spawn(args, display);
  std::this_thread::sleep_for(std::chrono::duration<double>(settle));
  double p0 = CpuSeconds(pid), s0 = CpuSeconds(server);
  auto t0 = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  double p1 = CpuSeconds(pid), s1 = CpuSeconds(server);
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  if (p0 < 0 || p1 < 0) return {-1, -1};
  return {(p1 - p0) / wall, (s1 - s0) / wall};
}

// The baseline: a window cleared and presented at fps, sleeping between frames.
int EmptyLoop(int fps) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("empty", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        1280, 720, SDL_WINDOW_RESIZABLE);
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) return 1;
  Uint64 next = SDL_GetTicks64();
  for (bool running = true; running;) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) running = false;
    SDL_SetRenderDrawColor(renderer, 30, 30, 36, 255);
    SDL_RenderClear(renderer);
    SDL_RenderPresent(renderer);
    next += Uint64(1000 / fps);
    Uint64 now = SDL_GetTicks64();
    if (next > now)
      SDL_Delay(Uint32(next - now));
    else
      next = now;
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string display = ":99", binary = TAVROLO_BINARY;
  double seconds = 10;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--empty-loop" && i + 1 < argc) return EmptyLoop(std::atoi(argv[i + 1]));
    if (a == "--display" && i + 1 < argc)
      display = argv[++i];
    else if (a == "--seconds" && i + 1 < argc)
      seconds = std::atof(argv[++i]);
    else
      binary = a;
  }
  std::string self = fs::canonical("/proc/self/exe").string();
  pid_t server = Spawn({"Xvfb", display, "-screen", "0", "1280x720x24", "-nolisten", "tcp"}, "");
  std::string socket = "/tmp/.X11-unix/X" + display.substr(1);
  for (int i = 0; i < 100 && !fs::exists(socket); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  if (!fs::exists(socket)) {
    std::fprintf(stderr, "no X server on %s (is Xvfb installed?)\n", display.c_str());
    kill(server, SIGTERM);
    return 1;
  }
  fs::path data = fs::temp_directory_path() / "tavrolo-idle-bench";
  fs::remove_all(data);
  const int kFps = 30;  // the game's frame rate from the home screen on
  Use empty = Measure({self, "--empty-loop", std::to_string(kFps)}, display, server, 1, seconds);
  Use home =
      Measure({binary, "--scene", "0", "--data-dir", data.string()}, display, server, 8, seconds);
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  fs::remove_all(data);
  if (empty.program < 0 || home.program < 0) {
    std::fprintf(stderr, "a program ended early\n");
    return 1;
  }
  std::printf(
      "idle window at %d fps under Xvfb, %.0f s measured after start-up "
      "(share of one core):\n",
      kFps, seconds);
  std::printf("  empty SDL loop  program %5.1f %%  X server %5.1f %%  together %5.1f %%\n",
              100 * empty.program, 100 * empty.server, 100 * empty.total());
  std::printf("  home screen     program %5.1f %%  X server %5.1f %%  together %5.1f %%\n",
              100 * home.program, 100 * home.server, 100 * home.total());
  std::printf("  ratio %.2f (goal <= 1.2)\n", home.total() / empty.total());
  return 0;
}
