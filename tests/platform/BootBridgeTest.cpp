// The boot scene's platform objects: the bridge registered once, Analytics reporting activations
// through the services' pause and resume, native services and their toasts and clipboard.
#include "BridgeWiringFixture.h"
#include "engine/device/AppServices.h"
#include "engine/ui/Text.h"
#include "platform/Analytics.h"
#include "platform/BrindleWrapperApp.h"
#include "platform/DesktopNative.h"
#include "platform/ToastView.h"
#include "platform/social/SimulatedSocial.h"

namespace game::testing {
namespace {

using Boot = BridgeWiring;

// Builds a world with the publisher services and checks, mostly through the collected stream
// lines, what the boot's platform objects do. Analytics starts the social SDK as soon as it is
// added, and later hears pause and resume through GameApplication. The native services object
// sends toasts to a ToastView in the world and shared text to the clipboard. Platform, SDK outcome
// and clipboard hook have to be set before the objects that use them are made.
TEST_F(Boot, BootSceneRegistersOneWrapperAndOneNativeObject) {
  makeServices();
  ASSERT_TRUE(w().loadSceneNow("Boot"));
  BrindleWrapperBase* wrapper = app().wrapper();
  BrindleNativeBase* native = app().native();
  EXPECT_NE(dynamic_cast<BrindleWrapperApp*>(wrapper), nullptr);
  EXPECT_NE(dynamic_cast<DesktopNative*>(native), nullptr);
  EXPECT_EQ(count("social activate"), 1) << "the boot scene's Analytics started the social SDK";

  // A second registration and a second native object are both offered; the pointers read earlier
  // must still be the ones in place, and the refused native object leaves a log line.
  registerBridgeObjects(w());
  GameApplication::SetNative(w(), std::make_shared<BrindleNativeBase>());
  frames(2);
  EXPECT_EQ(app().wrapper(), wrapper);
  EXPECT_EQ(app().native(), native);
  EXPECT_TRUE(ring.contains("native services are already set"));
  EXPECT_FALSE(ring.contains("no bridge objects registered by the first frame"));
}

TEST_F(Boot, AndroidWithoutJavaBridgeGetsTheDesktopServices) {
  rt.app.platform = engine::RuntimePlatform::Android;
  start();
  EXPECT_NE(dynamic_cast<DesktopNative*>(app().native()), nullptr);
  EXPECT_TRUE(ring.contains("no Java bridge in this build"));
}

TEST_F(Boot, AnalyticsReportsActivationsOnResumeOnly) {
  struct Case {
    const char* what;
    sim::InitOutcome init;
    int afterStart, afterPauseResume;
  };
  const Case cases[] = {
      {"ok", sim::InitOutcome::Ok, 1, 2},
      {"failed", sim::InitOutcome::Fail, 0, 0},
      {"pending", sim::InitOutcome::Pending, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rt.resetWorld();
    lines.clear();
    makeServices();
    // The outcome is set between the services and Analytics: the SDK must exist to take it, and
    // adding Analytics starts initialisation at once, with no frame in between.
    PlatformSdks::Instance(w()).social().setNextInitOutcome(c.init);
    w().createObject("Analytics")->add<Analytics>();
    EXPECT_EQ(count("social activate"), c.afterStart);
    app().OnApplicationPause(true);
    EXPECT_EQ(count("social activate"), c.afterStart) << "a pause never reports";
    app().OnApplicationPause(false);
    EXPECT_EQ(count("social activate"), c.afterPauseResume);
  }
  // The pending one completes later: its completion reports, and resumes from then on.
  PlatformSdks::Instance(w()).social().completePendingInit(true);
  // lines was last cleared at the start of the pending case, so this count holds only the late
  // completion. The pending case has to stay last in the table, as this part goes on with its
  // world.
  EXPECT_EQ(count("social activate"), 1);
  app().OnApplicationPause(false);
  EXPECT_EQ(count("social activate"), 2);
}

TEST_F(Boot, AnalyticsGoneHearsNoResume) {
  makeServices();
  engine::Object* o = w().createObject("Analytics");
  o->add<Analytics>();
  o->destroy();
  frames(1);
  app().OnApplicationPause(false);
  // The one line is from start-up; a listener left behind after the destroy would have made it
  // two.
  EXPECT_EQ(count("social activate"), 1);
}

TEST_F(Boot, AnalyticsAsksForSixtyFramesOnlyOnIos) {
  for (auto platform : {engine::RuntimePlatform::IPhone, engine::RuntimePlatform::Android, engine::RuntimePlatform::Desktop}) {
    rt.resetWorld();
    lines.clear();
    rt.app.platform = platform;
    makeServices();
    w().createObject("Analytics")->add<Analytics>();
    EXPECT_EQ(count("app target-fps 60"), platform == engine::RuntimePlatform::IPhone ? 1 : 0);
  }
}

TEST_F(Boot, ToastShowsForTwoSecondsAndIsReused) {
  start();
  app().native()->ShowToast("Saved");
  EXPECT_EQ(count("toast Saved"), 1);
  ToastView* view = w().findObjectOfType<ToastView>();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->label.get()->get<engine::Text>()->text, "Saved");
  frames(60);  // 1 s
  EXPECT_TRUE(view->object().activeSelf());
  app().native()->ShowToast("Copied");  // a new message shows for the full time again
  // 90 frames are 1.5 s for the second message but 150 frames, 2.5 s, since the first, so the view
  // would be hidden by now if ShowToast did not restart the time.
  frames(90);
  EXPECT_TRUE(view->object().activeSelf());
  EXPECT_EQ(view->label.get()->get<engine::Text>()->text, "Copied");
  // This makes 130 frames since the second message, about 2.17 s, just past its two seconds.
  frames(40);
  EXPECT_FALSE(view->object().activeSelf());
  // The view is only deactivated, not destroyed, which is why it can still be read above; the
  // search passes over inactive objects.
  EXPECT_EQ(w().findObjectOfType<ToastView>(), nullptr);
}

TEST_F(Boot, ShareCopiesToTheClipboardWiredIn) {
  std::vector<std::string> copied;
  services.setClipboardText = [&](const std::string& t) { copied.push_back(t); };
  start();
  app().native()->ShareMultiple("Play with me", std::nullopt, "https://x.example/i", "", "text/plain", true, "Share");
  EXPECT_EQ(copied, std::vector<std::string>{"Play with me\nhttps://x.example/i"});
  EXPECT_EQ(PlatformSdks::Instance(w()).clipboardText(), copied.front());
  EXPECT_EQ(count("toast Copied to clipboard"), 1);
}

}  // namespace
}  // namespace game::testing
