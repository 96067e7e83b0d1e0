// The one reader of data files: only a regular file is read, a FIFO never blocks it, the size is
// bounded, and every refusal names the file and what is there instead.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "Unblocked.h"
#include "engine/core/Log.h"
#include "engine/data/Assets.h"
#include "engine/data/DataFile.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

fs::path scratch() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  fs::path dir = fs::path(::testing::TempDir()) / (std::string("datafile-") + info->name());
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

struct Read {
  bool ok;
  std::string bytes, error;
};

TEST(DataFile, ReadsRegularFilesAndNamesEverythingElse) {
  const fs::path dir = scratch();
  std::ofstream(dir / "scene.json") << "{\"objects\": []}";
  std::ofstream(dir / "eleven.json") << "12345678901";
  fs::create_directory(dir / "folder.json");
  ASSERT_EQ(::mkfifo((dir / "pipe.json").c_str(), 0600), 0);
  fs::create_symlink(dir / "scene.json", dir / "link.json");
  struct Case {
    std::string path;
    std::size_t limit;
    std::string error;  // "" when the read succeeds
  } cases[] = {
      {(dir / "scene.json").string(), kMaxDataFileBytes, ""},
      {(dir / "link.json").string(), kMaxDataFileBytes, ""},
      {(dir / "eleven.json").string(), 11, ""},
      {(dir / "eleven.json").string(), 10, ": larger than the 10 bytes a data file may have"},
      {(dir / "none.json").string(), kMaxDataFileBytes, ": no such file"},
      {(dir / "folder.json").string(), kMaxDataFileBytes, ": a directory where a file should be"},
      {(dir / "pipe.json").string(), kMaxDataFileBytes, ": a named pipe (FIFO) where a file should be"},
      {"/dev/null", kMaxDataFileBytes, ": a character device where a file should be"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const Read r = testsupport::unblocked(
        [&] {
          Read out;
          out.ok = readDataFile(c.path, out.bytes, out.error, c.limit);
          return out;
        },
        {dir / "pipe.json"});
    EXPECT_EQ(r.ok, c.error.empty()) << r.error;
    if (c.error.empty()) {
      EXPECT_EQ(r.bytes.size(), fs::file_size(c.path));
    } else {
      EXPECT_EQ(r.error, c.path + c.error);
      EXPECT_TRUE(r.bytes.empty());
    }
    // Held open to be read piece by piece, the same file passes or fails the same way.
    std::string why;
    DataFileReader reader;
    const bool opened = testsupport::unblocked([&] { return openDataFileReader(c.path, reader, why, c.limit); },
                                               {dir / "pipe.json"});
    EXPECT_EQ(opened, c.error.empty()) << why;
    EXPECT_EQ(reader.isOpen(), opened);
    if (!c.error.empty()) {
      EXPECT_EQ(why, c.path + c.error);
    }
  }
}

// A piece is copied from where it is asked for; one that runs past the end comes back short,
// and one at or past the end is empty, never an error or a read of something else.
TEST(DataFile, AReaderCopiesPiecesFromAnyOffset) {
  const fs::path dir = scratch();
  std::ofstream(dir / "font.ttc") << "0123456789abcdef";
  DataFileReader reader;
  std::string error;
  ASSERT_TRUE(openDataFileReader((dir / "font.ttc").string(), reader, error)) << error;
  EXPECT_EQ(reader.size(), 16u);
  struct Case {
    std::size_t offset, n;
    std::string expected;
  } cases[] = {
      {0, 4, "0123"}, {10, 3, "abc"}, {4, 0, ""}, {12, 10, "cdef"}, {16, 4, ""}, {1000, 4, ""}, {0, 16, "0123456789abcdef"},
  };
  for (const Case& c : cases) {
    std::string out(c.n, '?');
    const std::size_t got = reader.readAt(c.offset, out.data(), c.n);
    EXPECT_EQ(out.substr(0, got), c.expected) << "at " << c.offset << ", " << c.n << " bytes";
  }
  // Moved, the file stays open once: the new owner reads it, the old one reads nothing.
  DataFileReader moved = std::move(reader);
  char one = 0;
  EXPECT_EQ(moved.readAt(15, &one, 1), 1u);
  EXPECT_EQ(one, 'f');
  EXPECT_EQ(reader.readAt(0, &one, 1), 0u);  // a moved-from reader is closed
}

// The asset store reads through it: a directory or a FIFO where a sprite, a sound, a controller
// or a JSON file should be is a named error and a placeholder, never a crash or a wait.
TEST(DataFile, AssetsInPlaceOfADirectoryOrAFifoAreNamedErrors) {
  const fs::path dir = scratch();
  for (const char* sub : {"sprites", "sounds", "anim", "services"}) fs::create_directory(dir / sub);
  fs::create_directory(dir / "sprites/face.svg");
  ASSERT_EQ(::mkfifo((dir / "sounds/tap.wav").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((dir / "anim/Girl.json").c_str(), 0600), 0);
  fs::create_directory(dir / "services/services.json");
  Log log;
  RingLogSink ring;
  log.addSink(&ring);
  AssetStore assets(dir.string(), log);
  const std::vector<fs::path> fifos = {dir / "sounds/tap.wav", dir / "anim/Girl.json"};
  EXPECT_TRUE(testsupport::unblocked([&] { return assets.sprite("face")->missing; }, fifos));
  EXPECT_TRUE(ring.contains("sprite face: " + (dir / "sprites/face.svg").string() + ": a directory where a file should be"));
  EXPECT_TRUE(testsupport::unblocked([&] { return assets.clip("tap")->missing; }, fifos));
  EXPECT_TRUE(ring.contains("clip tap: " + (dir / "sounds/tap.wav").string() + ": a named pipe (FIFO)"));
  EXPECT_EQ(testsupport::unblocked([&] { return assets.controller("Girl"); }, fifos), nullptr);
  EXPECT_TRUE(ring.contains("controller Girl: data " + (dir / "anim/Girl.json").string() + ": a named pipe (FIFO)"));
  EXPECT_EQ(testsupport::unblocked([&] { return assets.json("services/services.json"); }, fifos), nullptr);
  EXPECT_EQ(assets.lastError(), "data " + (dir / "services/services.json").string() + ": a directory where a file should be");
  log.removeSink(&ring);
}

}  // namespace

namespace {

// At the end of the process the parsed data is left to the exit: what was handed out stays
// as it was, and a later ask reads the file again.
TEST(DataFile, DataLeftToTheExitStaysReadable) {
  const fs::path dir = scratch();
  fs::create_directories(dir / "templates");
  std::ofstream(dir / "templates" / "T.json") << R"({"objects": [{"name": "A"}], "defines": {"N": 1}})";
  std::ofstream(dir / "d.json") << R"({"x": [1, 2]})";
  Log log;
  AssetStore assets(dir.string(), log);
  const SceneTemplate* before = assets.sceneTemplate("T");
  const nlohmann::json* data = assets.json("d.json");
  ASSERT_TRUE(before && data);
  assets.leaveDataToTheExit();
  EXPECT_EQ(before->objects, nlohmann::json::parse(R"([{"name": "A"}])"));
  EXPECT_EQ((*data)["x"], nlohmann::json::parse("[1, 2]"));
  const SceneTemplate* after = assets.sceneTemplate("T");
  ASSERT_TRUE(after);
  EXPECT_EQ(after->defines, nlohmann::json::parse(R"({"N": 1})"));
  ASSERT_TRUE(assets.json("d.json"));
  EXPECT_EQ((*assets.json("d.json"))["x"], nlohmann::json::parse("[1, 2]"));
}

}  // namespace
