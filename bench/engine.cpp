// One frame of a large tree against the floor of plain virtual calls, and loading a big scene.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Runtime.h"
#include "engine/register_engine_types.h"

namespace {

struct Ticker : engine::Component {
  int n = 0;
  void Update() override { benchmark::DoNotOptimize(++n); }
};

struct PlainBase {
  virtual ~PlainBase() = default;
  virtual void Update() = 0;
};
struct PlainTicker : PlainBase {
  int n = 0;
  void Update() override { benchmark::DoNotOptimize(++n); }
};

constexpr int kObjects = 2000;
constexpr int kPerObject = 3;

void BM_WorldFrame(benchmark::State& state) {
  engine::Runtime rt(".");
  rt.registry.type<Ticker>("Ticker");
  engine::World& w = *rt.world;
  engine::Object* root = w.createObject("Root");
  for (int i = 0; i < kObjects; ++i) {
    engine::Object* o = w.createObject("O" + std::to_string(i), i % 10 == 0 ? root : root->child(root->childCount() - 1));
    for (int c = 0; c < kPerObject; ++c) o->add<Ticker>();
  }
  w.frame();
  for (auto _ : state) w.frame();
  state.SetItemsProcessed(state.iterations() * kObjects * kPerObject);
}
BENCHMARK(BM_WorldFrame);

void BM_PlainVirtualLoop(benchmark::State& state) {
  std::vector<std::unique_ptr<PlainBase>> v;
  for (int i = 0; i < kObjects * kPerObject; ++i) v.push_back(std::make_unique<PlainTicker>());
  for (auto _ : state)
    for (auto& p : v) p->Update();
  state.SetItemsProcessed(state.iterations() * kObjects * kPerObject);
}
BENCHMARK(BM_PlainVirtualLoop);

// A scene file of about 300 KB: nested objects with images, labels and buttons.
void BM_LoadBigScene(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "sir-bench-scene";
  fs::create_directories(dir / "scenes");
  nlohmann::json objects = nlohmann::json::array();
  for (int i = 0; i < 300; ++i) {
    nlohmann::json kids = nlohmann::json::array();
    for (int k = 0; k < 5; ++k)
      kids.push_back({{"name", "Item" + std::to_string(k)},
                      {"rect", {{"anchor", {0.5, 0}}, {"offset", {0, k * 80}}, {"size", {400, 70}}}},
                      {"components", {{{"type", "Text"}, {"text", "Label number " + std::to_string(k)}, {"fontSize", 40}},
                                      {{"type", "Button"}, {"interactable", true}}}}});
    objects.push_back({{"name", "Panel" + std::to_string(i)},
                       {"rect", {{"stretch", true}}},
                       {"components", {{{"type", "CanvasGroup"}, {"alpha", 0.5}}}},
                       {"children", kids}});
  }
  const std::string text = nlohmann::json{{"objects", objects}}.dump(1);
  std::ofstream(dir / "scenes" / "Big.json") << text;
  for (auto _ : state) {
    engine::Runtime rt(dir.string());
    engine::register_engine_types(rt.registry);
    rt.scenes.setBuild({"Big"});
    if (!rt.world->loadSceneNow("Big")) state.SkipWithError("load failed");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  state.counters["scene_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_LoadBigScene)->Unit(benchmark::kMillisecond);

}  // namespace
