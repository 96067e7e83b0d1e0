#pragma once
// Runs driver scripts in-process on the DriverTest build, with a probe component kept across
// loads: it schedules pings at 0.5 s and 4.5 s, reports a stored value in its first frame and
// can unlock the scene's locked button (so one tap can change what the next tap sees).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Driver.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/store/PreferenceStore.h"
#include "engine/ui/Button.h"

namespace drivertest {

struct DriverProbe : engine::Component {
  int level = 7;
  float ratio = 0.25f;
  std::string label = "probe";
  bool flag = true;
  std::vector<int> numbers{1, 2, 3};
  engine::ObjectRef target;
  std::vector<engine::ObjectRef> targets;

  void Created() override {
    invoke("Ping", 0.5);
    invoke("Ping", 4.5);
  }
  void FirstFrame() override {
    auto* store = world().service<engine::PreferenceStore>();
    world().stream().emit("probe first-frame Coins=" + std::to_string(store->getInt("Coins")));
  }
  void Ping() { world().stream().emit("ping"); }
  void Unlock() {
    if (engine::Object* o = world().find("Canvas/Locked")) o->get<engine::Button>()->interactable = true;
  }
  void Add(int n) { level += n; }
};

struct RunResult {
  int status = -1;
  std::string out, err;
};

inline app::AppOptions testOptions() {
  app::AppOptions o;
  o.headless = true;
  o.dataDir = SIR_TEST_DIR "/../data";
  o.build = "DriverTest";
  return o;
}

// A folder of this test process's own, removed at its end: the test runs of other checkouts on
// the machine use the same test names, and would overwrite each other's files and find each
// other's stores held.
inline const std::string& processTempFolder() {
  static const struct Folder {
    Folder() {
      std::string tmpl = ::testing::TempDir() + "sir-test-XXXXXX";
      path = mkdtemp(tmpl.data()) ? tmpl + "/" : ::testing::TempDir();
    }
    ~Folder() {
      std::error_code ec;
      if (path != ::testing::TempDir()) std::filesystem::remove_all(path, ec);
    }
    std::string path;
  } folder;
  return folder.path;
}

inline std::string tempPath(const std::string& name) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string file = std::string("driver-") + info->test_suite_name() + "-" + info->name() + "-" + name;
  for (char& c : file)
    if (c == '/') c = '_';
  return processTempFolder() + file;
}

// Sets up an App the way main does, plus the probe.
inline void addProbe(app::App& a) {
  auto& reg = a.runtime().registry;
  reg.type<DriverProbe>("DriverProbe")
      .field("level", &DriverProbe::level)
      .field("ratio", &DriverProbe::ratio)
      .field("label", &DriverProbe::label)
      .field("flag", &DriverProbe::flag)
      .field("numbers", &DriverProbe::numbers)
      .field("target", &DriverProbe::target)
      .field("targets", &DriverProbe::targets)
      .op("Ping", &DriverProbe::Ping)
      .op("Unlock", &DriverProbe::Unlock)
      .op("Add", &DriverProbe::Add);
  for (int n : {3, 7})
    reg.alias("Probe" + std::to_string(n), "DriverProbe", [n](engine::Component& c) { static_cast<DriverProbe&>(c).level = n; },
              [n](const engine::Component& c) { return static_cast<const DriverProbe&>(c).level == n; });
  a.onNewWorld([](app::App& app) {
    engine::World& w = app.world();
    engine::Object* root = w.createObject("Probe");
    root->keepAcrossLoads = true;
    root->add<DriverProbe>();
    engine::Object* unlocker = w.createObject("Unlocker", root);
    auto* b = unlocker->add<engine::Button>();
    b->onClick.push_back({engine::ObjectRef(root), "DriverProbe", "Unlock", {}});
  });
}

inline RunResult runScript(const std::string& script, app::AppOptions options = testOptions()) {
  if (options.prefs.empty()) options.prefs = tempPath("prefs.db");
  std::remove(options.prefs.c_str());
  app::App a(options);
  addProbe(a);
  std::ostringstream out, err;
  app::Driver d(a, out, err, {"test.txt", options.junit, options.screenshotOnFail});
  RunResult r;
  std::string error;
  if (!a.init(error)) {
    r.status = 2;
    r.err = error;
    return r;
  }
  std::istringstream in(script);
  r.status = d.run(in);
  r.out = out.str();
  r.err = err.str();
  return r;
}

// The output lines that are not stream lines (query values, notices).
inline std::vector<std::string> printed(const std::string& out) {
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);)
    if (!l.empty() && l[0] != '@') lines.push_back(l);
  return lines;
}

inline bool contains(const std::string& hay, const std::string& needle) { return hay.find(needle) != std::string::npos; }

}  // namespace drivertest
