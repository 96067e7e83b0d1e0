// Every view of the game in every language at every text size, laid out headless: each visible label and button
// stays on the screen and inside its card, does not overlap a label or button of its own layout
// group (the children of one parent), and no label's text is cut by its box. A label on a pill
// button's picture reads at a contrast of at least 4.5:1 against it; a row of the home view's
// buttons is centred on the screen, whichever of them show, and none covers the characters' feet.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <cmath>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "DriverFixture.h"
#include "app/GameAppHooks.h"
#include "engine/backend/Renderer.h"
#include "engine/data/Assets.h"
#include "engine/text/TextEngine.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Presentation.h"
#include "engine/ui/Text.h"
#include "game/Languages.h"
#include "home/ChangeLanguage.h"

namespace {

struct Box {
  float x0, y0, x1, y1;
  bool inside(const Box& o, float slack = 1) const {
    return x0 >= o.x0 - slack && y0 >= o.y0 - slack && x1 <= o.x1 + slack && y1 <= o.y1 + slack;
  }
  bool overlaps(const Box& o, float slack = 1) const {
    return std::min(x1, o.x1) - std::max(x0, o.x0) > slack && std::min(y1, o.y1) - std::max(y0, o.y0) > slack;
  }
  std::string str() const {
    std::ostringstream s;
    s << "[" << x0 << "," << y0 << " - " << x1 << "," << y1 << "]";
    return s.str();
  }
};

Box boxOf(const engine::WorldRect& r) { return {r.x, r.y, r.x + r.w, r.y + r.h}; }

std::string pathOf(const engine::Object& o) {
  std::string p = o.name();
  for (const engine::Object* a = o.parent(); a; a = a->parent()) p = a->name() + "/" + p;
  return p;
}

// The text engine the checks lay labels out with, as the draw pass does.
engine::text::TextEngine& textEngine() {
  static engine::Log log;
  static engine::text::TextEngine engine(log);
  return engine;
}

// Pixels of the label's text drawn outside its box: the layout moved a margin in, drawn on a
// surface that much larger all round.
int inkOutside(const engine::text::Layout& layout, float w, float h) {
  constexpr float kMargin = 40;
  engine::text::Layout moved = layout;
  for (auto& line : moved.lines) {
    line.y += kMargin;
    for (auto& run : line.runs) run.x += kMargin;
  }
  SDL_Surface* s = textEngine().render(moved, w + 2 * kMargin, h + 2 * kMargin);
  if (!s) return 0;
  int outside = 0;
  SDL_LockSurface(s);
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      const bool in = x >= kMargin && x < kMargin + w && y >= kMargin && y < kMargin + h;
      if (!in && (row[x] >> 24) > 40) ++outside;
    }
  }
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  return outside;
}

// The pictures labels sit on that are buttons or pills: their labels must read at 4.5:1.
const char* const kPillSprites[] = {"btn_secondary", "btn_primary"};

// The mean colour of a picture under a box (canvas pixels), the picture drawn in `rect` with its
// tint; nothing when no opaque pixel is under the box.
std::optional<engine::Color> colourUnder(const engine::Sprite& sprite, const engine::Color& tint,
                                         const engine::WorldRect& rect, const Box& box) {
  SDL_RWops* rw = SDL_RWFromFile(sprite.path.c_str(), "rb");
  const int w = static_cast<int>(rect.w), h = static_cast<int>(rect.h);
  SDL_Surface* raw = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
  if (rw) SDL_RWclose(rw);
  if (!raw) return std::nullopt;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  if (!s) return std::nullopt;
  double r = 0, g = 0, b = 0;
  long n = 0;
  const int x0 = std::max(0, static_cast<int>(box.x0 - rect.x)), x1 = std::min(s->w, static_cast<int>(box.x1 - rect.x));
  const int y0 = std::max(0, static_cast<int>(box.y0 - rect.y)), y1 = std::min(s->h, static_cast<int>(box.y1 - rect.y));
  SDL_LockSurface(s);
  for (int y = y0; y < y1; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = x0; x < x1; ++x) {
      if ((row[x] >> 24) < 200) continue;
      r += (row[x] >> 16) & 0xff;
      g += (row[x] >> 8) & 0xff;
      b += row[x] & 0xff;
      ++n;
    }
  }
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  if (n == 0) return std::nullopt;
  auto channel = [&](double sum, std::uint8_t t) { return static_cast<std::uint8_t>(sum / n * t / 255); };
  return engine::Color{channel(r, tint.r), channel(g, tint.g), channel(b, tint.b)};
}

struct Checked {
  const engine::Object* object;
  Box box;  // a button's rect, a label's laid-out text
};

// Runs in the game's world when a script calls it; collects what is wrong with the view.
struct LayoutProbe : engine::Component {
  std::string view;
  static std::vector<std::string>& faults() {
    static std::vector<std::string> f;
    return f;
  }
  static int& checks() {
    static int n = 0;
    return n;
  }

  void Check() {
    ++checks();
    engine::World& w = world();
    const engine::Canvas canvas;
    engine::layoutAll(w, canvas);
    const Box screen{0, 0, canvas.width, canvas.height};
    std::vector<Checked> shown;
    w.forEachObject([&](engine::Object& o) {
      if (!o.activeInTree() || engine::groupAlpha(o) <= 0.01f) return;
      if (auto* b = o.get<engine::Button>(); b && b->live()) {
        const auto* img = o.get<engine::Image>();
        if (!img || (img->live() && img->alpha > 0.01f)) shown.push_back({&o, boxOf(o.worldRect)});
      } else if (auto* t = o.get<engine::Text>(); t && t->live() && t->alpha > 0.01f && !t->text.empty()) {
        if (auto box = checkLabel(*t, o)) {
          shown.push_back({&o, *box});
          checkContrast(*t, o, *box);
        }
      }
    });
    for (const Checked& c : shown) {
      if (!c.box.inside(screen)) fault(*c.object, "leaves the screen: " + c.box.str());
      if (const engine::Object* card = cardOf(*c.object); card && !c.box.inside(boxOf(card->worldRect)))
        fault(*c.object, "leaves its card " + boxOf(card->worldRect).str() + ": " + c.box.str());
    }
    checkHomeRows(shown, screen);
    for (size_t i = 0; i < shown.size(); ++i)
      for (size_t j = i + 1; j < shown.size(); ++j)
        if (shown[i].object->parent() == shown[j].object->parent() && shown[i].box.overlaps(shown[j].box))
          fault(*shown[i].object, "overlaps " + shown[j].object->name() + ": " + shown[i].box.str() + " and " +
                                      shown[j].box.str());
  }

 private:
  // Buttons of the home view side by side (two or more at one height) make a row: it is centred.
  void checkHomeRows(const std::vector<Checked>& shown, const Box& screen) {
    std::vector<const Checked*> buttons;
    for (const Checked& c : shown)
      if (c.object->parent() && c.object->parent()->name() == "HomeUI" && c.object->get<engine::Button>()) buttons.push_back(&c);
    std::vector<bool> done(buttons.size(), false);
    for (size_t i = 0; i < buttons.size(); ++i) {
      if (done[i]) continue;
      const float mid = (buttons[i]->box.y0 + buttons[i]->box.y1) / 2;
      Box row = buttons[i]->box;
      int n = 0;
      for (size_t j = i; j < buttons.size(); ++j)
        if (!done[j] && std::fabs((buttons[j]->box.y0 + buttons[j]->box.y1) / 2 - mid) < 2) {
          done[j] = true;
          row = {std::min(row.x0, buttons[j]->box.x0), row.y0, std::max(row.x1, buttons[j]->box.x1), row.y1};
          ++n;
        }
      const float off = (row.x0 + row.x1) / 2 - (screen.x0 + screen.x1) / 2;
      if (n >= 2 && std::fabs(off) > 2)
        fault(*buttons[i]->object, "its row " + row.str() + " is " + std::to_string(static_cast<int>(off)) + " px off the centre");
    }
    // The feet: the shoes fill the lowest twentieth of a character's picture, across its legs.
    for (const char* who : {"Camera/Man", "Camera/Girl"}) {
      const engine::Object* c = world().find(who);
      if (!c || !c->activeInTree()) continue;
      const Box b = boxOf(c->worldRect);
      const float w = b.x1 - b.x0, h = b.y1 - b.y0;
      const Box feet{b.x0 + 0.3f * w, b.y1 - 0.05f * h, b.x1 - 0.3f * w, b.y1};
      for (const Checked* btn : buttons)
        if (btn->box.overlaps(feet)) fault(*btn->object, std::string("covers the feet of ") + who + ": " + btn->box.str());
    }
  }

  // A label on a pill button's picture (a button taking taps, or a counter) against the picture
  // under its text.
  void checkContrast(const engine::Text& t, const engine::Object& o, const Box& ink) {
    const engine::Object* back = o.parent();
    const engine::Image* img = back ? back->get<engine::Image>() : nullptr;
    if (!img || !img->live() || !img->sprite) return;
    const engine::Sprite& sprite = *img->sprite.get();
    if (std::none_of(std::begin(kPillSprites), std::end(kPillSprites), [&](const char* n) { return sprite.name == n; })) return;
    // A greyed placeholder (a button that cannot be taken yet) is not held to it.
    if (!(img->color == engine::Color{})) return;
    const auto under = colourUnder(sprite, img->color, back->worldRect, ink);
    if (!under) return;
    const double ratio = engine::contrastRatio(t.color, *under);
    if (ratio < 4.5) fault(o, "text contrast " + std::to_string(ratio).substr(0, 4) + ":1 against " + sprite.name + " " + under->hex());
  }

  // The label's text on the canvas, or nothing for a label the layout cannot judge (rotated).
  std::optional<Box> checkLabel(const engine::Text& t, const engine::Object& o) {
    const engine::WorldRect& r = o.worldRect;
    if (r.rotation != 0 || r.scale.x <= 0 || r.scale.y <= 0) return std::nullopt;
    const float w = r.w / r.scale.x, h = r.h / r.scale.y;
    const auto style = engine::backend::labelStyle(t, world().service<engine::UiLanguage>(),
                                                   world().service<engine::Presentation>());
    const engine::text::Layout layout = textEngine().layout(engine::backend::labelText(t), style, w, h);
    if (layout.lines.empty()) return std::nullopt;
    if (layout.truncated) fault(o, "text does not fit its box: \"" + t.text + "\"");
    if (const int n = inkOutside(layout, w, h); n > 0)
      fault(o, "text cut by its box (" + std::to_string(n) + " pixels): \"" + t.text + "\"");
    float x0 = w, x1 = 0;
    for (const auto& line : layout.lines) {
      x0 = std::min(x0, line.x);
      x1 = std::max(x1, line.x + line.width);
    }
    return Box{r.x + x0 * r.scale.x, r.y + std::max(0.0f, layout.inkTop) * r.scale.y, r.x + x1 * r.scale.x,
               r.y + std::min(h, layout.inkBottom) * r.scale.y};
  }

  static const engine::Object* cardOf(const engine::Object& o) {
    for (const engine::Object* a = o.parent(); a; a = a->parent())
      if (a->name() == "Card" && a->get<engine::Image>()) return a;
    return nullptr;
  }

  void fault(const engine::Object& o, const std::string& what) {
    const std::string& lang = world().service<engine::UiLanguage>() ? world().service<engine::UiLanguage>()->code : "?";
    const auto* shown = world().service<engine::Presentation>();
    const std::string size = std::to_string(static_cast<int>(std::lround((shown ? shown->textScale : 1) * 100)));
    faults().push_back(view + " [" + lang + " " + size + "%] " + pathOf(o) + ": " + what);
  }
};

std::vector<std::string> runViews(const std::string& script, const std::string& scene = "") {
  LayoutProbe::faults().clear();
  LayoutProbe::checks() = 0;
  app::AppOptions options = drivertest::testOptions();
  options.build = "main";
  options.scene = scene;
  options.prefs = drivertest::tempPath("prefs.db");
  std::remove(options.prefs.c_str());
  app::App a(options);
  game::installServices(a);
  a.runtime().registry.type<LayoutProbe>("LayoutProbe").field("view", &LayoutProbe::view).op("Check", &LayoutProbe::Check);
  a.onNewWorld([](app::App& app) {
    engine::Object* root = app.world().createObject("LayoutProbe");
    root->keepAcrossLoads = true;
    root->add<LayoutProbe>();
  });
  std::string error;
  EXPECT_TRUE(a.init(error)) << error;
  std::ostringstream out, err;
  app::Driver d(a, out, err, {"views.txt", "", ""});
  game::addDriverCommands(d);
  std::istringstream in(script);
  const int status = d.run(in);
  EXPECT_EQ(status, 0) << err.str() << out.str();
  return LayoutProbe::faults();
}

// The right answer of a level's first question (1 or 2), from the content's answer table.
int rightAnswer(int level) {
  std::ifstream in(SIR_DATA_DIR_FOR_TESTS "/content/answers.json");
  const nlohmann::json j = nlohmann::json::parse(in);
  return j["levels"][std::to_string(level)][0].get<int>();
}

std::string check(const std::string& view) { return "set LayoutProbe.view " + view + "\ncall LayoutProbe.Check\n"; }

// (language, text size in percent)
class ViewLayout : public ::testing::TestWithParam<std::tuple<int, int>> {};

// Home, the picker, settings and its accessibility panel, a question typing, the answers and the failed panel of level 1;
// the complete panel of level 10 (one question); the end scene.
TEST_P(ViewLayout, EveryLabelAndButtonFitsItsCardAndTheScreen) {
  const auto [language, size] = GetParam();
  const std::string lang = "setpref int CurrentLanguage " + std::to_string(language) + "\nsetpref int A11yTextSize " +
                           std::to_string(size) + "\nservices loaded now\n";
  std::vector<std::string> faults = runViews(
      lang + "waitfor 5 scene Level1\nframes 2\n" + check("home") +
      "tap Canvas/HomeUI/Language\nwait 0.6\n" + check("picker") + "tap LanguagesPop/Card/Close\nwait 0.3\n" +
      "tap Canvas/HomeUI/Settings\nwait 0.6\n" + check("settings") + "tap Settingsop/Card/Access/Button\nwait 0.6\n" +
      check("accessibility") + "tap A11yPop/Card/Close\nwait 0.3\ntap Settingsop/Card/Close\nwait 0.3\n" +
      "tap Canvas/HomeUI/Play\nwait 1.2\n" + check("typing") + "waitfor 20 active Canvas/GameUIC/2 1\nframes 2\n" +
      check("answers") + "tap Canvas/GameUIC/" + std::to_string(3 - rightAnswer(1)) + "\nwaitfor 10 active LvCandLvF/LevelFailed 1\nwait 0.6\n" +
      check("failed") + "quit\n");
  EXPECT_EQ(LayoutProbe::checks(), 7);
  std::vector<std::string> more = runViews(lang + "services level 10\nwaitfor 5 scene Level10\nframes 2\n"
                                                  "tap Canvas/HomeUI/Play\nwaitfor 20 active Canvas/GameUIC/2 1\n"
                                                  "tap Canvas/GameUIC/" + std::to_string(rightAnswer(10)) + "\n"
                                                  "waitfor 10 active LvCandLvF/LevelComplete 1\nwait 0.6\n" +
                                           check("complete") + "quit\n");
  faults.insert(faults.end(), more.begin(), more.end());
  more = runViews(lang + "frames 30\n" + check("end") + "quit\n", "EndGame");
  faults.insert(faults.end(), more.begin(), more.end());
  std::string all;
  for (const std::string& f : faults) all += f + "\n";
  EXPECT_TRUE(faults.empty()) << all;
}

INSTANTIATE_TEST_SUITE_P(Languages, ViewLayout, ::testing::Combine(::testing::Range(1, 12), ::testing::Values(100, 125, 150)),
                         [](const auto& info) {
                           return std::string(game::languageCode(std::get<0>(info.param))) + "_" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
