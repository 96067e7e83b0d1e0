// libFuzzer target for the driver's script parsing: lines, tokens, quoted words, JSON values,
// numbers, addresses (resolved against a small tree) and value comparison. A ScriptError is the
// expected answer to bad input; anything else escaping, or a crash, is a bug.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "app/DriverAddress.h"
#include "app/DriverScript.h"
#include "app/DriverValues.h"
#include "engine/Runtime.h"
#include "engine/register_engine_types.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace {

struct Scene {
  engine::Runtime rt{"/nonexistent"};
  Scene() {
    engine::register_engine_types(rt.registry);
    engine::World& w = *rt.world;
    engine::Object* canvas = w.createObject("Canvas");
    w.createObject("Title", canvas)->add<engine::Text>();
    engine::Object* play = w.createObject("Play", canvas);
    play->add<engine::Button>()->onClick.push_back({engine::ObjectRef(canvas), "Text", "x", {}});
    w.createObject("Item", canvas);
    w.createObject("Item", canvas);
    w.createObject("Settings Panel", canvas)->setActive(false);
    w.createObject("Text");
  }
};

void tryToken(engine::World& w, const app::Token& t) {
  try { (void)t.word(); } catch (const app::ScriptError&) {}
  try { (void)t.json(); } catch (const app::ScriptError&) {}
  try { (void)app::parseNumber(t, "n", -1e9, 1e9); } catch (const app::ScriptError&) {}
  try { (void)app::parseInteger(t, "n", -1000, 1000); } catch (const app::ScriptError&) {}
  try { (void)app::resolveAddress(w, t.text); } catch (const app::ScriptError&) {}
  try { (void)app::requireTypeRef(w, t.text, true); } catch (const app::ScriptError&) {}
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Scene scene;
  engine::World& w = *scene.rt.world;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  app::ScriptReader reader(in);
  const app::QueryValue values[] = {app::QueryValue::numbers3(1, 2, 3), app::QueryValue::quotedText("a \"b\""),
                                    app::QueryValue::name("Idle"),
                                    app::QueryValue::fromJson(nlohmann::json::parse(R"([1, "x", {"k": 0.5}])"))};
  for (;;) {
    std::optional<app::ScriptLine> line;
    try {
      line = reader.next();
    } catch (const app::ScriptError&) {
      continue;  // the reader has moved past the bad line
    }
    if (!line) break;
    for (const auto& t : line->tokens) tryToken(w, t);
    const std::vector<app::Token> rest(line->tokens.begin() + (line->tokens.empty() ? 0 : 1), line->tokens.end());
    for (const auto& v : values) {
      try { (void)app::matches(v, rest); } catch (const app::ScriptError&) {}
    }
  }
  return 0;
}
