// Text costs per frame: laying out one question-length sentence, and a label's texture when the
// cache has it versus when it must lay out, draw and upload it.
#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/text/TextEngine.h"

using namespace engine::text;
using engine::utf16Length;
using engine::utf16Prefix;

namespace {

struct Sentence {
  const char* language;
  const char* text;  // about 60 characters
};

const Sentence kSentences[] = {
    {"en", "Do you remember the first time we met at the café by the sea?"},
    {"ar", "هل تتذكر أول مرة التقينا فيها في المقهى الصغير بجانب النهر؟"},
    {"ja", "川のそばの小さなカフェで初めて会った日のこと、覚えていますか？「もちろん」と彼は言った。あの日は冷たい雨が降っていたね。"},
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
                 ", " + std::to_string(utf16Length(s.text)) + " units");
  for (auto _ : state) {
    if (!warm) f.text.clearCache();
    benchmark::DoNotOptimize(f.text.layout(s.text, style, 600, boxH));
  }
}
BENCHMARK(BM_Layout)
    ->Args({0, 0, 0})->Args({1, 0, 0})->Args({2, 0, 0})->Args({0, 1, 0})
    ->Args({0, 0, 1})->Args({1, 0, 1})->Args({2, 0, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_TextureHit(benchmark::State& state) {
  Fixture f;
  const TextStyle style = styleFor(kSentences[0]);
  f.text.texture(f.renderer, kSentences[0].text, style, 900, 400);
  for (auto _ : state) benchmark::DoNotOptimize(f.text.texture(f.renderer, kSentences[0].text, style, 900, 400));
}
BENCHMARK(BM_TextureHit)->Unit(benchmark::kMicrosecond);

void BM_TextureMiss(benchmark::State& state) {
  Fixture f;
  const TextStyle style = styleFor(kSentences[0]);
  for (auto _ : state) {
    f.text.clearCache();
    benchmark::DoNotOptimize(f.text.texture(f.renderer, kSentences[0].text, style, 900, 400));
  }
}
BENCHMARK(BM_TextureMiss)->Unit(benchmark::kMicrosecond);

// A question being typed: every frame the label holds one more character, so every frame is a
// texture miss, but the words typed so far keep their shaped widths.
void BM_TypewriterFrame(benchmark::State& state) {
  Fixture f;
  const TextStyle style = styleFor(kSentences[0]);
  const int total = utf16Length(kSentences[0].text);
  int units = 0;
  for (auto _ : state) {
    units = units % total + 1;
    if (units == 1) f.text.clearCache();
    benchmark::DoNotOptimize(f.text.texture(f.renderer, utf16Prefix(kSentences[0].text, units), style, 900, 400));
  }
}
BENCHMARK(BM_TypewriterFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
