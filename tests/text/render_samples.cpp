// Writes a PNG of a wrapped sentence in each language, and one sheet of them all, to the folder
// named by SIR_TEXT_SAMPLES. Skipped without it: this is for looking, not for asserting.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Samples.h"
#include "engine/text/TextEngine.h"

using namespace engine::text;

namespace {

constexpr int kBoxW = 960;
constexpr int kBoxH = 180;
constexpr int kMargin = 20;

void frame(SDL_Surface* sheet, SDL_Rect r, uint32_t color) {
  SDL_Rect edges[] = {{r.x, r.y, r.w, 1}, {r.x, r.y + r.h - 1, r.w, 1}, {r.x, r.y, 1, r.h}, {r.x + r.w - 1, r.y, 1, r.h}};
  for (const SDL_Rect& e : edges) SDL_FillRect(sheet, &e, color);
}

// Copies a text surface onto the sheet with blending, inside a thin box outline.
void place(SDL_Surface* sheet, SDL_Surface* text, int x, int y) {
  SDL_Rect where{x, y, text->w, text->h};
  frame(sheet, where, SDL_MapRGB(sheet->format, 210, 210, 210));
  SDL_SetSurfaceBlendMode(text, SDL_BLENDMODE_BLEND);
  SDL_BlitSurface(text, nullptr, sheet, &where);
}

}  // namespace

TEST(RenderSamples, WritesOnePngPerLanguageAndASheet) {
  const char* dir = std::getenv("SIR_TEXT_SAMPLES");
  if (!dir || !*dir) GTEST_SKIP() << "set SIR_TEXT_SAMPLES to a folder to write the sample PNGs";
  std::filesystem::create_directories(dir);
  ASSERT_EQ(SDL_Init(0), 0);
  engine::Log log;
  engine::StderrLogSink sink;
  log.addSink(&sink);
  TextEngine engine(log);

  const int rows = static_cast<int>(text_samples::kSentences.size()) + 2;
  SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, kBoxW + 2 * kMargin, rows * (kBoxH + kMargin) + kMargin,
                                                      32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(sheet, nullptr);
  SDL_FillRect(sheet, nullptr, SDL_MapRGB(sheet->format, 255, 255, 255));

  int y = kMargin;
  for (const auto& sample : text_samples::kSentences) {
    TextStyle style;
    style.size = 44;
    style.language = std::string(sample.language);
    style.halign = HAlign::Natural;
    style.color = {30, 30, 60, 255};
    const Layout layout = engine.layout(sample.text, style, kBoxW, kBoxH);
    SDL_Surface* surface = engine.render(layout, kBoxW, kBoxH);
    ASSERT_NE(surface, nullptr);
    const std::string file = std::string(dir) + "/" + std::string(sample.language) + ".png";
    EXPECT_EQ(IMG_SavePNG(surface, file.c_str()), 0) << file;
    place(sheet, surface, kMargin, y);
    SDL_FreeSurface(surface);
    y += kBoxH + kMargin;
  }

  // Rich text and a right-to-left paragraph with a Latin name and digits in it.
  {
    TextStyle style;
    style.size = 40;
    style.rich = true;
    style.language = "ar";
    style.halign = HAlign::Natural;
    const std::string text =
        "<b>Bold</b>, <i>italic</i>, <b><i>both</i></b>, <color=#c03030>red</color>, <size=28>small</size> "
        "<3\nقالت <b>Sara</b>: <color=#2060c0>مرحبا</color> (2019)!";
    SDL_Surface* surface = engine.render(engine.layout(text, style, kBoxW, kBoxH), kBoxW, kBoxH);
    ASSERT_NE(surface, nullptr);
    place(sheet, surface, kMargin, y);
    SDL_FreeSurface(surface);
    y += kBoxH + kMargin;
  }

  // The same Han characters in the Japanese, Chinese and Korean faces, side by side.
  int x = kMargin;
  for (const char* language : {"ja", "zh", "ko"}) {
    TextStyle style;
    style.size = 40;
    style.language = language;
    const float w = kBoxW / 3.0f;
    const std::string text = std::string(language) + "\n" + std::string(text_samples::kRegionalHan);
    SDL_Surface* surface = engine.render(engine.layout(text, style, w, kBoxH), w, kBoxH);
    ASSERT_NE(surface, nullptr);
    place(sheet, surface, x, y);
    SDL_FreeSurface(surface);
    x += static_cast<int>(w);
  }
  const std::string sheetFile = std::string(dir) + "/text-samples.png";
  EXPECT_EQ(IMG_SavePNG(sheet, sheetFile.c_str()), 0);
  SDL_FreeSurface(sheet);
  log.removeSink(&sink);
}
