// Replays every committed fuzz input (seeds, the corpus the fuzzers grew, and the inputs that
// once crashed, hung or leaked) through the fuzzers' own entry points, so a regression fails
// ctest without a fuzzing build.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../../fuzz/Entries.h"

namespace {

namespace fs = std::filesystem;

// The name serves both as the folder under fuzz-corpus and as the suffix of the test's name, so it
// must suit both uses.
struct Target {
  const char* name;
  void (*entry)(const std::uint8_t*, std::size_t);
};

const Target kTargets[] = {
    {"scene", fuzzentry::scene},       {"template", fuzzentry::sceneTemplate},
    {"controller", fuzzentry::controller}, {"content", fuzzentry::content},
    {"services", fuzzentry::services}, {"media", fuzzentry::media},
    {"prefs", fuzzentry::prefs},
};

// Takes the regular files directly inside the target's folder, without descending further.
// Directory order is unspecified, so the paths are sorted to replay in the same order on each run.
// A missing folder throws.
std::vector<fs::path> inputsOf(const std::string& target) {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(fs::path(SIR_TEST_DIR) / "fuzz-corpus" / target))
    if (e.is_regular_file()) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

class Replay : public ::testing::TestWithParam<Target> {};

TEST_P(Replay, EveryCommittedInputLoadsWithoutFault) {
  const Target& t = GetParam();
  const auto files = inputsOf(t.name);
  // Without this check an empty folder would pass while replaying nothing.
  ASSERT_FALSE(files.empty()) << "no inputs for " << t.name;
  const auto start = std::chrono::steady_clock::now();
  for (const auto& f : files) {
    // Adds the input's path to any failure reported while the entry runs.
    SCOPED_TRACE(f.string());
    // Binary mode keeps the bytes exactly as stored, without newline translation on Windows.
    std::ifstream in(f, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    t.entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  RecordProperty("inputs", static_cast<int>(files.size()));
  std::printf("%s: %zu inputs in %.2f s\n", t.name, files.size(), seconds);
}

// GoogleTest accepts only letters, digits and underscores in these suffixes, and each must be
// unique.
INSTANTIATE_TEST_SUITE_P(Corpus, Replay, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
