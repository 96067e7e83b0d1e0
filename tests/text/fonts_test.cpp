/*
 * Checks which font serves a text, from the face number on a run to the files the process holds
 * open. The TextTest cases get a fresh engine each on the installed fonts. The TextFonts cases
 * build their own, after preparing a font folder or the environment where they need one, because
 * the setup has to be in place before the engine looks for fonts. They also call SDL_Init
 * themselves and close the engine's scope before they clean up or check that files were released.
 */
#include <algorithm>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "../support/ScopedEnv.h"
#include "Samples.h"
#include "TextFixture.h"

using namespace engine::text;

namespace {

// Gives the face of the first run that holds the whole piece, or -1 if none does, as when the
// piece is split between two faces.
int faceOf(const Layout& layout, const std::string& piece) {
  for (const Line& line : layout.lines)
    for (const auto& run : line.runs)
      if (run.text.find(piece) != std::string::npos) return run.font;
  return -1;
}

bool opened(FontSet& fonts, const std::string& file) {
  const auto files = fonts.openedFiles();
  return std::find(files.begin(), files.end(), file) != files.end();
}

}  // namespace

TEST_F(TextTest, EverySampleSentenceHasAllItsGlyphs) {
  for (const auto& sample : text_samples::kSentences)
    EXPECT_TRUE(text.hasGlyphs(sample.text, style(std::string(sample.language)))) << sample.language;
  // Empty text has no character that could be missing, so it counts as covered.
  EXPECT_TRUE(text.hasGlyphs("", style()));
  EXPECT_FALSE(text.hasGlyphs("\uE000", style()));           // private use: no font has it
  // One uncovered character is enough, even between letters the fonts have.
  EXPECT_FALSE(text.hasGlyphs("ok \uE123 ok", style("ja")));
}

TEST_F(TextTest, EachScriptGetsItsFace) {
  struct Case {
    const char* text;
    const char* language;
    const char* piece;
    int face;
  };
  // Script comes first and language settles the Han characters: 我爱 is Simplified under zh and
  // Traditional under zh-TW, while kana and Hangul get their own faces even under en. Latin words
  // inside CJK or Arabic text stay with Sans.
  const Case cases[] = {
      {"私はTokyoが好き", "ja", "私は", CjkJapanese},  {"私はTokyoが好き", "ja", "Tokyo", Sans},
      {"我爱Tokyo", "zh", "我爱", CjkSimplified},       {"我爱Tokyo", "zh", "Tokyo", Sans},
      {"我爱台北", "zh-TW", "我爱", CjkTraditional},    {"나는 Seoul", "ko", "나는", CjkKorean},
      {"かな", "en", "かな", CjkJapanese},              {"한글", "en", "한글", CjkKorean},
      {"مرحبا Sara", "ar", "مرحبا", Arabic},            {"مرحبا Sara", "ar", "Sara", Sans},
      {"Привет, Tiếng Việt", "ru", "Привет", Sans},    {"Привет, Tiếng Việt", "ru", "Tiếng", Sans},
  };
  for (const Case& c : cases) {
    const Layout layout = text.layout(c.text, style(c.language), 0, 0);
    EXPECT_EQ(faceOf(layout, c.piece), c.face) << c.text << " / " << c.piece;
  }
}

TEST_F(TextTest, TextIsComposedBeforeLayout) {
  // e with U+0301 must become é, and e with U+0323 and U+0302 the single letter ệ. The comparison
  // is by bytes, so a decomposed result that looks the same fails. A width of 0 must not wrap the
  // text.
  const Layout layout = text.layout("Cafe\u0301 Vie\u0323\u0302t", style("vi"), 0, 0);
  ASSERT_EQ(layout.lines.size(), 1u);
  EXPECT_EQ(visualText(layout.lines[0]), "Café Việt");
}

TEST_F(TextTest, TheCjkCollectionOpensOnlyForCjkText) {
  // Latin text in a ja style: the language alone must not open the collection. The check for its
  // absence has to come before 日本語 is laid out.
  text.layout("Hello there, no ideographs here.", style("ja"), 800, 200);
  text.layout("مرحبا", style("ar"), 800, 200);
  EXPECT_TRUE(opened(text.fonts(), "NotoSans-Regular.ttf"));
  EXPECT_FALSE(opened(text.fonts(), "NotoSansCJK-Regular.ttc"));
  text.layout("日本語", style("ja"), 800, 200);
  EXPECT_TRUE(opened(text.fonts(), "NotoSansCJK-Regular.ttc"));
}

// The CJK sizes share one face: each use gets it at the size asked for, whatever came between,
// and the layout of a size is the same before and after another size was used.
TEST_F(TextTest, CjkSizesShareAFaceAndEachUseHasItsOwnSize) {
  FontSet& fonts = text.fonts();
  TTF_Font* small = fonts.font(CjkJapanese, 20, false, false);
  ASSERT_NE(small, nullptr);
  // Kept as a number because small and large are the same pointer: asking for size 40 also changes
  // what small measures.
  const int smallHeight = TTF_FontHeight(small);
  TTF_Font* large = fonts.font(CjkJapanese, 40, false, false);
  ASSERT_NE(large, nullptr);
  EXPECT_EQ(large, small);
  EXPECT_NEAR(TTF_FontHeight(large), 2 * smallHeight, 2);
  EXPECT_EQ(TTF_FontHeight(fonts.font(CjkJapanese, 20, false, false)), smallHeight);
  // Puts the face back at 40, so that a probe which resized it would show in the height below.
  fonts.font(CjkJapanese, 40, false, false);
  EXPECT_TRUE(fonts.hasGlyph(CjkJapanese, U'日'));
  EXPECT_NEAR(TTF_FontHeight(large), 2 * smallHeight, 2) << "a coverage probe resized the face (and flushed its glyphs)";

  TextStyle normal = style("ja"), big = style("ja");
  normal.size = 32;
  big.size = 64;
  // The big layout runs between this one and its repeat, so a size left behind on the shared face
  // would change the repeated width.
  const float before = text.layout("日本語の文", normal, 0, 0).width;
  EXPECT_NEAR(text.layout("日本語の文", big, 0, 0).width, 2 * before, 2);
  // The extra argument of 1.5 must leave the layout width exactly as it was, not just near it.
  EXPECT_EQ(text.layout("日本語の文", normal, 0, 0, 1.5f).width, before);
}

TEST_F(TextTest, BoldUsesTheBoldFaceAndIsWider) {
  TextStyle bold = style();
  bold.bold = true;
  const float regular = text.layout("Bold words", style(), 0, 0).width;
  EXPECT_GT(text.layout("Bold words", bold, 0, 0).width, regular);
  // Thickened regular letters could be wider too; the opened file shows that the real bold face
  // was used.
  EXPECT_TRUE(opened(text.fonts(), "NotoSans-Bold.ttf"));
}

namespace {

// The process id keeps test runs going on at the same time apart, and remove_all clears what an
// earlier run with the same id left. The caller deletes the folder.
std::filesystem::path freshDir(const std::string& name) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("sir-text-" + name + "-" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

// Linux lists each mapped file's path at the end of a line here. The slash makes the whole name
// match, so "Sans.ttf" isn't found in "PlayersSans.ttf".
bool mappedNow(const std::string& fileName) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.ends_with("/" + fileName)) return true;
  return false;
}

bool openNow(const std::string& fileName) {
  std::error_code ec;
  for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    // Entries are links to the open files. One that can't be read is skipped through ec instead of
    // throwing, since descriptors can close during the walk.
    const std::filesystem::path target = std::filesystem::read_symlink(fd.path(), ec);
    if (!ec && target.filename() == fileName) return true;
  }
  return false;
}

}  // namespace

TEST(TextFonts, MissingFontsAreReportedByNameAndNothingBreaks) {
  ASSERT_EQ(SDL_Init(0), 0);
  const std::filesystem::path empty = freshDir("no-fonts");
  engine::Log log;
  engine::RingLogSink ring;
  log.addSink(&ring);
  {
    TextEngine text(log, {empty});
    TextStyle s;
    // The messages checked below come from this layout: Latin letters ask for Noto Sans, and 日本
    // under en asks for the Simplified Chinese face, hence zh-cn.
    const Layout layout = text.layout("Hello 日本", s, 400, 100);
    EXPECT_TRUE(ring.contains("no font for Noto Sans nor any other for the language en under " + empty.string()));
    EXPECT_TRUE(ring.contains("no font for Noto Sans CJK SC nor any other for the language zh-cn"));
    EXPECT_FALSE(text.hasGlyphs("Hello", s));
    SDL_Surface* surface = text.render(layout, 400, 100);
    // Without a single font, render must still return a surface.
    ASSERT_NE(surface, nullptr);
    SDL_FreeSurface(surface);
    const size_t lines = ring.lines().size();
    text.layout("Hello again", s, 400, 100);
    EXPECT_EQ(ring.lines().size(), lines);  // each missing face is reported once
  }
  // ring is declared after log and so destroyed first; it's taken out before log could be left
  // pointing at it.
  log.removeSink(&ring);
  std::filesystem::remove_all(empty);
}

// Without the Noto family a face takes a font fontconfig has for its language, and says so;
// a language no font writes is a missing face, not a font full of boxes.
TEST(TextFonts, AFontOfTheLanguageStandsInForAMissingFamily) {
  ASSERT_EQ(SDL_Init(0), 0);
  const std::filesystem::path folder = freshDir("dejavu-only");
  // The link is made even if its target doesn't exist, so on a system without this font the test
  // fails at the hasGlyphs check below.
  std::filesystem::create_symlink("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", folder / "DejaVuSans.ttf");
  engine::Log log;
  engine::RingLogSink ring;
  log.addSink(&ring);
  {
    TextEngine text(log, {folder});
    TextStyle s;
    EXPECT_TRUE(text.hasGlyphs("Hello, Tiếng Việt", s));
    EXPECT_GT(text.layout("Hello", s, 0, 0).width, 0);
    EXPECT_TRUE(opened(text.fonts(), "DejaVuSans.ttf"));
    EXPECT_TRUE(ring.contains("text: Noto Sans is not installed; language en is drawn with DejaVu Sans"));
    s.language = "ja";
    EXPECT_FALSE(text.hasGlyphs("日本語", s));
    EXPECT_TRUE(ring.contains("no font for Noto Sans CJK JP nor any other for the language ja under " + folder.string()));
  }
  log.removeSink(&ring);
  std::filesystem::remove_all(folder);
}

// The system's fontconfig decides: a font in ~/.local/share/fonts is found, and the user's
// fonts.conf can turn the system's Noto Sans away.
TEST(TextFonts, TheUsersFontFolderAndFontsConfCount) {
  ASSERT_EQ(SDL_Init(0), 0);
  const std::filesystem::path home = freshDir("home");
  std::filesystem::create_directories(home / ".local/share/fonts");
  std::filesystem::create_directories(home / ".config/fontconfig");
  // The copy has the same family inside but another file name, so openedFiles can tell it from the
  // system's font, and the rejected path pattern doesn't cover it.
  std::filesystem::copy_file("/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
                             home / ".local/share/fonts/PlayersSans.ttf");
  // The stream is a temporary, closed at the end of the statement, so the file is complete before
  // fontconfig reads it.
  std::ofstream(home / ".config/fontconfig/fonts.conf")
      << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig><selectfont><rejectfont>"
         "<glob>/usr/share/fonts/truetype/noto/NotoSans-*</glob></rejectfont></selectfont></fontconfig>\n";
  // Set before the engine is built and restored when the test ends. The XDG variables are needed
  // as well, because values from the user's session would take precedence over folders under HOME.
  ScopedEnv h("HOME", home.string());
  ScopedEnv c("XDG_CONFIG_HOME", (home / ".config").string());
  ScopedEnv d("XDG_DATA_HOME", (home / ".local/share").string());
  ScopedEnv k("XDG_CACHE_HOME", (home / ".cache").string());
  engine::Log log;
  {
    TextEngine text(log);
    TextStyle s;
    EXPECT_GT(text.layout("Hello", s, 0, 0).width, 0);
    EXPECT_TRUE(opened(text.fonts(), "PlayersSans.ttf"));
    EXPECT_FALSE(opened(text.fonts(), "NotoSans-Regular.ttf"));
  }
  std::filesystem::remove_all(home);
}

// No font is read whole. The Latin font is mapped while fonts use it; the CJK collection is read
// through a stream, never mapped (a mapping counted the pages around every glyph touched as the
// game's memory), its file held open while fonts use it. Both go with the engine.
TEST(TextFonts, FontFilesAreOpenWhileInUseAndTheCjkCollectionIsNeverMapped) {
  ASSERT_EQ(SDL_Init(0), 0);
  engine::Log log;
  {
    TextEngine text(log);
    TextStyle s;
    s.language = "ja";
    // Japanese and Latin together, so that both font files come into use.
    const Layout layout = text.layout("日本語のテキスト Tokyo", s, 800, 200);
    SDL_Surface* drawn = text.render(layout, 800, 200);
    ASSERT_NE(drawn, nullptr);
    SDL_FreeSurface(drawn);
    // Without this, the "not mapped" check would also pass if the collection had never been
    // opened.
    ASSERT_TRUE(opened(text.fonts(), "NotoSansCJK-Regular.ttc"));
    EXPECT_TRUE(mappedNow("NotoSans-Regular.ttf"));
    EXPECT_FALSE(mappedNow("NotoSansCJK-Regular.ttc"));
    EXPECT_TRUE(openNow("NotoSansCJK-Regular.ttc"));
    EXPECT_GT(layout.width, 0);
    EXPECT_TRUE(text.hasGlyphs("日本語のテキスト", s));
  }
  // These look at the whole process, after the engine's scope has ended; another engine still
  // alive would keep the files in use.
  EXPECT_FALSE(mappedNow("NotoSans-Regular.ttf"));
  EXPECT_FALSE(openNow("NotoSansCJK-Regular.ttc"));
}
