// The driver on the DriverTest scene: queries, taps and presses, time, expectations, reports.
#include <fstream>

#include "DriverFixture.h"
#include "app/DriverAddress.h"

using namespace drivertest;

namespace {

// Runs short driver scripts against the DriverTest scene and compares their exit status, output
// and error text. Status 0 means the script ran through, 1 that an expectation failed, 2 that a
// line could not be carried out. Most tests go through runScript; printed() gives the answer lines
// without the @time event lines, which are looked up in the raw output with contains(). The
// address tests skip scripts and ask resolveAddress and AddressCache about the world of a started
// app. One test builds App and Driver by hand so that its listeners are registered before the
// script runs.
TEST(DriverQueries, AnswerOnTheTestScene) {
  // An answer repeats the query before the equals sign, though pref drops the type word. fill and
  // alpha print four decimals, so the meter's 0.33335 reads 0.3334, while get prints the field
  // value 0.33335.
  struct Case {
    std::string line, printed;
  } cases[] = {
      {"text Canvas/Title", R"(text Canvas/Title = "Hello, \"driver\"")"},
      {"text Canvas/Rich", R"(text Canvas/Rich = "<b>Bold</b> and <color=#ff0000>red</color>")"},
      {"active Canvas/Hidden", "active Canvas/Hidden = 0"},
      {"active Canvas/Play/Label", "active Canvas/Play/Label = 1"},
      {"fill Canvas/Meter", "fill Canvas/Meter = 0.3334"},
      {"sprite Canvas/Girl/Face", "sprite Canvas/Girl/Face = DriverTestFace"},
      {"sprite Canvas/Play", "sprite Canvas/Play = DriverTestDot"},
      {"interactable Canvas/Play", "interactable Canvas/Play = 1"},
      {"interactable Canvas/Locked", "interactable Canvas/Locked = 0"},
      {"interactable Canvas/Panel/Close", "interactable Canvas/Panel/Close = 0"},  // its group forbids
      {"alpha Canvas/Panel", "alpha Canvas/Panel = 0.5000"},
      {"state Canvas/Girl", "state Canvas/Girl = Idle"},
      {"position Canvas/Play", "position Canvas/Play = 540 1360 0"},
      {"pref int Coins", "pref Coins = 0"},
      {"pref string Name", "pref Name = \"\""},
      {"scene", "scene = DriverTest"},
      {"get DriverProbe.level", "get DriverProbe.level = 7"},
      {"get DriverProbe.ratio", "get DriverProbe.ratio = 0.25"},
      {"get DriverProbe.label", "get DriverProbe.label = \"probe\""},
      {"get DriverProbe.flag", "get DriverProbe.flag = 1"},
      {"get DriverProbe.numbers", "get DriverProbe.numbers = [1,2,3]"},
      {"get DriverProbe.numbers[2]", "get DriverProbe.numbers[2] = 3"},
      {"get DriverProbe.target", "get DriverProbe.target = none"},
      {"get Canvas/Meter Image.fillAmount", "get Canvas/Meter Image.fillAmount = 0.33335"},
      {"get AudioSource.clip", "get AudioSource.clip = DriverTestBeep"},
      {"get Probe7.level", "get Probe7.level = 7"},
      {"exists Canvas/Nope", "exists Canvas/Nope = 0"},
      {"exists Probe3", "exists Probe3 = 0"},
      {"exists Hud/Coins", "exists Hud/Coins = 1"},
      {"enabled Animator", "enabled Animator = 1"},
      {"enabled Canvas/Girl Animator", "enabled Canvas/Girl Animator = 1"},
      {"count Text", "count Text = 7"},
      {"count Button", "count Button = 5"},  // Hidden's is inactive
      {"time", "time = 0.000"},
  };
  // The queries share one run with no frames in it, so they see the scene as it opened and the
  // last one answers time 0.000.
  std::string script;
  for (const auto& c : cases) script += c.line + "\n";
  RunResult r = runScript(script);
  ASSERT_EQ(r.status, 0) << r.err;
  auto lines = printed(r.out);
  // Fatal on purpose: the loop below indexes cases by the number of printed lines, so a surplus
  // line would read past the array.
  ASSERT_EQ(lines.size(), std::size(cases)) << r.out;
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], cases[i].printed);
}

TEST(DriverQueries, TreeShowsObjectsFlagsAndComponents) {
  // Depth shows as two spaces a level, starting from the object asked for rather than its root.
  // List has no components to name, and both Item children are listed although they share a name.
  RunResult r = runScript("tree Canvas/Play\ntree Canvas/List\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(printed(r.out), (std::vector<std::string>{"Play [active] Image, Button", "  Label [active] Text",
                                                      "List [active]", "  Item [active] Text", "  Item [active] Text",
                                                      "  Other [active] Text"}));
}

// Gives an address test a started app to resolve against. The probe is added before init and
// start, and cases such as Button#0 rely on its objects being counted ahead of the scene's.
class DriverAddresses : public ::testing::Test {
 protected:
  void SetUp() override {
    addProbe(app);
    std::string error;
    ASSERT_TRUE(app.init(error)) << error;
    ASSERT_TRUE(app.start(error)) << error;
  }
  // Runs while the app member is being initialized, before SetUp, so it must not touch app.
  app::AppOptions options() {
    auto o = testOptions();
    o.prefs = tempPath("prefs.db");
    return o;
  }
  app::App app{options()};
};

// A first element may be a root's name or a component type, which stands for the object carrying
// it. After a type, #n picks among its live components; as a path element, #n picks a child, so
// Canvas/#1 is the second child, Rich. Two dots go to the parent: Canvas/Play/Label/../.. climbs
// to Play and then Canvas.
TEST_F(DriverAddresses, NameObjectsEveryWay) {
  struct Case {
    std::string address, path;
  } cases[] = {
      {"Canvas/Play/Label", "Canvas/Play/Label"},
      {"\"Canvas\"/\"Settings Panel\"/Close", "Canvas/Settings Panel/Close"},
      {"Animator", "Canvas/Girl"},
      {"Animator/Face", "Canvas/Girl/Face"},
      {"Image#2", "Canvas/Girl/Face"},
      {"AudioSource/..", "Canvas"},
      {"Canvas/#1", "Canvas/Rich"},
      {"Canvas/List/#1", "Canvas/List/Item"},
      {"Canvas/Play/Label/../..", "Canvas"},
      {"Button#0", "Probe/Unlocker"},          // the probe's root came before the scene
      {"Button#1.onClick[1]", "Canvas/Speaker"},  // a binding's target
      {"Probe7", "Probe"},
      {"DriverProbe/Unlocker", "Probe/Unlocker"},
      {"Hud/Coins", "Hud/Coins"},
  };
  for (const auto& c : cases) {
    // Catching inside the loop turns a refusal into a failure that names the address, and the
    // remaining cases still run.
    try {
      EXPECT_EQ(app::resolveAddress(app.world(), c.address).path(), c.path) << c.address;
    } catch (const std::exception& e) {
      ADD_FAILURE() << c.address << ": " << e.what();
    }
  }
  // A list element counts from 0 in the list: the second Item, not the first.
  EXPECT_EQ(&app::resolveAddress(app.world(), "Canvas/List/#1"), app.world().find("Canvas/List")->child(1));
}

// Refusals come in two kinds. AddressMissing means a well-formed address has nothing behind it
// now, such as Canvas/#40 with 11 children or a reference that is none. A plain ScriptError means
// the address is malformed, ambiguous or leads to something that is not an object: Image alone is
// ambiguous among 3, while Image#5 is missing.
TEST_F(DriverAddresses, RefuseWhatNamesNothingOrTwoThings) {
  struct Case {
    std::string address, message;
    bool missing;
  } cases[] = {
      {"Canvas/Plya", "Canvas has no child \"Plya\"; nearest: Play", true},
      {"Canvs", "no root or component type \"Canvs\"; nearest: Canvas", true},
      {"Canvas/List/Item", "Canvas/List has 2 objects named \"Item\" (#0 and #1)", false},
      {"Canvas/List/Item/Label", "is ambiguous", false},
      {"Image", "Image is ambiguous: 3 live ones", false},
      {"Image#5", "there are 3 live Image", true},
      {"Canvas/#40", "Canvas has 11 children", true},
      {"Canvas/..", "Canvas is a root", true},
      {"Probe3", "no Probe3 in the scene", true},
      {"DriverProbe.target", "DriverProbe.target is none", true},
      {"DriverProbe.level", "does not refer to an object", false},
      {"DriverProbe.targets", "is a list; give an element", false},
      {"DriverProbe.nope", "DriverProbe has no field \"nope\"", false},
      {"Canvas//Play", "empty name", false},
      {"Canvas/#x", "not a child index", false},
  };
  for (const auto& c : cases) {
    try {
      app::resolveAddress(app.world(), c.address);
      // Reached when resolving returned instead of throwing, which for these addresses is the
      // failure.
      ADD_FAILURE() << c.address << " resolved";
    } catch (const app::AddressMissing& e) {
      // Which handler catches is part of the check: the exception type has to agree with the
      // missing flag, besides the message.
      EXPECT_TRUE(c.missing) << c.address << ": " << e.what();
      EXPECT_TRUE(contains(e.what(), c.message)) << c.address << ": " << e.what();
    } catch (const app::ScriptError& e) {
      EXPECT_FALSE(c.missing) << c.address << ": " << e.what();
      EXPECT_TRUE(contains(e.what(), c.message)) << c.address << ": " << e.what();
    }
  }
}

// The driver remembers what an address of names resolved to while the tree stays as it was;
// a rename, a move, a new namesake, a destroy or a new type name is seen at the next question.
TEST_F(DriverAddresses, TheCacheFollowsEveryChangeOfTheTree) {
  app::AddressCache cache;
  engine::World& w = app.world();
  // Asking twice lets the second answer come from the cache. Both are compared by object identity
  // with the uncached resolver, so a remembered answer has to be the very same object.
  for (const char* address : {"Canvas/Play/Label", "Canvas/List/#1", "Canvas/Play/Label/../..",
                              "\"Canvas\"/\"Settings Panel\"/Close", "Animator/Face", "Image#2"})
    for (int ask = 0; ask < 2; ++ask) EXPECT_EQ(&cache.resolve(w, address), &app::resolveAddress(w, address)) << address;
  // True just for a refusal other than AddressMissing. An address that resolves and one that names
  // nothing both give false, so an EXPECT_TRUE on it cannot pass because the object is gone.
  auto ambiguous = [&](const char* address) {
    try {
      cache.resolve(w, address);
    } catch (const app::AddressMissing&) {
      return false;
    } catch (const app::ScriptError&) {
      return true;
    }
    return false;
  };
  engine::Object* play = w.find("Canvas/Play");
  engine::Object* list = w.find("Canvas/List");
  ASSERT_TRUE(play && list);
  // Asked before the rename so that a miss has been seen once; the cache must not go on answering
  // null after an object takes the name.
  EXPECT_EQ(cache.find(w, "Canvas/Go"), nullptr);
  play->setName("Go");
  EXPECT_EQ(cache.find(w, "Canvas/Go"), play);
  EXPECT_EQ(cache.find(w, "Canvas/Play"), nullptr);
  // The move keeps the name and changes the parent, so the old path has to fail and the new one
  // has to give the same object.
  play->setParent(list);
  EXPECT_EQ(cache.find(w, "Canvas/Go"), nullptr);
  EXPECT_EQ(cache.find(w, "Canvas/List/Go"), play);
  // Canvas/List/Go was just resolved to play. A second child of that name must turn the remembered
  // answer into an ambiguity.
  engine::Object* namesake = w.createObject("Go", list);
  EXPECT_TRUE(ambiguous("Canvas/List/Go"));
  // No frame runs between the destroy and the question, so a destroyed object has to stop counting
  // as a namesake at once.
  play->destroy();
  EXPECT_EQ(cache.find(w, "Canvas/List/Go"), namesake);

  // A type registered under a root's name makes that name ambiguous from then on.
  engine::Object* face = w.find("Canvas/Girl/Face");
  ASSERT_TRUE(face);
  // Resolves the root first, so that there is an earlier answer for the new type name to overturn.
  EXPECT_EQ(cache.find(w, "Canvas"), w.find("Canvas"));
  // The alias makes Canvas a type name for Image components, and its predicate accepts just the
  // one on Face. The name then fits both a root and a live component, although the tree itself has
  // not changed.
  w.registry().alias("Canvas", "Image", [](engine::Component&) {},
                     [face](const engine::Component& c) { return &c.object() == face; });
  EXPECT_TRUE(ambiguous("Canvas"));
}

TEST(DriverTaps, RefusedTapsSayWhyAndChangeNothing) {
  // A refused tap is reported and does not stop the script, hence status 0. The frame is needed
  // because taps are carried out in a frame's input step; after it the state is still Idle and no
  // trigger was logged. Locked is refused for its own setting, Close because of its group.
  RunResult r = runScript(
      "tap Canvas/Hidden\ntap Canvas/Locked\ntap Canvas/Panel/Close\nframes 1\nstate Canvas/Girl\n"
      "expect unseen \"trigger\"\nexpect count \"tap ignored\" 3\n");
  ASSERT_EQ(r.status, 0) << r.err << r.out;
  EXPECT_EQ(printed(r.out), (std::vector<std::string>{"tap ignored: Canvas/Hidden (inactive)",
                                                      "tap ignored: Canvas/Locked (not interactable)",
                                                      "tap ignored: Canvas/Panel/Close (not interactable)",
                                                      "state Canvas/Girl = Idle"}));
}

TEST(DriverTaps, TapsOfOneFrameRunInOrderEachSeeingTheLast) {
  // The first tap unlocks the button the second one taps, in the same input step.
  RunResult r = runScript("tap Probe/Unlocker\ntap Canvas/Locked\nframes 1\nstate Canvas/Girl\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // Canvas/Locked sets Wave when tapped and starts out not interactable. This line therefore shows
  // that the unlocker's handler had finished before the second tap was checked.
  EXPECT_TRUE(contains(r.out, "@0.000 trigger Canvas/Girl Wave set")) << r.out;
  EXPECT_FALSE(contains(r.out, "tap ignored"));
  EXPECT_TRUE(contains(r.out, "state Canvas/Girl = Wave"));
}

TEST(DriverTaps, PressFindsTheFirstActiveButtonWithTheBinding) {
  // A press names a component operation and may add the argument it is bound with; without one,
  // the first active button bound to that operation is taken. Inactive buttons are passed over,
  // but a button that is not interactable is still chosen and its tap then ignored: Wave finds
  // Locked and ends with status 0. A binding that no active button has, or an unknown operation or
  // type, is a script error.
  struct Case {
    std::string script;
    int status;
    std::string output;
  } cases[] = {
      // Hidden binds the same and comes first, but is inactive: Play is pressed.
      {"press Animator.SetTrigger \"Blink\"\nframes 1\n", 0, "@0.000 sound DriverTestBeep"},
      {"press Animator.SetTrigger\nframes 1\n", 0, "@0.000 trigger Canvas/Girl Blink set"},
      {"press AudioSource.Stop\nframes 1\nexpect unseen \"tap ignored\"\n", 0, ""},
      {"press Animator.SetTrigger \"Wave\"\nframes 1\n", 0, "tap ignored: Canvas/Locked (not interactable)"},
      {"press Animator.SetTrigger \"Nope\"\n", 2, "no active button has that binding"},
      {"press Animator.Fly\n", 2, "Animator has no operation \"Fly\""},
      {"press Nope.Fly\n", 2, "no component type \"Nope\""},
  };
  for (const auto& c : cases) {
    RunResult r = runScript(c.script);
    EXPECT_EQ(r.status, c.status) << c.script << r.err;
    // Ignored taps are printed to out and script errors to err, so the two are searched together.
    // The Stop case has an empty text, which matches anything; its check is the status together
    // with the expect line in its script.
    EXPECT_TRUE(contains(r.out + r.err, c.output)) << c.script << r.out << r.err;
  }
}

TEST(DriverTime, WaitLandsOnTheFirstFrameAtOrPastAndStampsLines) {
  // A frame lasts 1/60 s here. wait 0.5 takes 30 frames, wait 4 another 240 to reach 4.500, and
  // one more frame gives 4.517. The probe pings at 0.5 and 4.5, hence the count of 2.
  RunResult r = runScript("wait 0.5\ntime\nwait 4\ntime\nframes 1\ntime\nexpect count \"ping\" 2\n");
  ASSERT_EQ(r.status, 0) << r.err << r.out;
  // The ping must stand directly before the answer: the frame wait lands on has run in full before
  // the next script line is read.
  EXPECT_TRUE(contains(r.out, "@0.500 ping\ntime = 0.500\n")) << r.out;
  EXPECT_TRUE(contains(r.out, "@4.500 ping\ntime = 4.500\n")) << r.out;
  EXPECT_TRUE(contains(r.out, "time = 4.517"));
  EXPECT_TRUE(contains(r.out, "@0.000 probe first-frame Coins=0"));
}

TEST(DriverTime, OtherFrameRatesLandOnTheFirstFrameAtOrPast) {
  auto o = testOptions();
  o.fps = 7;  // 0.5 s falls between frames 3 (0.429) and 4 (0.571)
  RunResult r = runScript("wait 0.5\ntime\nframes 3\ntime\n", o);
  ASSERT_EQ(r.status, 0) << r.err;
  // wait stops after 4 frames at 4/7 = 0.571, and 3 more make 7/7 = 1.000. The ping due at 0.5
  // carries the time of the frame that ran it.
  EXPECT_EQ(printed(r.out), (std::vector<std::string>{"time = 0.571", "time = 1.000"}));
  EXPECT_TRUE(contains(r.out, "@0.571 ping"));
}

TEST(DriverTime, LinesBeforeTheFirstFrameTakeEffectBeforeIt) {
  // The probe reports Coins as it finds it in the first frame. Lines ahead of the first frames or
  // wait are carried out before that frame, so it reports 250 instead of 0.
  RunResult r = runScript("setpref int Coins 250\nframes 1\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(contains(r.out, "@0.000 probe first-frame Coins=250")) << r.out;
}

TEST(DriverExpect, ComparesWithinToleranceAndStopsAtTheFirstFailure) {
  // Status 1 is a value that differs; status 2 is a line that cannot be checked, for want of the
  // object, the value or a known query. Numbers may differ by 0.0005: against 0.33335, 0.3338 is
  // off by 0.00045 and passes, 0.3340 is off by 0.00065 and fails. Lists are compared element by
  // element with the same tolerance and must be equally long.
  struct Case {
    std::string line;
    int status;
  } cases[] = {
      {"expect fill Canvas/Meter 0.3334", 0},
      {"expect fill Canvas/Meter 0.3338", 0},  // 0.33335 is within 0.0005
      {"expect fill Canvas/Meter 0.3340", 1},
      {"expect alpha Canvas/Panel 0.5", 0},
      {"expect position Canvas/Play 540 1360 0", 0},
      {"expect position Canvas/Play 540 1361 0", 1},
      {"expect text Canvas/Title \"Hello, \\\"driver\\\"\"", 0},
      {"expect text Canvas/Title \"Hello\"", 1},
      {"expect text Canvas/Play/Label Play", 0},
      {"expect state Canvas/Girl Idle", 0},
      {"expect state Canvas/Girl \"Idle\"", 0},
      {"expect active Canvas/Hidden 0", 0},
      {"expect active Canvas/Hidden true", 1},
      {"expect get DriverProbe.numbers [1, 2, 3.0002]", 0},
      {"expect get DriverProbe.numbers [1, 2]", 1},
      {"expect get DriverProbe.ratio 0.2503", 0},
      {"expect get DriverProbe.label \"probe\"", 0},
      {"expect get Canvas/Play Button.interactable 1", 0},
      {"expect scene DriverTest", 0},
      {"expect time 0", 0},
      {"expect count Text 7", 0},
      {"expect exists Canvas/Nope 0", 0},
      {"expect seen \"scene DriverTest\"", 0},
      {"expect seen \"scene Other\"", 1},
      {"expect unseen \"ping\"", 0},
      {"expect count \"scene\" 1", 0},
      {"expect text Canvas/Nope \"x\"", 2},
      {"expect fill Canvas/Meter", 2},
      {"expect bogus 1", 2},
  };
  for (const auto& c : cases) {
    // Each line gets a run of its own, since a failure ends the script. quit gives the passing
    // lines their status 0; after a failing line the status stays 1 or 2.
    RunResult r = runScript(c.line + "\nquit\n");
    EXPECT_EQ(r.status, c.status) << c.line << "\n" << r.out << r.err;
  }
  RunResult r = runScript("frames 2\nexpect fill Canvas/Meter 0.9\nframes 1\n");
  EXPECT_EQ(r.status, 1);
  // The message gives the script line counted from 1, the value as a query would print it, and the
  // wanted value as it was written.
  EXPECT_TRUE(contains(r.out, "expect failed (line 2): got 0.3334, want 0.9\n")) << r.out;
  EXPECT_FALSE(contains(r.out, "@0.033"));  // the run stopped there
}

TEST(DriverExpect, WaitforPollsUntilTheValueOrTheDeadline) {
  // The tap makes the girl Blink, and the first wait ends when she is Idle again at 0.5. The ping
  // has been logged by then, so the second wait is met at once and runs no frame, which is why
  // both times are 0.500.
  RunResult ok = runScript("tap Canvas/Play\nframes 1\nwaitfor 2 state Canvas/Girl Idle\ntime\nwaitfor 5 seen \"ping\"\ntime\n");
  ASSERT_EQ(ok.status, 0) << ok.err << ok.out;
  // Blink for 0.5 s, back to Idle in the frame at 0.5; the first ping lands at 0.5 too.
  EXPECT_EQ(printed(ok.out), (std::vector<std::string>{"time = 0.500", "time = 0.500"}));

  // A value that does not arrive is a failed expectation with status 1, and its message adds how
  // long was waited.
  RunResult late = runScript("frames 1\nwaitfor 1 state Canvas/Girl Blink\n");
  EXPECT_EQ(late.status, 1);
  EXPECT_TRUE(contains(late.out, "expect failed (line 2): got Idle, want Blink after 1 s")) << late.out;
  EXPECT_TRUE(contains(late.out, "@0.500 ping"));  // it ran frames up to the deadline

  // An address that names nothing ends in status 2 with the message on err, unlike a value that
  // fails to arrive.
  RunResult gone = runScript("waitfor 0.1 text Canvas/Later \"x\"\n");
  EXPECT_EQ(gone.status, 2);
  EXPECT_TRUE(contains(gone.err, "test.txt:1: address Canvas/Later names nothing")) << gone.err;
}

TEST(DriverExpect, MarkStartsTheWindowForUnseenAndCount) {
  // The ping at 0.5 lies before the mark: unseen and count leave it out, while seen still finds it
  // because it searches the whole run. After wait 4 the ping at 4.5 falls inside the window, so
  // the count is 1 and the last line fails.
  RunResult r = runScript("wait 0.5\nmark\nexpect unseen \"ping\"\nexpect count \"ping\" 0\nexpect seen \"ping\"\n"
                          "wait 4\nexpect count \"ping\" 1\nexpect unseen \"ping\"\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(contains(r.out, "expect failed (line 8): got \"@4.500 ping\", want unseen \"ping\"")) << r.out;
}

TEST(DriverReport, JUnitHasOneCasePerCheckWithLinesAndFailures) {
  auto o = testOptions();
  o.junit = tempPath("report.xml");
  RunResult r = runScript("expect scene DriverTest\n# a comment\nwaitfor 1 seen \"ping\"\nexpect text Canvas/Title \"<x>\"\n", o);
  EXPECT_EQ(r.status, 1);
  std::ifstream in(o.junit);
  std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(contains(xml, "tests=\"3\" failures=\"1\" errors=\"0\"")) << xml;
  EXPECT_TRUE(contains(xml, "name=\"line 1: expect scene DriverTest\"")) << xml;
  EXPECT_TRUE(contains(xml, "name=\"line 3: waitfor 1 seen &quot;ping&quot;\"")) << xml;
  // Two escapings are stacked. The title's inner quotes first get a backslash, as in a printed
  // answer, and then the quotes and angle brackets are escaped for the XML attribute.
  EXPECT_TRUE(contains(xml, "<failure message=\"expect failed (line 4): got &quot;Hello, \\&quot;driver\\&quot;&quot;, want &quot;&lt;x&gt;&quot;\"")) << xml;

  o.junit = tempPath("error.xml");
  // A line that cannot be carried out is counted under errors, not failures, and appears in the
  // report although fly is not a check.
  r = runScript("expect scene DriverTest\nfly away\n", o);
  EXPECT_EQ(r.status, 2);
  std::ifstream in2(o.junit);
  std::string xml2((std::istreambuf_iterator<char>(in2)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(contains(xml2, "errors=\"1\"")) << xml2;
  EXPECT_TRUE(contains(xml2, "<error message=\"unknown command &quot;fly&quot;")) << xml2;
}

TEST(DriverFields, SetAndCallWorkAsBindingsWould) {
  // A reference field takes an address and can then serve as one itself, as in active
  // DriverProbe.target. Both list items print the same path, so the text of targets[2] is what
  // shows that #1 found the second. Add 5 raises level from 7 to 12.
  RunResult r = runScript(
      "set Canvas/Title Text.text \"Changed\"\ntext Canvas/Title\n"
      "set DriverProbe.numbers[1] 20\nget DriverProbe.numbers\n"
      "set DriverProbe.target Canvas/Play/Label\nget DriverProbe.target\nactive DriverProbe.target\n"
      "set DriverProbe.targets [\"Canvas/Title\", \"Canvas/List/#0\", \"Canvas/List/#1\"]\n"
      "set DriverProbe.targets[0] Canvas/Meter\nget DriverProbe.targets\ntext DriverProbe.targets[2]\n"
      "set DriverProbe.target none\nget DriverProbe.target\n"
      "set Canvas/Girl/Face Image.sprite DriverTestDot\nsprite Canvas/Girl/Face\n"
      "call DriverProbe.Add 5\nget DriverProbe.level\ncall Animator.SetTrigger \"Wave\"\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(printed(r.out),
            (std::vector<std::string>{"text Canvas/Title = \"Changed\"", "get DriverProbe.numbers = [1,20,3]",
                                      "get DriverProbe.target = Canvas/Play/Label", "active DriverProbe.target = 1",
                                      "get DriverProbe.targets = [\"Canvas/Meter\",\"Canvas/List/Item\",\"Canvas/List/Item\"]",
                                      "text DriverProbe.targets[2] = \"second\"", "get DriverProbe.target = none",
                                      "sprite Canvas/Girl/Face = DriverTestDot", "get DriverProbe.level = 12"}));
  // The script runs no frames, so the trigger was set as soon as the call line was carried out; a
  // tap would have waited for a frame.
  EXPECT_TRUE(contains(r.out, "@0.000 trigger Canvas/Girl Wave set"));

  // Values and arguments are checked against the type of the field or operation, and nothing is
  // matched by prefix: Ad is refused with the operations that exist. A field such as
  // Image.fillAmount cannot be called.
  struct Case {
    std::string line, message;
  } bad[] = {
      {"set DriverProbe.level \"x\"", "expected an integer, got a string"},
      {"set DriverProbe.numbers[9] 1", "has 3 elements"},
      {"set Canvas/Girl/Face Image.sprite NoSuchSprite", "no sprite \"NoSuchSprite\""},
      {"set DriverProbe.target Canvas/Nope", "names nothing"},
      {"call DriverProbe.Add \"x\"", "takes a whole number, got \"x\""},
      {"call DriverProbe.Add", "takes an argument"},
      {"call DriverProbe.Ping 3", "takes no argument"},
      {"call DriverProbe.Ad 1", "has no operation \"Ad\"; it has: Add"},
      {"call Image.fillAmount", "Image has no operation"},
  };
  for (const auto& c : bad) {
    RunResult b = runScript(c.line + "\n");
    EXPECT_EQ(b.status, 2) << c.line;
    EXPECT_TRUE(contains(b.err, "test.txt:1: ") && contains(b.err, c.message)) << c.line << ": " << b.err;
  }
}

TEST(DriverRestart, StartsAgainAtTimeZeroWithTheSameStore) {
  // The restart opens the scene again and puts the clock back to zero, but keeps the preferences:
  // Coins still reads 40. The output log carries on across it, so the scene line is counted twice.
  RunResult r = runScript("setpref int Coins 40\nwait 1\nrestart\ntime\nscene\nframes 1\npref int Coins\n"
                          "expect count \"scene DriverTest\" 2\n");
  ASSERT_EQ(r.status, 0) << r.err << r.out;
  EXPECT_EQ(printed(r.out), (std::vector<std::string>{"time = 0.000", "scene = DriverTest", "pref Coins = 40"}));
  EXPECT_TRUE(contains(r.out, "@0.000 probe first-frame Coins=40")) << r.out;
}

TEST(DriverApp, KeysAndPauseReachListenersInTheNextFrame) {
  auto o = testOptions();
  o.prefs = tempPath("prefs.db");
  app::App a(o);
  std::vector<std::string> heard;
  // The frame index is recorded with what was heard, so the comparison below covers the frame of
  // delivery as well as the order.
  a.events().onKey([&](engine::World& w, const std::string& k) { heard.push_back(k + "@" + std::to_string(w.frameIndex())); });
  a.events().onPause([&](engine::World& w, bool p) { heard.push_back(std::string(p ? "pause" : "resume") + "@" + std::to_string(w.frameIndex())); });
  std::ostringstream out, err;
  app::Driver d(a, out, err, {});
  std::string error;
  ASSERT_TRUE(a.init(error)) << error;
  // After frames 2, the back key, the pause and f11 wait together and are delivered in script
  // order in the frame with index 2; resume follows in frame 3. The back key also logs app quit,
  // yet the later lines still run. The last line names an unknown key, which gives status 2.
  std::istringstream script("frames 2\nkey back\napp pause\nkey f11\nframes 1\napp resume\nframes 1\nkey home\n");
  EXPECT_EQ(d.run(script), 2);
  EXPECT_EQ(heard, (std::vector<std::string>{"back@2", "pause@2", "f11@2", "resume@3"}));
  EXPECT_TRUE(contains(out.str(), "@0.033 key back\n@0.033 app quit\n@0.033 app pause\n@0.033 key f11\n@0.050 app resume")) << out.str();
  EXPECT_TRUE(contains(err.str(), ":8: key: unknown key \"home\" (keys: back, enter, space, 1, 2, m, f11, tab, backtab, up, down, left, right, a)")) << err.str();
}

TEST(DriverApp, SceneFlagOpensThatSceneFirstAndGameCommandsWaitForTheGame) {
  auto o = testOptions();
  // The named scene opens in place of DriverTest. The probe is there all the same, because it is
  // added by the test setup and not by a scene.
  o.scene = "DriverTestNext";
  RunResult r = runScript("scene\ntext Canvas/Title\nexists Probe\n", o);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(printed(r.out), (std::vector<std::string>{"scene = DriverTestNext", "text Canvas/Title = \"Next scene\"", "exists Probe = 1"}));
  // These commands are refused with a message of their own instead of being called unknown.
  // Separate runs are needed because the first error ends a script.
  for (const char* line : {"ads rewarded ready", "services level 8", "social init ok"}) {
    RunResult g = runScript(std::string(line) + "\n");
    EXPECT_EQ(g.status, 2);
    EXPECT_TRUE(contains(g.err, std::string("not available in this build: ") + line)) << g.err;
  }
}

}  // namespace
