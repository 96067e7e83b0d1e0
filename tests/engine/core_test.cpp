// The engine's lifecycle, frame order, scheduler and scene loading, pinned with a probe
// component that records what happens to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Runtime.h"
#include "engine/register_engine_types.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

using namespace engine;

namespace {

std::vector<std::string>* gJournal = nullptr;  // test-only: the probe writes here

struct Probe : Component {
  std::string tag = "p";
  int count = 0;
  ObjectRef other;
  std::vector<int> numbers;
  void note(const std::string& what) {
    if (gJournal) gJournal->push_back(object().name() + ":" + what + "@" + std::to_string(world().frameIndex()));
  }
  void Created() override { note("created"); }
  void Enabled() override { note("enabled"); }
  void Disabled() override { note("disabled"); }
  void FirstFrame() override { note("first"); }
  void Update() override { ++count; }
  void Destroyed() override { note("destroyed"); }
  void Ping() { note("ping"); }
  void Add(int n) { count += n; }
  Sequence Steps() {
    note("seq-start");
    co_await wait(0.5);
    note("seq-wait");
    co_await nextFrame();
    note("seq-frame");
    co_await until([this] { return count >= 60; });
    note("seq-until");
  }
};

// Texts from data files, as a scene's labels take them.
struct Texts : Component {
  std::vector<std::string> byFile;
  std::vector<std::string> french;
  std::vector<std::vector<std::string>> lists;
};

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gJournal = &journal;
    register_engine_types(rt.registry);
    rt.registry.type<Probe>("Probe")
        .field("tag", &Probe::tag)
        .field("other", &Probe::other)
        .field("numbers", &Probe::numbers)
        .op("Ping", &Probe::Ping)
        .op("Add", &Probe::Add);
    rt.registry.type<Texts>("Texts").field("byFile", &Texts::byFile).field("french", &Texts::french).field("lists", &Texts::lists);
    rt.log.addSink(&ring);
  }
  void TearDown() override {
    rt.world.reset();
    rt.log.removeSink(&ring);
    gJournal = nullptr;
  }
  World& w() { return *rt.world; }
  Probe* probe(Object* o, const std::string& tag) {
    auto* p = o->add<Probe>();
    p->tag = tag;
    return p;
  }
  std::vector<std::string> journal;
  Runtime rt{SIR_TEST_DIR "/engine/data"};
  RingLogSink ring;
};

TEST_F(CoreTest, HooksRunInDocumentedOrder) {
  Object* a = w().createObject("a");
  Object* b = w().createObject("b", a);
  b->setActive(false);
  probe(a, "a");
  Probe* pb = probe(b, "b");
  EXPECT_EQ(journal, (std::vector<std::string>{"a:created@0", "a:enabled@0"}));  // b waits for activation
  w().frame();
  b->setActive(true);  // created and enabled at once; first frame in the next frame
  w().frame();
  pb->setEnabled(false);
  pb->setEnabled(true);  // re-enabling runs Enabled again
  a->setActive(false);   // deactivating the parent disables both
  a->destroy();
  w().frame();
  EXPECT_EQ(journal, (std::vector<std::string>{
                         "a:created@0", "a:enabled@0", "a:first@0", "b:created@1", "b:enabled@1",
                         "b:first@1", "b:disabled@2", "b:enabled@2", "a:disabled@2", "b:disabled@2",
                         "b:destroyed@2", "a:destroyed@2"}));
  EXPECT_EQ(w().find("a"), nullptr);
}

// Runs a function from its Update once: a change made inside a frame, after its first-frame pass.
struct Waker : Component {
  std::function<void()> fn;
  void Update() override {
    if (!fn) return;
    auto f = std::move(fn);
    fn = nullptr;
    f();
  }
};

// The first-frame pass is skipped while nothing can have come to life; a component that waited
// through idle frames still gets its first frame in the frame after it becomes live, however it
// comes to life, between frames or from inside one.
TEST_F(CoreTest, WaitingComponentStartsTheFrameAfterItComesToLife) {
  rt.registry.type<Waker>("Waker");
  struct Case {
    const char* how;
    bool disabled;  // the probe starts disabled on an active object instead of on an inactive one
    bool insideFrame;
    void (*wake)(Object& parent, Object& child, Probe& p);
  };
  auto activate = [](Object&, Object& child, Probe&) { child.setActive(true); };
  auto reparentActive = [](Object& parent, Object& child, Probe&) {
    parent.setActive(false);
    child.setActive(true);
    parent.setActive(true);
  };
  auto enable = [](Object&, Object&, Probe& p) { p.setEnabled(true); };
  const Case cases[] = {
      {"object activated between frames", false, false, activate},
      {"object activated inside a frame", false, true, activate},
      {"parent activated inside a frame", false, true, reparentActive},
      {"component enabled between frames", true, false, enable},
      {"component enabled inside a frame", true, true, enable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    rt.resetWorld();
    Object* parent = w().createObject("parent");
    auto* waker = parent->add<Waker>();
    Object* child = w().createObject("child", parent);
    Probe* p = probe(child, "c");
    if (c.disabled) p->setEnabled(false);
    else child->setActive(false);
    for (int i = 0; i < 5; ++i) w().frame();
    journal.clear();
    std::int64_t woken = -1;
    auto wake = [&] {
      woken = w().frameIndex();
      c.wake(*parent, *child, *p);
    };
    if (c.insideFrame) {
      waker->fn = wake;
      w().frame();  // woken in this frame's update, after its first-frame pass
      ++woken;      // so its first frame is the next one
    } else {
      wake();
    }
    for (int i = 0; i < 3; ++i) w().frame();
    const std::string first = "child:first@" + std::to_string(woken);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), first), 1) << ::testing::PrintToString(journal);
    EXPECT_EQ(std::count_if(journal.begin(), journal.end(), [](const std::string& j) { return j.rfind("child:first", 0) == 0; }), 1);
    EXPECT_GT(p->count, 0);
  }
}

// Notes every phase of a frame it takes part in, in the probes' journal: its hooks, a tap, its
// delayed calls, its sequence and what its reference to a doomed component reads.
struct FrameProbe : Component {
  Ref<Probe> doomed;  // destroyed from Update in frame 0
  void note(const std::string& what) { gJournal->push_back(object().name() + ":" + what + "@" + std::to_string(world().frameIndex())); }
  void noteDoomed(const std::string& where) { note(where + (doomed ? " sees doomed" : " finds doomed gone")); }
  void Created() override { note("created"); }
  void FirstFrame() override { note("first"); }
  void Update() override {
    note("update");
    if (world().frameIndex() != 0 || !doomed) return;
    doomed->object().destroy();
    noteDoomed("update");
  }
  void Disabled() override { note("disabled"); }
  void Destroyed() override { note("destroyed"); }
  void Tapped() {
    note("tap");
    object().child(0)->setActive(true);  // a component comes to life from the input step
  }
  void Later() {
    note("later");
    invoke("Soon", 0);  // from inside the delayed-call pass: due now, but it runs next frame
    noteDoomed("later");
  }
  void Soon() { note("soon"); }
  Sequence Steps() {
    note("seq-start");
    co_await wait(0.0);
    noteDoomed("seq");
    co_await nextFrame();
    note("seq-load");
    world().loadScene("Small");
  }
};

// One frame's phases in their documented order, with what each may see of the others: set-up
// between frames, then frame 0 (first frames, a tap waking a child, updates destroying a
// component, late systems, a delayed call scheduling a zero-delay one, a sequence, the destroys),
// frame 1 (the woken child's first frame, the zero-delay call, the sequence asking for a scene,
// the load) and frame 2 (the new scene's first frame).
TEST_F(CoreTest, OneFrameRunsEveryPhaseInOrder) {
  rt.registry.type<FrameProbe>("FrameProbe").op("Tapped", &FrameProbe::Tapped).op("Later", &FrameProbe::Later).op("Soon", &FrameProbe::Soon);
  rt.scenes.setBuild({"Small"});
  w().addFrameHook(FramePhase::LateSystems, [this] { journal.push_back("late@" + std::to_string(w().frameIndex())); });
  const int listener = rt.stream.subscribe([this](std::string_view line) { journal.push_back(std::string(line) + "@" + std::to_string(w().frameIndex())); });
  Object* a = w().createObject("A");
  Object* b = w().createObject("B", a);
  b->setActive(false);
  b->add<FrameProbe>();
  Object* doomed = w().createObject("D");
  auto* fa = a->add<FrameProbe>();
  fa->doomed = probe(doomed, "d");
  auto* button = a->add<Button>();
  button->onClick.push_back({ObjectRef(), "FrameProbe", "Tapped", OpArg{}});
  fa->invoke("Later", 0);
  fa->startSequence(fa->Steps());
  w().queueInput([a] { tap(*a); });
  for (int i = 0; i < 3; ++i) w().frame();
  EXPECT_EQ(journal, (std::vector<std::string>{
                         "A:created@0", "D:created@0", "D:enabled@0", "A:seq-start@0",
                         // frame 0
                         "A:first@0", "D:first@0",                        // first frames, before any tap
                         "A:tap@0", "B:created@0",                        // input; B waits for frame 1
                         "A:update@0", "D:disabled@0", "A:update finds doomed gone@0",
                         "late@0",
                         "A:later@0", "A:later finds doomed gone@0",      // Soon is not run now
                         "A:seq finds doomed gone@0",
                         "D:destroyed@0",
                         // frame 1
                         "B:first@1",
                         "A:update@1", "B:update@1",
                         "late@1",
                         "A:soon@1",
                         "A:seq-load@1",
                         "A:disabled@1", "B:disabled@1", "B:destroyed@1", "A:destroyed@1",  // the scene load
                         "Child:created@1", "Child:enabled@1", "scene Small@1",
                         // frame 2
                         "Child:first@2", "late@2"}))
      << ::testing::PrintToString(journal);
  rt.stream.unsubscribe(listener);
}

// A type with no Update of its own is left out of the update pass (there is nothing to call);
// one that has its Update from a base between it and Component is called like its base. The
// pass follows liveness as it goes: a component re-enabled by an earlier one's Update is updated
// in the same frame, one disabled by it is not.
struct Plain : Component {};
struct Counted : Probe {};  // Update from Probe
struct Switcher : Component {
  Probe* on = nullptr;
  Probe* off = nullptr;
  void Update() override {
    on->setEnabled(true);
    off->setEnabled(false);
  }
};

TEST_F(CoreTest, UpdatePassCallsTypesWithAnUpdateWhileTheyAreLive) {
  rt.registry.type<Plain>("Plain");
  rt.registry.type<Counted>("Counted");
  rt.registry.type<Switcher>("Switcher");
  EXPECT_FALSE(rt.registry.typeOf<Plain>().updates);
  EXPECT_TRUE(rt.registry.typeOf<Counted>().updates);
  Object* a = w().createObject("a");
  a->add<Plain>();
  auto* switcher = a->add<Switcher>();
  auto* counted = a->add<Counted>();
  switcher->on = probe(w().createObject("on"), "on");
  switcher->off = probe(w().createObject("off"), "off");
  w().frame();  // every one has had its first frame
  switcher->on->setEnabled(false);
  w().frame();
  EXPECT_EQ(counted->count, 2);
  EXPECT_EQ(switcher->on->count, 2);   // frame 0, and frame 1 after the switcher enabled it again
  EXPECT_EQ(switcher->off->count, 0);  // disabled by the switcher before its turn in both frames
}

// An Update that throws is logged with the type, the object and the hook, and the pass goes on
// with the next component; the one that threw is updated again in the next frame. Seven
// components, so that throwers sit at both ends, side by side and everywhere.
struct Thrower : Component {
  bool throws = false;
  int count = 0;
  void Update() override {
    ++count;
    if (throws) throw std::runtime_error("broke in " + object().name());
  }
};

TEST_F(CoreTest, AnUpdateThatThrowsIsLoggedAndThePassGoesOn) {
  rt.registry.type<Thrower>("Thrower");
  const std::vector<std::vector<int>> cases = {{}, {0}, {6}, {3, 4}, {0, 2, 4, 6}, {0, 1, 2, 3, 4, 5, 6}};
  for (const auto& throwing : cases) {
    SCOPED_TRACE(::testing::PrintToString(throwing));
    rt.resetWorld();
    ring.clear();
    std::vector<Thrower*> all;
    for (int i = 0; i < 7; ++i) all.push_back(w().createObject(std::string("T").append(std::to_string(i)))->add<Thrower>());
    for (int i : throwing) all[i]->throws = true;
    w().frame();
    w().frame();
    for (int i = 0; i < 7; ++i) EXPECT_EQ(all[i]->count, 2) << "T" << i;
    const auto faults = std::count_if(ring.lines().begin(), ring.lines().end(),
                                      [](const RingLogSink::Line& l) { return l.level == LogLevel::Error; });
    EXPECT_EQ(faults, static_cast<long>(2 * throwing.size()));
    for (int i : throwing) {
      const std::string name = std::string("T").append(std::to_string(i));
      EXPECT_TRUE(ring.contains("component Thrower on " + name + ", Update: broke in " + name));
    }
  }
}

// A service is found by its type; setting it again replaces it (a new world's wiring, a test's
// own store), and setting it to null leaves it unset.
TEST_F(CoreTest, ServicesAreFoundByTypeAndReplaced) {
  struct First {};
  struct Second {};
  First a, b;
  Second c;
  EXPECT_EQ(w().service<First>(), nullptr);
  w().setService<First>(&a);
  w().setService<Second>(&c);
  w().setService<First>(&b);
  EXPECT_EQ(w().service<First>(), &b);
  EXPECT_EQ(w().service<Second>(), &c);
  w().setService<Second>(nullptr);
  EXPECT_EQ(w().service<Second>(), nullptr);
  EXPECT_NE(w().service<PhysicsWorld>(), nullptr);  // the runtime's own are there beside them
}

TEST_F(CoreTest, DelayedCallsLandOnFirstFrameAtOrPastDueTime) {
  Object* a = w().createObject("a");
  Probe* p = probe(a, "a");
  p->invoke("Ping", 0.5);
  p->invoke("Ping", 4.5);
  p->invoke("Ping", 0.5);  // the same name again: both run, none cancelled
  p->invoke("NoSuchOp", 1);
  for (int i = 0; i < 300; ++i) w().frame();
  std::vector<std::string> pings;
  for (auto& j : journal)
    if (j.find("ping") != std::string::npos) pings.push_back(j);
  EXPECT_EQ(pings, (std::vector<std::string>{"a:ping@30", "a:ping@30", "a:ping@270"}));
  EXPECT_TRUE(ring.contains("Probe has no operation \"NoSuchOp\""));
}

TEST_F(CoreTest, DelayedCallEndsWithItsComponent) {
  Object* a = w().createObject("a");
  Probe* p = probe(a, "a");
  p->invoke("Ping", 0.1);
  a->setActive(false);  // an inactive object still gets its delayed calls
  for (int i = 0; i < 10; ++i) w().frame();
  a->setActive(true);
  p->invoke("Ping", 0.1);
  a->destroy();
  for (int i = 0; i < 20; ++i) w().frame();
  int pings = 0;
  for (auto& j : journal) pings += j.find("ping") != std::string::npos;
  EXPECT_EQ(pings, 1);
}

TEST_F(CoreTest, SequencesWaitAndStopOnDeactivation) {
  Object* a = w().createObject("a");
  Probe* p = probe(a, "a");
  p->startSequence(p->Steps());
  for (int i = 0; i < 120; ++i) w().frame();
  std::vector<std::string> steps;
  for (auto& j : journal)
    if (j.find("seq") != std::string::npos) steps.push_back(j);
  // Update counts from frame 0; the condition holds once 60 updates have run (frame 59).
  EXPECT_EQ(steps, (std::vector<std::string>{"a:seq-start@0", "a:seq-wait@30", "a:seq-frame@31", "a:seq-until@59"}));

  journal.clear();
  p->count = 0;
  p->startSequence(p->Steps());
  w().frame();
  a->setActive(false);
  for (int i = 0; i < 60; ++i) w().frame();
  a->setActive(true);
  for (int i = 0; i < 60; ++i) w().frame();
  for (auto& j : journal) EXPECT_EQ(j.find("seq-wait"), std::string::npos) << j;
}

TEST_F(CoreTest, HandlesFailInsteadOfReachingDestroyedObjects) {
  Object* a = w().createObject("A");
  ObjectRef ref(a);
  Ref<Probe> pref(probe(a, "a"));
  ASSERT_TRUE(ref);
  a->destroy();
  EXPECT_FALSE(ref);  // already gone for everyone once destroy is asked for
  w().frame();
  EXPECT_EQ(ref.get(), nullptr);
  EXPECT_EQ(pref.get(), nullptr);
}

// Clearing a world frees its roots one after another; a Destroyed hook that looks components
// up meanwhile must not reach the freed ones.
struct Seeker : Component {
  Probe** seen = nullptr;
  void Destroyed() override { *seen = world().findObjectOfType<Probe>(); }
};

TEST_F(CoreTest, DestroyedHooksFindOnlyWhatIsStillThere) {
  rt.registry.type<Seeker>("Seeker");
  World& w = *rt.world;
  Probe* seenFirst = reinterpret_cast<Probe*>(&w);  // anything but null
  Probe* seenLast = seenFirst;
  w.createObject("A")->add<Seeker>()->seen = &seenFirst;  // its look-up fills the order cache
  w.createObject("B")->add<Probe>();
  w.createObject("C")->add<Seeker>()->seen = &seenLast;  // looks after B was freed
  w.clear();
  EXPECT_EQ(seenFirst, nullptr) << "what is being destroyed is not found";
  EXPECT_EQ(seenLast, nullptr);
}

TEST_F(CoreTest, ButtonTapsRunBindingsAndRespectState) {
  Object* btn = w().createObject("Btn");
  Probe* p = probe(btn, "a");
  auto* b = btn->add<Button>();
  b->onClick.push_back({ObjectRef(), "Probe", "Add", OpArg::fromJson(5)});
  EXPECT_EQ(tap(*btn), TapResult::Done);
  EXPECT_EQ(p->count, 5);
  EXPECT_EQ(w().selected(), btn);
  b->interactable = false;
  EXPECT_EQ(tap(*btn), TapResult::NotInteractable);
  btn->setActive(false);
  EXPECT_EQ(tap(*btn), TapResult::Inactive);
  EXPECT_EQ(p->count, 5);
}

TEST_F(CoreTest, SceneLoadReplacesAllButKeptRoots) {
  rt.scenes.setBuild({"Small", "Broken", "Templated"});
  ASSERT_TRUE(w().loadSceneNow("Small")) << ring.lines().back().text;
  EXPECT_FALSE(w().sceneHadFrame());
  Object* kept = w().createObject("Services");
  kept->keepAcrossLoads = true;
  Object* probeObj = w().find("Root/Child");
  ASSERT_NE(probeObj, nullptr);
  auto* p = probeObj->get<Probe>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->other.get(), w().find("Root"));
  EXPECT_EQ(p->numbers, (std::vector<int>{1, 2, 3}));
  w().loadScene("Templated");
  w().frame();
  EXPECT_EQ(w().sceneName(), "Templated");
  EXPECT_FALSE(w().sceneHadFrame()) << "it came in at the end of that frame";
  EXPECT_NE(w().find("Services"), nullptr);
  EXPECT_EQ(w().find("Root"), nullptr);
  // The template's probe got the scene's define and override.
  Object* t = w().find("Stage/Face");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->get<Probe>()->tag, "level-7");
  EXPECT_EQ(w().sceneIndex(), 2);
  EXPECT_FALSE(t->activeSelf());
  w().frame();
  EXPECT_TRUE(w().sceneHadFrame());
}

// A load is built whole before it replaces anything: a failed one leaves the running scene with
// its hooks untouched and its name, and tells the caller, who may ask for another scene.
TEST_F(CoreTest, AFailedLoadLeavesTheCurrentSceneRunning) {
  rt.scenes.setBuild({"Small", "Broken", "Templated"});
  std::vector<std::string> scenesSeen;
  const int sub = rt.stream.subscribe([&](std::string_view line) {
    if (line.rfind("scene ", 0) == 0) scenesSeen.emplace_back(line);
  });
  ASSERT_TRUE(w().loadSceneNow("Small"));
  Ref<Probe> running(w().find("Root/Child")->get<Probe>());
  w().frame();
  journal.clear();
  EXPECT_FALSE(w().loadSceneNow("Broken"));
  std::vector<std::string> failures;
  w().loadScene("Broken", [&](const std::string& error) {
    failures.push_back(error);
    w().loadScene("Templated");
  });
  w().frame();
  EXPECT_EQ(w().sceneName(), "Small");
  EXPECT_EQ(w().sceneIndex(), 0);
  EXPECT_TRUE(w().sceneHadFrame()) << "the running scene is not new";
  ASSERT_TRUE(running.get());
  EXPECT_EQ(w().find("Root/Child"), &running->object());
  EXPECT_EQ(w().find("Root/Bad"), nullptr) << "what the failed build made is gone";
  EXPECT_EQ(w().roots().size(), 1u);
  EXPECT_EQ(journal, std::vector<std::string>()) << "no hook of either scene ran";
  ASSERT_EQ(failures.size(), 1u);
  EXPECT_NE(failures[0].find("Broken.json: object Root/Bad, field numbers"), std::string::npos) << failures[0];
  EXPECT_EQ(scenesSeen, std::vector<std::string>{"scene Small"});
  const int before = running->count;
  w().frame();  // the failure handler's request
  EXPECT_EQ(w().sceneName(), "Templated");
  EXPECT_EQ(running.get(), nullptr);
  EXPECT_GT(before, 0);
  EXPECT_EQ(scenesSeen, (std::vector<std::string>{"scene Small", "scene Templated"}));
  rt.stream.unsubscribe(sub);
}

// While the old scene goes, its hooks see the old scene only: the new one, built but not yet
// started, is out of the tree.
TEST_F(CoreTest, OldSceneHooksDoNotSeeTheSceneReplacingIt) {
  rt.registry.type<Seeker>("Seeker");
  rt.scenes.setBuild({"Small"});
  ASSERT_TRUE(w().loadSceneNow("Small"));
  Probe* seen = reinterpret_cast<Probe*>(&w());  // anything but null
  w().createObject("Old")->add<Seeker>()->seen = &seen;  // goes after the old Root
  w().loadScene("Small");
  w().frame();
  EXPECT_EQ(seen, nullptr);
  ASSERT_NE(w().find("Root/Child"), nullptr);
  EXPECT_EQ(journal.back(), "Child:enabled@0") << ::testing::PrintToString(journal);
}

// Files held back are not read while the scene loads: the fields naming them read them as
// missing, and are filled in from the same directives when the files are let in, each file
// read and each fault named once.
TEST_F(CoreTest, HeldBackFilesAreReadWhenLetIn) {
  rt.scenes.setBuild({"Held", "Small"});
  rt.assets.holdBack({"texts/fr.json", "texts/de.json"});
  ASSERT_TRUE(w().loadSceneNow("Held"));
  auto* texts = w().findObjectOfType<Texts>();
  ASSERT_NE(texts, nullptr);
  using Strings = std::vector<std::string>;
  EXPECT_EQ(texts->byFile, (Strings{"hello", "", ""}));
  EXPECT_EQ(texts->french, Strings{""});
  EXPECT_EQ(texts->lists, (std::vector<Strings>{{"one?", "two?"}, {}}));
  EXPECT_FALSE(ring.contains("de.json")) << "a held-back file is not read";

  rt.assets.holdBack({"texts/de.json"});
  rt.scenes.fillHeld(w());
  EXPECT_EQ(texts->byFile, (Strings{"hello", "bonjour", ""}));
  EXPECT_EQ(texts->french, (Strings{"", "un ?", "deux ?"}));
  EXPECT_EQ(texts->lists, (std::vector<Strings>{{"one?", "two?"}, {"un ?", "deux ?"}}));
  EXPECT_FALSE(ring.contains("de.json"));

  rt.assets.holdBack({});
  rt.scenes.fillHeld(w());
  rt.scenes.fillHeld(w());
  EXPECT_EQ(texts->byFile, (Strings{"hello", "bonjour", ""}));
  int named = 0;
  for (const auto& l : ring.lines()) named += l.text.find("texts/de.json") != std::string::npos;
  EXPECT_EQ(named, 1) << "the broken file let in is named once";

  // Nothing is kept for a scene that is gone.
  rt.assets.holdBack({"texts/fr.json"});
  ASSERT_TRUE(w().loadSceneNow("Held"));
  ASSERT_TRUE(w().loadSceneNow("Small"));
  rt.assets.holdBack({});
  rt.scenes.fillHeld(w());
  EXPECT_EQ(w().findObjectOfType<Texts>(), nullptr);
}

// A scene without overrides is built from the template as the file has it, each value expanded
// as it is read: names, flags, rects, lists a define gives, directives, references. The template
// stays as it was for the next scene built from it, with other defines.
TEST_F(CoreTest, TemplateValuesAreExpandedAsTheyAreBuilt) {
  rt.scenes.setBuild({"RigTwo", "RigOne"});
  struct Case {
    std::string scene, root;
    float x;
    bool shown;
    std::string tag;
  } cases[] = {{"RigTwo", "Rig2", 9, false, "t-2"}, {"RigOne", "Rig1", 5, true, "t-1"}, {"RigTwo", "Rig2", 9, false, "t-2"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    ASSERT_TRUE(w().loadSceneNow(c.scene)) << ring.lines().back().text;
    Object* root = w().find(c.root);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->rect.offset.x, c.x);
    EXPECT_EQ(root->get<Probe>()->tag, "plain");
    EXPECT_EQ(root->get<Probe>()->numbers, (std::vector<int>{1, 2}));
    Object* shown = w().find(c.root + "/Shown");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->activeSelf(), c.shown);
    EXPECT_EQ(shown->get<Probe>()->tag, c.tag);
    EXPECT_EQ(shown->get<Probe>()->other.get(), root);
    ASSERT_NE(w().find(c.root + "/Listed"), nullptr);
    EXPECT_EQ(w().find(c.root + "/Listed")->get<Probe>()->numbers, std::vector<int>{3});
    ASSERT_NE(w().find(c.root + "/Parent/Made"), nullptr);
    EXPECT_EQ(w().find(c.root + "/Parent/Made")->get<Probe>()->tag, "made");
    ASSERT_NE(w().find(c.root + "/Data"), nullptr);
    EXPECT_EQ(w().find(c.root + "/Data")->get<Texts>()->byFile, std::vector<std::string>{"hello"});
  }
  Object* own = w().find("Own2");
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->get<Probe>()->tag, "own-2");
  EXPECT_EQ(own->get<Probe>()->other.get(), w().find("Rig2/Shown"));
}

TEST_F(CoreTest, BrokenSceneFailsWithFileObjectAndField) {
  rt.scenes.setBuild({"Small", "Broken"});
  ASSERT_TRUE(w().loadSceneNow("Small"));
  EXPECT_FALSE(w().loadSceneNow("Broken"));
  EXPECT_TRUE(ring.contains("Broken.json: object Root/Bad, field numbers: element 1: expected an integer, got a string"))
      << ring.lines().back().text;
  EXPECT_FALSE(w().loadSceneNow("Missing"));
  EXPECT_TRUE(ring.contains("scene Missing: not in the build"));
}

}  // namespace
