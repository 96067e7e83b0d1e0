// One frame of a large tree against the same tree built plainly (nodes owning their children and
// heap components, walked depth first, a virtual Update each) and against the floor of virtual
// calls on a dense array; loading a big scene against parsing its file with the JSON library.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Runtime.h"
#include "engine/register_engine_types.h"
#include "support/PlainTree.h"

namespace {

struct Ticker : engine::Component {
  int n = 0;
  void Update() override { benchmark::DoNotOptimize(++n); }
};


constexpr int kObjects = 2000;
constexpr int kPerObject = 3;

// Object i hangs under the root every tenth time, else under the root's last child: the shape
// both trees share.
bool underRoot(int i) { return i % 10 == 0; }

void BM_WorldFrame(benchmark::State& state) {
  engine::Runtime rt(".");
  rt.registry.type<Ticker>("Ticker");
  engine::World& w = *rt.world;
  engine::Object* root = w.createObject("Root");
  Ticker* last = nullptr;
  for (int i = 0; i < kObjects; ++i) {
    engine::Object* o = w.createObject(std::string("O").append(std::to_string(i)), underRoot(i) ? root : root->child(root->childCount() - 1));
    for (int c = 0; c < kPerObject; ++c) last = o->add<Ticker>();
  }
  w.frame();
  for (auto _ : state) w.frame();
  // The last component of the tree updated once in every frame: the frame walked the whole tree.
  if (last->n != static_cast<int>(state.iterations()) + 1) state.SkipWithError("the frames did not update every component");
  state.SetItemsProcessed(state.iterations() * kObjects * kPerObject);
}
BENCHMARK(BM_WorldFrame);

void BM_PlainTree(benchmark::State& state) {
  bench::PlainNode root;
  for (int i = 0; i < kObjects; ++i) (underRoot(i) ? root : *root.children.back()).addChild(kPerObject);
  for (auto _ : state) root.update();
  state.SetItemsProcessed(state.iterations() * kObjects * kPerObject);
}
BENCHMARK(BM_PlainTree);

void BM_PlainVirtualLoop(benchmark::State& state) {
  std::vector<std::unique_ptr<bench::PlainComponent>> v;
  for (int i = 0; i < kObjects * kPerObject; ++i) v.push_back(std::make_unique<bench::PlainTicker>());
  for (auto _ : state)
    for (auto& p : v) p->Update();
  state.SetItemsProcessed(state.iterations() * kObjects * kPerObject);
}
BENCHMARK(BM_PlainVirtualLoop);

// A scene file of about 300 KB: nested objects with images, labels and buttons.
std::string bigSceneText() {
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
  return nlohmann::json{{"objects", objects}}.dump(1);
}

void BM_LoadBigScene(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("sir-bench-scene-" + std::to_string(getpid()));
  fs::create_directories(dir / "scenes");
  const std::string text = bigSceneText();
  std::ofstream(dir / "scenes" / "Big.json") << text;
  for (auto _ : state) {
    engine::Runtime rt(dir.string());
    engine::register_engine_types(rt.registry);
    rt.scenes.setBuild({"Big"});
    if (!rt.world->loadSceneNow("Big") || rt.world->roots().size() != 300) {
      state.SkipWithError("Big did not load with its 300 panels");
      break;
    }
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
  state.counters["scene_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_LoadBigScene)->Unit(benchmark::kMillisecond);

// The plain program beside it: the same file read and parsed by the JSON library.
void BM_ParseBigScene(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path file = fs::temp_directory_path() / ("sir-bench-scene-" + std::to_string(getpid()) + ".json");
  const std::string text = bigSceneText();
  std::ofstream(file) << text;
  for (auto _ : state) {
    std::ifstream in(file);
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (!doc.is_object() || doc["objects"].size() != 300) {
      state.SkipWithError("the scene file did not parse");
      break;
    }
  }
  fs::remove(file);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseBigScene)->Unit(benchmark::kMillisecond);

}  // namespace
