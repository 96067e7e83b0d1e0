// Rasterised sprites kept on disk between runs: a later renderer reads the picture back exactly,
// and an entry that is damaged, cut short or made from other bytes is never shown; the picture
// is rasterised afresh and its entry written again.
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "RenderFixture.h"
#include "engine/backend/SpriteDiskCache.h"
#include "engine/data/DataFile.h"

using namespace engine;
using namespace render_test;
using engine::backend::OffscreenRenderer;
using engine::backend::SpriteDiskCache;
namespace fs = std::filesystem;

namespace {

// Copies whole rows, pitch times height, so any row padding counts too; two results compare fairly
// only for surfaces of the same size and format. A 4 by 3 ARGB surface with a pitch of 16 gives 48
// bytes.
std::vector<Uint8> bytesOf(SDL_Surface* s) {
  const auto* p = static_cast<const Uint8*>(s->pixels);
  return {p, p + static_cast<std::size_t>(s->pitch) * static_cast<std::size_t>(s->h)};
}

class SpriteDiskCacheTest : public RenderTest {
 protected:
  // The process id keeps test runs going on at the same time out of each other's folder, and
  // clearing it first means the first draw of a test finds no entry.
  SpriteDiskCacheTest() : folder((fs::temp_directory_path() / ("sir_sprite_cache_" + std::to_string(::getpid()))).string()) {
    fs::remove_all(folder);
  }
  ~SpriteDiskCacheTest() override { fs::remove_all(folder); }

  // A renderer of its own over the same world, as the next run of the game would have.
  struct Drawn {
    std::vector<Uint8> pixels;
    std::uint64_t fromDisk;
  };
  Drawn drawInANewRun() {
    OffscreenRenderer next(rt);
    next.renderer().setBackground({0, 0, 0});
    // Must come before drawFrame, which is where the sprites are looked up and the disk count
    // moves.
    next.renderer().sprites().keepOnDisk(SpriteDiskCache(folder));
    next.drawFrame();
    // The pixels are copied out here because the surface belongs to `next`, which ends with this
    // call.
    return {bytesOf(next.surface()), next.renderer().sprites().readFromDisk()};
  }

  std::string folder;
};

TEST_F(SpriteDiskCacheTest, AKeptPictureComesBackExactlyAndABadEntryIsRedrawnAndRewritten) {
  picture("quad", 100, 100, 300, 200);
  const Drawn first = drawInANewRun();
  EXPECT_EQ(first.fromDisk, 0u);
  std::string svg, error;
  ASSERT_TRUE(readDataFile(rt.assets.pathOf("sprites/quad.svg"), svg, error)) << error;
  // The path depends on the SVG's text and the size in pixels, so 300 by 200 has to match the
  // picture placed above.
  const std::string entry = SpriteDiskCache(folder).entryPath(svg, 300, 200);
  ASSERT_TRUE(fs::exists(entry));
  const Drawn again = drawInANewRun();
  EXPECT_EQ(again.fromDisk, 1u);
  EXPECT_EQ(again.pixels, first.pixels);

  struct Damage {
    const char* name;
    std::function<void()> apply;
  };
  const std::vector<Damage> damages = {
      {"a pixel changed", [&] {
         // Opening for both reading and writing keeps the contents, so one byte changes while the
         // file's length stays right.
         std::fstream f(entry, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(-7, std::ios::end);
         f.put('\x5a');
       }},
      {"cut short", [&] { fs::resize_file(entry, fs::file_size(entry) / 2); }},
      {"longer than its pixels", [&] { std::ofstream(entry, std::ios::app | std::ios::binary) << "x"; }},
      {"empty", [&] { std::ofstream(entry, std::ios::trunc); }},
      {"the entry of another picture", [&] {
         // Same size as the real entry and whole in itself, so only the source bytes it was made
         // from tell it apart.
         SDL_Surface* other = SDL_CreateRGBSurfaceWithFormat(0, 300, 200, 32, SDL_PIXELFORMAT_ARGB8888);
         SDL_FillRect(other, nullptr, 0xff00ff00u);
         ASSERT_TRUE(SpriteDiskCache(folder).write("<svg/>", other));
         SDL_FreeSurface(other);
         fs::rename(SpriteDiskCache(folder).entryPath("<svg/>", 300, 200), entry);
       }},
  };
  // Each round needs a good entry to damage; the redraw of the round before has put it back, which
  // the last check confirms.
  for (const Damage& d : damages) {
    d.apply();
    const Drawn redrawn = drawInANewRun();
    EXPECT_EQ(redrawn.fromDisk, 0u) << d.name;
    EXPECT_EQ(redrawn.pixels, first.pixels) << d.name;
    EXPECT_EQ(drawInANewRun().fromDisk, 1u) << d.name << ": the entry was not written again";
  }
}

TEST_F(SpriteDiskCacheTest, AnEntryIsOnlyForItsOwnBytesAndSize) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 4, 3, 32, SDL_PIXELFORMAT_ARGB8888);
  // Half-transparent, so the comparison covers the alpha byte as well as the colours.
  SDL_FillRect(s, nullptr, 0x80112233u);
  const SpriteDiskCache disk(folder);
  ASSERT_TRUE(disk.write("<svg a/>", s));
  SDL_Surface* back = disk.read("<svg a/>", 4, 3);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(bytesOf(back), bytesOf(s));
  SDL_FreeSurface(back);
  EXPECT_EQ(disk.read("<svg b/>", 4, 3), nullptr);  // the file was edited since
  // The sides swapped: still 12 pixels, so a matching pixel count is not enough.
  EXPECT_EQ(disk.read("<svg a/>", 3, 4), nullptr);
  EXPECT_EQ(SpriteDiskCache().read("<svg a/>", 4, 3), nullptr);  // keeping nothing
  SDL_FreeSurface(s);
}

}  // namespace
