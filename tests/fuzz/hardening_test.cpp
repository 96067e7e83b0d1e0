// Inputs that used to crash, hang or silently misread now fail with a message that names the
// file and the place: the cases the fuzzers found, and the extremes they cannot reach in a
// short run (nesting 100,000 deep, texts of megabytes).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../fuzz/Entries.h"
#include "platform/BridgeObjects.h"

namespace {

using fuzzentry::Scratch;

// Joins n copies of s, reserving the full size first so that texts of megabytes are built without
// repeated regrowth. n must not be negative: the cast to size_t would turn it into an enormous
// reservation.
std::string repeat(const std::string& s, int n) {
  std::string out;
  out.reserve(s.size() * static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Each case goes through the whole scene load rather than the parser alone: the text is written to
// disk, a new runtime reads it back, and the error comes out as the game would report it.
class SceneErrors : public ::testing::Test {
 protected:
  // One scratch folder serves all the tests of this fixture. It is made on first use, and each
  // load writes the same Bad.json again, so a test must not count on what an earlier one left
  // there.
  static Scratch& scratch() {
    static Scratch s({"scenes"});
    return s;
  }
  // Loads text as data/scenes/Bad.json; returns the load error ("" when it loaded).
  std::string load(const std::string& text) {
    // The size is passed along with the pointer, so the text goes to the file by length and not up
    // to a first zero byte.
    scratch().write("scenes/Bad.json", reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    engine::Runtime rt(scratch().dir());
    engine::register_engine_types(rt.registry);
    std::string error;
    // A build that failed without a message would come back as "", just like one that loaded. The
    // callers' check for an empty error therefore catches a silent failure too.
    const bool ok = rt.scenes.buildFile("scenes/Bad.json", *rt.world, error);
    // The world goes first, while the registry, log and assets of the runtime it was built from
    // are still alive.
    rt.world.reset();
    return ok ? "" : error;
  }
};

// Each bad scene must be refused, and its single error must hold every expected fragment. The
// fragments name the object, field or list index, so rewording an engine message means changing
// this table as well.
TEST_F(SceneErrors, BadScenesFailWithTheFileAndThePlace) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"number past a double", R"({"objects":[{"name":"A","rect":{"z":1e999}}]})", {"Bad.json", "1e999"}},
      {"number past a float", R"({"objects":[{"name":"A","rect":{"offset":[1e300,0]}}]})",
       {"object A, rect offset: 1e+300 is out of range"}},
      {"integer field past an int", R"({"objects":[{"name":"A","components":[{"type":"RowLayout","count":4294967296}]}]})",
       {"object A, field count: the integer 4294967296 is out of range"}},
      {"integral float field past an int", R"({"objects":[{"name":"A","components":[{"type":"RowLayout","count":1e300}]}]})",
       {"object A, field count: the integer 1e+300 is out of range"}},
      {"float field past a float", R"({"objects":[{"name":"A","components":[{"type":"Image","alpha":-1e39}]}]})",
       {"object A, field alpha: the number -1e+39 is out of range"}},
      {"a slash in a name", R"({"objects":[{"name":"Canvas","children":[{"name":"a/b"}]}]})",
       {"object \"a/b\" (under Canvas): a name cannot hold \"/\""}},
      {"template not a name", R"({"template":7})", {"Bad.json", "\"template\" is string, not number"}},
      {"components not a list", R"({"objects":[{"name":"A","components":{"type":"Image"}}]})",
       {"object A: \"components\" is a list"}},
      {"component without type", R"({"objects":[{"name":"A","components":[{"type":3}]}]})",
       {"object A: a component needs a \"type\""}},
      {"active not a flag", R"({"objects":[{"name":"A","active":"yes"}]})", {"object A: \"active\" is true or false"}},
      {"override not an object", R"({"objects":[{"name":"A"}],"overrides":[5]})",
       {"overrides[0]: needs \"path\" (text)"}},
      {"override rect not an object", R"({"objects":[{"name":"A"}],"overrides":[{"path":"A","rect":[1]}]})",
       {"overrides[0] (A): \"rect\" is object, not array"}},
      {"data pad too large", R"({"objects":[{"name":"A","components":[{"type":"Text","text":{"$data":"content/en.json","pointer":"/language","pad":2000000000}}]}]})",
       {"at /0/components/0/text: \"$data\" \"pad\" is a whole number from 0 to 1000"}},
      {"data file outside the data folder", R"({"objects":[{"name":"A","components":[{"type":"Text","text":{"$data":"../../etc/x.json"}}]}]})",
       {"file \"../../etc/x.json\" is not a path inside the data folder"}},
      {"data pointer not a text", R"({"objects":[{"name":"A","components":[{"type":"Text","text":{"$data":"content/en.json","pointer":4}}]}]})",
       {"\"pointer\" and \"pluck\" are texts"}},
      {"defines that double at every step",
       R"({"defines":{"A":"${B}${B}${B}${B}","B":"${C}${C}${C}${C}","C":"${D}${D}${D}${D}","D":"${E}${E}${E}${E}",)"
       R"("E":"${F}${F}${F}${F}","F":"${G}${G}${G}${G}","G":"${H}${H}${H}${H}","H":"${I}${I}${I}${I}",)"
       R"("I":"${J}${J}${J}${J}","J":"${K}${K}${K}${K}","K":")" + repeat("x", 64) + R"("},)"
       R"("objects":[{"name":"A","components":[{"type":"Text","text":"${A}."}]}]})",
       {"at /0/components/0/text: defines make a text longer than 1048576 bytes"}},
      {"objects 100,000 deep", R"({"objects":[)" + repeat(R"({"name":"a","children":[)", 100000) +
                                    repeat("]}", 100000) + "]}",
       {"Bad.json", "line 1: nested deeper than 256 levels"}},
      {"arrays 100,000 deep", "{\"defines\":{\"X\":\n" + repeat("[", 100000) + repeat("]", 100000) + "}}",
       {"line 2: nested deeper than 256 levels"}},
  };
  for (const Case& c : cases) {
    const std::string error = load(c.text);
    // A scene that loads ends the test here, since there is no message to search; a missing
    // fragment below is only recorded, and the remaining cases still run.
    ASSERT_FALSE(error.empty()) << c.what << ": loaded";
    for (const auto& e : c.expected) EXPECT_NE(error.find(e), std::string::npos) << c.what << ": " << error;
  }
}

// Sizes alone must not be refused. The long name has no define behind it and the scene must load
// all the same. The thousand uses of X expand to 2,000 bytes, so the text stays well below the
// limit of 1,048,576 bytes.
TEST_F(SceneErrors, LongNamesAndTextsStillLoad) {
  // A reference far longer than any stack frame budget, and a define used a thousand times.
  const std::string longName = repeat("N", 300000);
  const std::string text = R"({"defines":{"X":"xy"},"objects":[{"name":"A","components":[{"type":"Text","text":"${)" +
                           longName + R"(} )" + repeat("${X}", 1000) + R"("}]}]})";
  EXPECT_EQ(load(text), "");
}

// Paths are judged by their components, not by searching for two dots: "..x", "x.." and "..json"
// are ordinary names. A component that is exactly ".." is refused wherever it stands in these
// cases, even in "a//../x.json", which would resolve to a file inside the folder. The empty path
// and absolute paths are refused too.
TEST(DataPaths, OnlyPathsInsideTheDataFolderAreTaken) {
  const std::vector<std::pair<std::string, bool>> cases = {
      {"content/en.json", true},       {"en.json", true},          {"./content/en.json", true},
      {"content//en.json", true},      {"..x/y.json", true},       {"x../y.json", true},
      {"content/..json", true},        {"", false},                {"/etc/passwd", false},
      {"..", false},                   {"../x.json", false},       {"content/../../x.json", false},
      {"content/..", false},           {"content/../", false},     {"a//../x.json", false},
  };
  for (const auto& [path, inside] : cases) EXPECT_EQ(engine::insideDataFolder(path), inside) << path;
}

// The controller loader reports failure in two steps: it returns null, and the reason is then read
// from lastError(). The message names the state and the track, so that one bad key can be found in
// a large file.
TEST(ControllerErrors, KeyValuesOutOfRangeAreNamed) {
  static Scratch scratch({"anim"});
  const std::string text = R"({"states":{"Idle":{"tracks":[{"property":"alpha","keys":[[0,1e300]]}]}}})";
  scratch.write("anim/Big.json", reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  engine::Runtime rt(scratch.dir());
  // The controller is asked for by bare name, which stands for the anim/Big.json written above.
  EXPECT_EQ(rt.assets.controller("Big"), nullptr);
  EXPECT_NE(rt.assets.lastError().find("state Idle, track alpha: the value 1e+300 is out of range"), std::string::npos)
      << rt.assets.lastError();
}

TEST(ServicesErrors, NumbersOutOfRangeAreRejectedByName) {
  game::GameConfigBase config;
  std::string error;
  for (const char* text : {R"({"interstitialEveryLevels": 1e10})", R"({"interstitialEveryLevels": -2})",
                           R"({"interstitialEveryLevels": 1.5})"}) {
    EXPECT_FALSE(game::GameConfigBase::parse(text, config, error)) << text;
    EXPECT_NE(error.find("\"interstitialEveryLevels\" is a whole number from 0"), std::string::npos) << error;
  }
  EXPECT_FALSE(game::GameConfigBase::parse(R"({"version": 1e999})", config, error));
  EXPECT_FALSE(game::GameConfigBase::parse(repeat("[", 100000), config, error));
  EXPECT_NE(error.find("nested deeper than 256 levels"), std::string::npos) << error;

  std::vector<game::LevelEntry> levels;
  // 4294967297 is 2^32 + 1, so cut to 32 bits it would become 1 and collide with the index of
  // Level1. The error counts entries from zero, which makes the second one levels[1].
  const auto j = nlohmann::json::parse(R"({"levels":[{"scene":"Level1","index":1},{"scene":"Level2","index":4294967297}]})");
  EXPECT_FALSE(game::LevelSequence::parse(j, "levels.json", levels, error));
  EXPECT_NE(error.find("levels.json: levels[1]: \"index\" and \"number\" fit in 32 bits"), std::string::npos) << error;
}

TEST(ServicesErrors, SettingsOfTheWrongTypeKeepTheDefaultsAndAdsStillWork) {
  static Scratch scratch({"services"});
  fuzzentry::GameRuntime g(scratch.dir());
  engine::RingLogSink ring(256);
  g.rt.log.addSink(&ring);
  // Each of these values has the wrong type for its key. They must be in place before
  // ensureServices, which starts the services that read them.
  g.services.settings = {{"loadDelay", "soon"}, {"rewardedReady", 1}, {"loaded", false}, {"levelsFile", 3}};
  g.services.sourceFile = "settings.json";
  game::ensureServices(*g.rt.world);
  auto* app = g.rt.world->findObjectOfType<game::GameApplication>();
  ASSERT_NE(app, nullptr);
  bool closed = false;
  app->ShowInterstitial([&] { closed = true; });
  g.frames(600);
  EXPECT_TRUE(ring.contains("services settings.json: \"loadDelay\" has the wrong type (string); using the default"));
  EXPECT_TRUE(ring.contains("\"levelsFile\" has the wrong type (number)"));
  // The level list is still complete although "levelsFile" was a number, which shows that the
  // default was used and the services did not stop at the bad setting.
  EXPECT_EQ(app->sequence().levels().size(), 39u);
  // The ring is declared after g and so is destroyed before it. Taking it out here keeps the log
  // from writing to a dead sink while the runtime shuts down.
  g.rt.log.removeSink(&ring);
}

// The same image headers are measured twice, first by readImageSize directly and then through the
// asset store, which has its own way of reading the start of a file. Sound lengths follow.
TEST(MediaHeaders, SizesAndLengthsFromOddHeaders) {
  static Scratch scratch({"sounds"});
  struct Case {
    const char* what;
    std::string bytes;
    bool ok;
    // Compared only when ok is true; the zeros in the failing cases are fillers.
    float w, h;
  };
  // The attribute forms that must work are a "px" suffix, single quotes, and commas or spaces
  // between viewBox numbers. A viewBox gives its size by the third and fourth numbers, so "-1 -1
  // 10 20" measures 10 by 20 whatever its origin.
  const std::vector<Case> images = {
      {"width and height", R"(<svg xmlns="x" width="1080px" height='1920'>)", true, 1080, 1920},
      {"viewBox only", R"(<svg viewBox="0 0, 320 480" stroke-width="3">)", true, 320, 480},
      {"a stroke width is not the width", R"(<svg stroke-width="3" viewBox="-1 -1 10 20">)", true, 10, 20},
      {"a width of 200,000 digits", "<svg width=\"" + repeat("9", 200000) + "\" height=\"4\">", false, 0, 0},
      {"a viewBox of 30,000 numbers", "<svg viewBox=\"" + repeat("1 ", 30000) + "\">", false, 0, 0},
      {"no closing quote", "<svg height=\"4\" width=\"12", false, 0, 0},
  };
  for (const Case& c : images) {
    scratch.write("sounds/x.svg", reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size());
    float w = 0, h = 0;
    EXPECT_EQ(engine::readImageSize(scratch.path("sounds/x.svg"), w, h), c.ok) << c.what;
    if (c.ok) {
      EXPECT_EQ(w, c.w) << c.what;
      EXPECT_EQ(h, c.h) << c.what;
    }
  }
  // A scene's sprites are measured from the file's first 4 KB when they hold the first tag, and
  // from the whole file when they do not; the same sizes either way.
  static Scratch sprites({"sprites"});
  std::vector<Case> headed = images;
  // The 5,000-byte attribute pushes width and height beyond the first 4,096 bytes, so reading the
  // head alone cannot find them and the whole file is needed.
  headed.push_back({"a first tag past the head", "<svg data-x=\"" + repeat("a", 5000) + "\" width=\"120\" height=\"80\">", true,
                    120, 80});
  headed.push_back({"the tag after a 5 KB comment", "<!--" + repeat("-", 5000) + "--><svg width=\"7\" height=\"9\">", true, 7, 9});
  // The length 24 is given explicitly because the header contains zero bytes, at which a string
  // made from the bare literal would end.
  headed.push_back({"a PNG header", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x01\x00\0\0\x00\x40", 24) + "rest", true, 256,
                    64});
  for (std::size_t i = 0; i < headed.size(); ++i) {
    const Case& c = headed[i];
    // Each case gets a sprite name and a store of its own, so no result can come from a sprite
    // loaded for an earlier case.
    const std::string name = "s" + std::to_string(i);
    // rfind with position 0 tests only the start of the bytes, so the extension follows the real
    // content of the case.
    const std::string ext = c.bytes.rfind("\x89PNG", 0) == 0 ? ".png" : ".svg";
    sprites.write("sprites/" + name + ext, reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size());
    engine::Log log;
    engine::AssetStore assets(sprites.dir(), log);
    const engine::Sprite* sprite = assets.sprite(name);
    // A file that cannot be measured still yields a sprite, marked as missing, so callers get an
    // object and not null.
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(!sprite->missing, c.ok) << c.what;
    if (c.ok) {
      EXPECT_EQ(sprite->width, c.w) << c.what;
      EXPECT_EQ(sprite->height, c.h) << c.what;
    }
  }

  {
    // No file under either name: missing, and the message names the first.
    engine::Log log;
    engine::RingLogSink ring(8);
    log.addSink(&ring);
    engine::AssetStore assets(sprites.dir(), log);
    const engine::Sprite* none = assets.sprite("nothing");
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->missing);
    EXPECT_TRUE(ring.contains("sprite nothing: no file " + sprites.path("sprites/nothing.svg")));
    log.removeSink(&ring);
  }

  // A chunk size of 0xFFFFFFF8 once wrapped the position back onto the same chunk, forever.
  std::string wav = "RIFF\x24\0\0\0WAVE" + std::string("junk\xf8\xff\xff\xff", 8) + std::string(16, '\0');
  scratch.write("sounds/x.wav", reinterpret_cast<const std::uint8_t*>(wav.data()), wav.size());
  double seconds = 0;
  EXPECT_FALSE(engine::readClipLength(scratch.path("sounds/x.wav"), seconds));

  // Ogg: the length is the last page's granule position over the rate; a page whose granule is
  // all ones ends no packet and is skipped rather than read as 10^14 years.
  auto page = [](std::uint64_t granule, const std::string& body) {
    std::string p = "OggS" + std::string(2, '\0');
    // Ogg stores the granule position in 64 bits with the lowest byte first.
    for (int i = 0; i < 8; ++i) p += static_cast<char>((granule >> (8 * i)) & 0xff);
    // Serial number, sequence number and checksum, four bytes each. They are left at zero, and the
    // reader has to accept the page like that.
    p += std::string(12, '\0');
    p += static_cast<char>(1);  // one segment
    // The single segment length is one byte, and 255 would mean that the packet continues, so a
    // body must stay shorter than that. The longest one here, ident, has 32 bytes.
    p += static_cast<char>(body.size());
    return p + body;
  };
  // The sample rate is the four bytes 44 ac 00 00, lowest first: 0xAC44 = 44100.
  const std::string ident = std::string("\x01vorbis", 7) + std::string(4, '\0') + "\x02" + std::string("\x44\xac\0\0", 4) +
                            std::string(16, '\0');
  // The middle page decides the length: 44100 * 3 = 132300 samples at 44100 a second give 3.0
  // seconds.
  const std::string ogg = page(0, ident) + page(44100 * 3, std::string(8, 'a')) + page(~0ull, std::string(8, 'b'));
  scratch.write("sounds/x.ogg", reinterpret_cast<const std::uint8_t*>(ogg.data()), ogg.size());
  ASSERT_TRUE(engine::readClipLength(scratch.path("sounds/x.ogg"), seconds));
  EXPECT_DOUBLE_EQ(seconds, 3.0);
}

// Found replaying the level template as a template: while the world is cleared, a Destroyed
// hook that looks up a singleton walked the components of a root freed just before.
struct Seeker : engine::Component {
  // Belongs to the test. It must be set before the object is destroyed, as the hook uses it
  // unchecked, and the vector must outlive the world.
  std::vector<Seeker*>* found = nullptr;
  // Records the result even when it is null, so the size of the vector also tells how many hooks
  // ran.
  void Destroyed() override { found->push_back(world().findObjectOfType<Seeker>()); }
};

TEST(WorldTeardown, DestroyedHooksMayLookUpOtherObjects) {
  engine::Runtime rt(fuzzentry::realDataDir());
  // The type is registered before the first add<Seeker>() below.
  rt.registry.type<Seeker>("Seeker");
  std::vector<Seeker*> found;
  for (const char* name : {"A", "B", "C"}) {
    engine::Object* o = rt.world->createObject(name);
    // The seekers sit on children of three separate roots, so later hooks run when earlier roots
    // are already gone.
    rt.world->createObject("Child", o)->add<Seeker>()->found = &found;
  }
  rt.world->frame();
  // Done by hand while found is still alive: found is declared after rt, so leaving it to rt's
  // destructor would let the hooks write to a dead vector.
  rt.world.reset();  // under ASan, a stale tree order is a use after free here
  // Everything is going, so no lookup may find anything.
  EXPECT_EQ(found, std::vector<Seeker*>(3, nullptr));
}

}  // namespace
