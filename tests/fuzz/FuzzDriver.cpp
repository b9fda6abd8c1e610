// Runs a fuzz target over its corpus and then over seeded mutations of it for a bounded
// time, so CI exercises the target under the sanitizers without a coverage-guided fuzzer.
// Built with clang's -fsanitize=fuzzer instead, the same target runs under libFuzzer.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

// Supplied by the fuzz target linked with this driver. Its return value is ignored, so a failure
// shows only by ending the process.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// Applies one to four random edits, each on the result of the one before. The text is taken by
// value, so the corpus entry stays as it was for later rounds.
std::string Mutate(std::string s, std::mt19937& rng) {
  static const char* pieces[] = {"{",        "}",    "[",       "]",
                                 "\"",       ",",    ":",       "-",
                                 "1e999",    "null", "\\u0000", "9999999999999999999",
                                 "[[[[[[[[", "\xff"};
  int edits = 1 + int(rng() % 4);
  for (int i = 0; i < edits; ++i) {
    // The position may equal the length, which lets an insertion append. Overwriting and erasing
    // have no byte there, so they skip it.
    size_t at = s.empty() ? 0 : rng() % (s.size() + 1);
    switch (rng() % 4) {
      case 0:
        if (!s.empty() && at < s.size()) s[at] = char(rng() % 256);
        break;
      case 1:
        s.insert(at, pieces[rng() % (sizeof pieces / sizeof *pieces)]);
        break;
      case 2:
        // The count may run past the end and erase stops there: at 8 in a 10-byte text, a count of
        // 5 removes two bytes.
        if (at < s.size()) s.erase(at, 1 + rng() % 8);
        break;
      case 3:
        s = s.substr(0, at);
        break;
    }
  }
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s CORPUS_DIR [SECONDS]\n", argv[0]);
    return 2;
  }
  double seconds = argc > 2 ? std::atof(argv[2]) : 2.0;
  std::vector<std::string> corpus;
  for (auto& e : std::filesystem::directory_iterator(argv[1])) {
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    corpus.push_back(ss.str());
  }
  // The loop below takes a remainder by the corpus size, which must not be zero.
  if (corpus.empty()) {
    std::fprintf(stderr, "empty corpus %s\n", argv[1]);
    return 2;
  }
  for (auto& c : corpus)
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(c.data()), c.size());
  std::mt19937 rng(12345);
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  long runs = 0;
  // The deadline is looked at between runs only, so one slow input can overrun it.
  while (std::chrono::steady_clock::now() < end) {
    std::string input = Mutate(corpus[rng() % corpus.size()], rng);
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
    ++runs;
  }
  std::printf("%zu corpus files and %ld mutations ran cleanly\n", corpus.size(), runs);
  return 0;
}
