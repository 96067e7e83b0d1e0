// The Android native services against the stand-in Android classes: the exact Java calls each
// operation makes, and that every temporary reference is given back.
#include <gtest/gtest.h>

#ifdef SIR_HAVE_JNI

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "JniFixture.h"
#include "engine/core/Log.h"
#include "platform/BrindleNativeAndroid.h"

namespace game {
namespace {

using Lines = std::vector<std::string>;

class BrindleNativeAndroidTest : public testing::JniTest {
 protected:
  // Skipping in the base SetUp() only returns from that function, so IsSkipped() has to be asked
  // here; going on would dereference a bridge that is still null.
  void SetUp() override {
    JniTest::SetUp();
    if (IsSkipped()) return;
    log.addSink(&lines);
    native = std::make_unique<BrindleNativeAndroid>(*bridge, log);
  }
  // The object keeps Java references of its own between calls, so it goes first and the count is
  // taken after; only then can it be back at the number recorded before the object was made.
  void TearDown() override {
    if (!bridge) return;  // skipped
    native.reset();
    EXPECT_EQ(bridge->liveReferences(), referencesBefore)
        << "references left behind after the object went";
    JniTest::TearDown();
  }
  void awaitUi() { control("awaitUiIdle"); }
  Lines logTexts() const {
    Lines out;
    for (const auto& line : lines.lines()) out.push_back(line.text);
    return out;
  }

  engine::Log log;
  engine::RingLogSink lines;
  std::unique_ptr<BrindleNativeAndroid> native;
};

const Lines kIntentStart = {
    "new Intent#1",
    "Intent#1.setAction(android.intent.action.SEND)",
    "Intent#1.setType(image/png)",
    "Intent#1.putExtra(android.intent.extra.SUBJECT, \"Level 12\")",
    "Intent#1.putExtra(android.intent.extra.TEXT, \"Can you answer it?\")",
};

Lines concat(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(BrindleNativeAndroidTest, ShareBuildsTheSendIntent) {
  struct Row {
    const char* what;
    // Absent and empty differ: nullopt puts no stream on the intent, while an empty list still
    // attaches an empty one. A non-empty url takes the place of the files.
    std::optional<std::vector<std::string>> files;
    std::string url;
    bool chooser;
    Lines tail;
  };
  const std::vector<Row> rows = {
      {"link and files: only the link, as it is",
       Lines{"/sdcard/a.png"},
       "https://example.org/q?12",
       true,
       {"Uri.parse(https://example.org/q?12)",
        "Intent#1.putExtra(android.intent.extra.STREAM, Uri(https://example.org/q?12))",
        "Intent.createChooser(Intent#1, \"Share with\") -> Intent#2",
        "Activity(main).startActivity(Intent#2)"}},
      {"files become file:// Uris in a list",
       Lines{"/sdcard/a.png", "/sdcard/b c.png"},
       "",
       false,
       {"Uri.parse(file:///sdcard/a.png)", "Uri.parse(file:///sdcard/b c.png)",
        "Intent#1.putParcelableArrayListExtra(android.intent.extra.STREAM, "
        "[Uri(file:///sdcard/a.png), Uri(file:///sdcard/b c.png)])",
        "Activity(main).startActivity(Intent#1)"}},
      {"an empty file list attaches an empty list",
       Lines{},
       "",
       true,
       {"Intent#1.putParcelableArrayListExtra(android.intent.extra.STREAM, [])",
        "Intent.createChooser(Intent#1, \"Share with\") -> Intent#2",
        "Activity(main).startActivity(Intent#2)"}},
      {"no file list: no stream",
       std::nullopt,
       "",
       false,
       {"Activity(main).startActivity(Intent#1)"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    control("reset");
    native->ShareMultiple("Can you answer it?", row.files, row.url, "Level 12", "image/png",
                          row.chooser, "Share with");
    EXPECT_EQ(javaLog(), concat(kIntentStart, row.tail));
    EXPECT_EQ(bridge->liveReferences(), referencesBefore) << "sharing keeps nothing";
  }
}

TEST_F(BrindleNativeAndroidTest, ShareOfOneFileIsAListOfOne) {
  native->Share("Can you answer it?", "/sdcard/shot.png", "", "Level 12", "image/png", false, "");
  EXPECT_EQ(javaLog(), concat(kIntentStart,
                              {"Uri.parse(file:///sdcard/shot.png)",
                               "Intent#1.putParcelableArrayListExtra(android.intent.extra.STREAM, "
                               "[Uri(file:///sdcard/shot.png)])",
                               "Activity(main).startActivity(Intent#1)"}));
}

// Sharing reads the live activity each time; the other operations keep the first one.
TEST_F(BrindleNativeAndroidTest, ShareUsesTheCurrentActivity) {
  EXPECT_FALSE(native->IsAppInstalled("org.example.chat"));  // caches Activity(main)
  control("setActivity", {std::string("second")});
  control("clearLog");
  native->ShareMultiple("b", std::nullopt, "", "s", "text/plain", false, "");
  EXPECT_EQ(javaLog().back(), "Activity(second).startActivity(Intent#1)");
  native->IsAppInstalled("org.example.chat");
  EXPECT_EQ(javaLog().back(), "PackageManager.getLaunchIntentForPackage(org.example.chat)");
  // end()[-2] is the line before last: the package manager is still asked of Activity(main),
  // although sharing has just used Activity(second).
  EXPECT_EQ(javaLog().end()[-2], "Activity(main).getPackageManager()");
}

TEST_F(BrindleNativeAndroidTest, InstalledAppCheck) {
  control("install", {std::string("org.example.chat")});
  control("failLaunchQuery",
          {std::string("org.example.broken"), std::string("package manager has died")});

  EXPECT_TRUE(native->IsAppInstalled("org.example.chat"));
  EXPECT_FALSE(native->IsAppInstalled("org.example.absent"));
  EXPECT_TRUE(lines.lines().empty()) << "a package without a launch intent logs nothing";
  EXPECT_FALSE(native->IsAppInstalled("org.example.broken"));
  // Only the failed query logs. Its exception is caught and turned into false, and the text has no
  // separator between the word exception and the class name.
  EXPECT_EQ(logTexts(),
            Lines{"exceptionjava.lang.IllegalStateException: package manager has died"});
  EXPECT_EQ(javaLog(), (Lines{"Activity(main).getPackageManager()",
                              "PackageManager.getLaunchIntentForPackage(org.example.chat)",
                              "Activity(main).getPackageManager()",
                              "PackageManager.getLaunchIntentForPackage(org.example.absent)",
                              "Activity(main).getPackageManager()",
                              "PackageManager.getLaunchIntentForPackage(org.example.broken)"}));
}

TEST_F(BrindleNativeAndroidTest, CountryCodeComesFromThePublisherSdk) {
  EXPECT_EQ(native->GetCountryCode(), "TR");
  control("setCountry", {std::string("gb-x")});
  EXPECT_EQ(native->GetCountryCode(), "gb-x") << "passed on unchanged, never cached";
  // The SDK object and the application context are made on the first call and kept; the second
  // call goes straight to GetCountryCode, so a changed country is seen at once.
  EXPECT_EQ(javaLog(), (Lines{"new AndroidSDK", "Activity(main).getApplicationContext()",
                              "AndroidSDK.GetCountryCode(Context(app))",
                              "AndroidSDK.GetCountryCode(Context(app))"}));
}

// Each request keeps its own message, even when the UI thread runs both later.
TEST_F(BrindleNativeAndroidTest, TwoToastsShareOneToastObject) {
  control("holdUiThread");
  native->ShowToast("First");
  native->ShowToast("Second");
  // While the UI thread is held, nothing but the two hand-overs may be logged: no toast may be
  // made on the calling thread.
  EXPECT_EQ(javaLog(), (Lines{"Activity(main).runOnUiThread", "Activity(main).runOnUiThread"}));
  control("releaseUiThread");
  awaitUi();
  native->ShowToast("Third");
  awaitUi();
  // The log was not cleared, so it starts with the two hand-overs again. The first run makes
  // Toast#1 with makeText; the later runs only change its text, and each shows its own message,
  // not the latest one.
  EXPECT_EQ(javaLog(),
            (Lines{"Activity(main).runOnUiThread", "Activity(main).runOnUiThread",
                   "Activity(main).getApplicationContext()",
                   "Toast.makeText(Context(app), \"First\", 0) -> Toast#1",
                   "Toast#1.show(\"First\") on ui-thread", "Toast#1.setText(\"Second\")",
                   "Toast#1.show(\"Second\") on ui-thread", "Activity(main).runOnUiThread",
                   "Toast#1.setText(\"Third\")", "Toast#1.show(\"Third\") on ui-thread"}));
  EXPECT_EQ(logTexts(), Lines(3, "Running on UI thread"));
}

TEST_F(BrindleNativeAndroidTest, ToastTextKeepsEveryCharacter) {
  // The last character takes four bytes in UTF-8. JNI's modified UTF-8 writes such characters as a
  // surrogate pair instead, so handing these bytes to NewStringUTF unconverted would not keep it.
  native->ShowToast("Doğru! \xF0\x9F\x8E\x89");
  awaitUi();
  EXPECT_EQ(javaLog().back(), "Toast#1.show(\"Doğru! \xF0\x9F\x8E\x89\") on ui-thread");
}

TEST_F(BrindleNativeAndroidTest, AFailedHandOverDropsItsMessage) {
  control("clearActivity");
  // With no activity the hand-over throws into the caller. If its message stayed queued, the next
  // toast's run would find "lost" first instead of "kept".
  EXPECT_THROW(native->ShowToast("lost"), engine::JavaException);
  control("setActivity", {std::string("main")});
  native->ShowToast("kept");
  awaitUi();
  EXPECT_EQ(javaLog().back(), "Toast#1.show(\"kept\") on ui-thread");
}

TEST_F(BrindleNativeAndroidTest, HapticsReviewAndAudioCheckDoNothing) {
  native->GenerateHapticFeedback(UIFeedbackType::ImpactHeavy);
  native->ShowReview();
  EXPECT_FALSE(native->IsOtherAudioSourcesPlaying());
  // The empty log shows that these calls do not reach Java at all; the audio check answers false
  // without asking.
  EXPECT_TRUE(javaLog().empty());
}

}  // namespace
}  // namespace game

#endif
