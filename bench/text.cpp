// Text costs per frame: laying out one question-length sentence, and a label's texture when the
// cache has it versus when it must lay out, draw and upload it. Beside each, the plain SDL_ttf
// program: the sentence measured (TTF_SizeUTF8), drawn wrapped and uploaded, or a texture found
// in a map, with the one Noto font that covers it opened once.
#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Utf16.h"
#include "engine/text/TextEngine.h"

using namespace engine::text;
using engine::utf16Length;
using engine::utf16Prefix;

namespace {

struct Sentence {
  const char* language;
  const char* text;  // about 60 characters
  const char* font;  // the Noto face that covers it, for the plain program
};

const Sentence kSentences[] = {
    {"en", "Do you remember the first time we met at the café by the sea?", "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"},
    {"ar", "هل تتذكر أول مرة التقينا فيها في المقهى الصغير بجانب النهر؟", "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf"},
    {"ja", "川のそばの小さなカフェで初めて会った日のこと、覚えていますか？「もちろん」と彼は言った。あの日は冷たい雨が降っていたね。",
     "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"},
};

struct Fixture {
  Fixture() : text(log) {
    SDL_Init(0);
    target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer = SDL_CreateSoftwareRenderer(target);
  }
  ~Fixture() {
    text.clearCache();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
  }
  engine::Log log;
  TextEngine text;
  SDL_Surface* target;
  SDL_Renderer* renderer;
};

TextStyle styleFor(const Sentence& s) {
  TextStyle style;
  style.language = s.language;
  style.halign = HAlign::Natural;
  return style;
}

// range(0): sentence; range(1): best fit into a box that forces shrinking; range(2): warm, the
// shaped widths of an earlier identical layout are cached (a label laid out again unchanged).
void BM_Layout(benchmark::State& state) {
  Fixture f;
  const Sentence& s = kSentences[state.range(0)];
  TextStyle style = styleFor(s);
  style.bestFit = state.range(1) != 0;
  const bool warm = state.range(2) != 0;
  const float boxH = style.bestFit ? 100 : 400;
  state.SetLabel(std::string(s.language) + (style.bestFit ? " best fit" : "") + (warm ? " warm" : " cold") +
                 ", " + std::to_string(engine::utf16Length(s.text)) + " units");
  for (auto _ : state) {
    if (!warm) f.text.clearCache();
    const auto laid = f.text.layout(s.text, style, 600, boxH);
    if (laid.lines.empty()) {
      state.SkipWithError("the sentence was laid out in no line");
      break;
    }
  }
}
BENCHMARK(BM_Layout)
    ->Args({0, 0, 0})->Args({1, 0, 0})->Args({2, 0, 0})->Args({0, 1, 0})
    ->Args({0, 0, 1})->Args({1, 0, 1})->Args({2, 0, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_TextureHit(benchmark::State& state) {
  Fixture f;
  const TextStyle style = styleFor(kSentences[0]);
  if (!f.text.texture(f.renderer, kSentences[0].text, style, 900, 400)) return state.SkipWithError("no texture for the sentence");
  for (auto _ : state) benchmark::DoNotOptimize(f.text.texture(f.renderer, kSentences[0].text, style, 900, 400));
}
BENCHMARK(BM_TextureHit)->Unit(benchmark::kMicrosecond);

void BM_TextureMiss(benchmark::State& state) {
  Fixture f;
  const TextStyle style = styleFor(kSentences[0]);
  for (auto _ : state) {
    f.text.clearCache();
    if (!f.text.texture(f.renderer, kSentences[0].text, style, 900, 400)) {
      state.SkipWithError("no texture for the sentence");
      break;
    }
  }
}
BENCHMARK(BM_TextureMiss)->Unit(benchmark::kMicrosecond);

// A question being typed: every frame the label holds one more character, so every frame is a
// texture miss, but the words typed so far keep their shaped widths.
void BM_TypewriterFrame(benchmark::State& state) {
  Fixture f;
  const TextStyle style = styleFor(kSentences[0]);
  const int total = engine::utf16Length(kSentences[0].text);
  int units = 0;
  for (auto _ : state) {
    units = units % total + 1;
    if (units == 1) f.text.clearCache();
    if (!f.text.texture(f.renderer, engine::utf16Prefix(kSentences[0].text, units), style, 900, 400)) {
      state.SkipWithError("no texture for the typed prefix");
      break;
    }
  }
}
BENCHMARK(BM_TypewriterFrame)->Unit(benchmark::kMicrosecond);

// --- the plain SDL_ttf program --------------------------------------------------------------

struct PlainTtf {
  explicit PlainTtf(const Sentence& s) {
    SDL_Init(0);
    TTF_Init();
    target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer = SDL_CreateSoftwareRenderer(target);
    font = TTF_OpenFont(s.font, 48);
    if (font) TTF_SetFontWrappedAlign(font, TTF_WRAPPED_ALIGN_CENTER);
  }
  ~PlainTtf() {
    if (font) TTF_CloseFont(font);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    TTF_Quit();
  }
  // Draws the text wrapped at 900 px and uploads it.
  SDL_Texture* texture(const char* text) {
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text, SDL_Color{0, 0, 0, 255}, 900);
    SDL_Texture* t = s ? SDL_CreateTextureFromSurface(renderer, s) : nullptr;
    SDL_FreeSurface(s);
    return t;
  }
  SDL_Surface* target;
  SDL_Renderer* renderer;
  TTF_Font* font = nullptr;
};

// range(0): sentence. One line's shaped width: what the layout does before breaking lines.
void BM_PlainTtfSize(benchmark::State& state) {
  const Sentence& s = kSentences[state.range(0)];
  PlainTtf p(s);
  if (!p.font) return state.SkipWithError((std::string("cannot open ") + s.font).c_str());
  int w = 0, h = 0;
  for (auto _ : state) {
    if (TTF_SizeUTF8(p.font, s.text, &w, &h) != 0 || w <= 0) {
      state.SkipWithError(TTF_GetError());
      break;
    }
  }
  state.SetLabel(s.language);
}
BENCHMARK(BM_PlainTtfSize)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_PlainTtfTextureHit(benchmark::State& state) {
  PlainTtf p(kSentences[0]);
  if (!p.font) return state.SkipWithError("cannot open Noto Sans");
  std::unordered_map<std::string, SDL_Texture*> cache{{kSentences[0].text, p.texture(kSentences[0].text)}};
  const std::string key = kSentences[0].text;
  for (auto _ : state) benchmark::DoNotOptimize(cache.find(key)->second);
  SDL_DestroyTexture(cache[key]);
}
BENCHMARK(BM_PlainTtfTextureHit)->Unit(benchmark::kMicrosecond);

void BM_PlainTtfTextureMiss(benchmark::State& state) {
  PlainTtf p(kSentences[0]);
  if (!p.font) return state.SkipWithError("cannot open Noto Sans");
  for (auto _ : state) {
    SDL_Texture* t = p.texture(kSentences[0].text);
    if (!t) {
      state.SkipWithError(TTF_GetError());
      break;
    }
    SDL_DestroyTexture(t);
  }
}
BENCHMARK(BM_PlainTtfTextureMiss)->Unit(benchmark::kMicrosecond);

void BM_PlainTtfTypewriterFrame(benchmark::State& state) {
  PlainTtf p(kSentences[0]);
  if (!p.font) return state.SkipWithError("cannot open Noto Sans");
  const int total = engine::utf16Length(kSentences[0].text);
  int units = 0;
  for (auto _ : state) {
    units = units % total + 1;
    SDL_Texture* t = p.texture(engine::utf16Prefix(kSentences[0].text, units).c_str());
    if (!t) {
      state.SkipWithError(TTF_GetError());
      break;
    }
    SDL_DestroyTexture(t);
  }
}
BENCHMARK(BM_PlainTtfTypewriterFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
