/*
 * Carries out sharing, app lookup, country lookup and toasts by calling Java classes through the
 * engine's bridge. Long-lived Java objects are fetched through cached(), which fills a slot once
 * under that slot's lock; short-lived ones sit in ScopedJavaRef and are released at the end of
 * their scope. A toast takes two steps: the calling thread queues the text and posts a runnable,
 * and the UI thread then takes the text and shows it. Java failures travel as C++ exceptions, and
 * apart from the launch-intent lookup they reach the caller.
 */
#include "platform/BrindleNativeAndroid.h"

#include <utility>

namespace game {

using engine::JavaRef;
using engine::JavaValue;
using engine::ScopedJavaRef;

namespace {
constexpr const char* kIntentClass = "android.content.Intent";
constexpr const char* kUriClass = "android.net.Uri";
constexpr const char* kToastClass = "android.widget.Toast";
}  // namespace

BrindleNativeAndroid::BrindleNativeAndroid(engine::JavaBridge& bridge, engine::Log& log)
    : bridge_(bridge), log_(log) {}

// Releases the global references this object made. They do not end with a scope as the local ones
// do, so each would otherwise keep its Java object alive.
BrindleNativeAndroid::~BrindleNativeAndroid() {
  std::lock_guard guard(toastLock_);
  bridge_.release(toast);
  bridge_.release(sdkInstance.ref);
  bridge_.release(appContext.ref);
  bridge_.release(activity.ref);
}

// ---- cached objects ------------------------------------------------------------------------

template <typename Make>
JavaRef BrindleNativeAndroid::cached(CachedObject& slot, Make make) {
  // The lock stays held while make() runs, so two threads cannot both fill the slot. It is not
  // recursive: a make() that asks for its own slot would lock up.
  std::lock_guard guard(slot.lock);
  if (!slot.ref) {
    // A failed or null fill leaves the slot empty, to be tried again at the next use.
    ScopedJavaRef local = make();
    // A JNI local reference is valid just on the thread and in the native call that got it. The
    // global one can be kept and used from both the engine thread and the UI thread.
    if (local) slot.ref = bridge_.newGlobalRef(local.get());
  }
  return slot.ref;
}

// Keeps the activity that was current at the first successful call, even if Android later makes
// another one. ShareAndroid therefore does not use this for startActivity.
JavaRef BrindleNativeAndroid::GetActivity() {
  return cached(activity, [this] {
    ScopedJavaRef player(bridge_, bridge_.findClass(engine::kJavaPlayerClass));
    return ScopedJavaRef(bridge_,
                         bridge_.getStaticField(player.get(), engine::kJavaCurrentActivityField));
  });
}

// Filling this slot calls GetActivity(), so the appContext lock is held while the activity lock is
// taken. Keep that order: a fill of activity that asked for the context could deadlock.
JavaRef BrindleNativeAndroid::GetAppContext() {
  return cached(appContext, [this] {
    return ScopedJavaRef(bridge_, bridge_.callMethod(GetActivity(), "getApplicationContext", {}));
  });
}

JavaRef BrindleNativeAndroid::GetNative() {
  return cached(sdkInstance, [this] {
    return ScopedJavaRef(bridge_, bridge_.newObject(std::string_view(kPublisherSdkClass), {}));
  });
}

// Setters such as Intent.setAction return the intent itself, which arrives as one more reference.
// The scoped wrapper releases it on return; for a void method there is no object to release.
void BrindleNativeAndroid::discard(const JavaValue& result) {
  ScopedJavaRef released(bridge_, result);
}

// ---- sharing -------------------------------------------------------------------------------

void BrindleNativeAndroid::ShareMultiple(const std::string& body,
                                         const std::optional<std::vector<std::string>>& filePaths,
                                         const std::string& url, const std::string& subject,
                                         const std::string& mimeType, bool chooser,
                                         const std::string& chooserText) {
  // The order of the arguments changes here: subject moves up to second place and the file list
  // behind url. The texts share one type, so the compiler would not notice two of them swapped.
  ShareAndroid(body, subject, url, filePaths, mimeType, chooser, chooserText);
}

// Builds one send intent (action, type, subject, text, then any attachment) and starts it. Subject
// and body are added even when empty, and chooserText is used just when chooser is true.
void BrindleNativeAndroid::ShareAndroid(const std::string& body, const std::string& subject,
                                        const std::string& url,
                                        const std::optional<std::vector<std::string>>& filePaths,
                                        const std::string& mimeType, bool chooser,
                                        const std::string& chooserText) {
  ScopedJavaRef intentClass(bridge_, bridge_.findClass(kIntentClass));
  ScopedJavaRef intent(bridge_, bridge_.newObject(intentClass.get(), {}));
  {
    // The braces end the life of the constant's reference as soon as it has been used, as in the
    // two blocks below.
    ScopedJavaRef action(bridge_, bridge_.getStaticField(intentClass.get(), "ACTION_SEND"));
    discard(bridge_.callMethod(intent.get(), "setAction", {action.get()}));
  }
  discard(bridge_.callMethod(intent.get(), "setType", {mimeType}));
  {
    ScopedJavaRef extra(bridge_, bridge_.getStaticField(intentClass.get(), "EXTRA_SUBJECT"));
    discard(bridge_.callMethod(intent.get(), "putExtra", {extra.get(), subject}));
  }
  {
    ScopedJavaRef extra(bridge_, bridge_.getStaticField(intentClass.get(), "EXTRA_TEXT"));
    discard(bridge_.callMethod(intent.get(), "putExtra", {extra.get(), body}));
  }
  attachStream(intentClass.get(), intent.get(), url, filePaths);

  // The activity may have changed since the cache was filled: read it afresh.
  ScopedJavaRef player(bridge_, bridge_.findClass(engine::kJavaPlayerClass));
  ScopedJavaRef current(bridge_,
                        bridge_.getStaticField(player.get(), engine::kJavaCurrentActivityField));
  player.reset();
  if (chooser) {
    ScopedJavaRef chooserIntent(
        bridge_,
        bridge_.callStaticMethod(intentClass.get(), "createChooser", {intent.get(), chooserText}));
    discard(bridge_.callMethod(current.get(), "startActivity", {chooserIntent.get()}));
  } else {
    discard(bridge_.callMethod(current.get(), "startActivity", {intent.get()}));
  }
}

// Attaches the url if there is one, otherwise the files, otherwise nothing. A file list that is
// present but empty still adds an empty ArrayList; just a missing one adds no extra.
void BrindleNativeAndroid::attachStream(const JavaRef& intentClass, const JavaRef& intent,
                                        const std::string& url,
                                        const std::optional<std::vector<std::string>>& filePaths) {
  if (!url.empty()) {
    // A link is attached as it is; the file list is then ignored.
    ScopedJavaRef uriClass(bridge_, bridge_.findClass(kUriClass));
    ScopedJavaRef uri(bridge_, bridge_.callStaticMethod(uriClass.get(), "parse", {url}));
    ScopedJavaRef extra(bridge_, bridge_.getStaticField(intentClass, "EXTRA_STREAM"));
    discard(bridge_.callMethod(intent, "putExtra", {extra.get(), uri.get()}));
  } else if (filePaths) {
    ScopedJavaRef uriClass(bridge_, bridge_.findClass(kUriClass));
    ScopedJavaRef list(bridge_, bridge_.newObject(std::string_view("java.util.ArrayList"), {}));
    for (const std::string& path : *filePaths) {
      ScopedJavaRef uri(bridge_,
                        bridge_.callStaticMethod(uriClass.get(), "parse", {"file://" + path}));
      bridge_.callMethod(list.get(), "add", {uri.get()});  // a Java boolean: nothing to release
    }
    ScopedJavaRef extra(bridge_, bridge_.getStaticField(intentClass, "EXTRA_STREAM"));
    discard(bridge_.callMethod(intent, "putParcelableArrayListExtra", {extra.get(), list.get()}));
  }
}

// ---- installed apps and country ------------------------------------------------------------

bool BrindleNativeAndroid::IsAppInstalled(const std::string& bundleID) {
  // This line is outside the try: a failure to get the activity or the package manager goes to the
  // caller, while a failed lookup below is logged and counts as not installed.
  ScopedJavaRef packageManager(bridge_, bridge_.callMethod(GetActivity(), "getPackageManager", {}));
  try {
    ScopedJavaRef launch(
        bridge_, bridge_.callMethod(packageManager.get(), "getLaunchIntentForPackage", {bundleID}));
    // Android gives null both for an unknown package and for one without a launchable activity, so
    // an installed app of the second kind yields false too.
    return static_cast<bool>(launch);
  } catch (const std::exception& failure) {
    log_.info(std::string("exception") + failure.what());
    return false;
  }
}

std::string BrindleNativeAndroid::GetCountryCode() {
  const JavaRef sdk = GetNative();
  const JavaRef context = GetAppContext();
  ScopedJavaRef code(bridge_, bridge_.callMethod(sdk, "GetCountryCode", {context}));
  return code ? bridge_.toUtf8(code.get()) : std::string();
}

// ---- toasts --------------------------------------------------------------------------------

void BrindleNativeAndroid::ShowToast(const std::string& message) { ShowToastOnUiThread(message); }

void BrindleNativeAndroid::ShowToastOnUiThread(const std::string& toastString) {
  {
    // The message is queued before the runnable is posted, because the run may start before
    // runOnUiThread returns. The lock is dropped first as well: on the UI thread itself the
    // runnable runs at once, and would wait for a lock its own caller held.
    std::lock_guard guard(messageLock_);
    toastMessages.push_back(toastString);
  }
  try {
    // The activity first: a runnable that is never handed over would keep its function.
    const JavaRef activityNow = GetActivity();
    // Throwing here sends a missing activity through the same catch as a Java failure, so the
    // queued message is taken back and the caller is told.
    if (!activityNow)
      throw engine::JavaException("java.lang.NullPointerException", "no current activity");
    // The function captures this, so the object must still exist when the UI thread gets to the
    // runnable.
    ScopedJavaRef runnable(bridge_, bridge_.newRunnable([this] { ShowToast(); }));
    discard(bridge_.callMethod(activityNow, "runOnUiThread", {runnable.get()}));
  } catch (...) {
    // No run will come for this message: keep it from being shown by the next toast's run.
    // Only the engine thread adds messages, so the last one is ours.
    std::lock_guard guard(messageLock_);
    toastMessages.pop_back();
    throw;
  }
}

void BrindleNativeAndroid::ShowToast() {
  log_.info("Running on UI thread");
  const JavaRef context = GetAppContext();
  ScopedJavaRef toastClass(bridge_, bridge_.findClass(kToastClass));
  std::string message;
  {
    // Held just long enough to take the message, so the engine thread can queue another while the
    // Java calls below run.
    std::lock_guard guard(messageLock_);
    if (toastMessages.empty()) return;  // cannot happen: each run is queued behind its message
    message = std::move(toastMessages.front());
    toastMessages.pop_front();
  }
  ScopedJavaRef text(bridge_, bridge_.newObject(std::string_view("java.lang.String"), {message}));
  // Held to the end of the method, over the test, the creation and the show, so the destructor
  // cannot release the toast in the middle.
  std::lock_guard guard(toastLock_);
  if (toast) {
    discard(bridge_.callMethod(toast, "setText", {text.get()}));
  } else {
    // LENGTH_SHORT is a Java int, so it stays a plain JavaValue and needs no scoped reference.
    const JavaValue length = bridge_.getStaticField(toastClass.get(), "LENGTH_SHORT");
    ScopedJavaRef made(bridge_, bridge_.callStaticMethod(toastClass.get(), "makeText",
                                                         {context, text.get(), length}));
    toast = bridge_.newGlobalRef(made.get());
  }
  discard(bridge_.callMethod(toast, "show", {}));
}

}  // namespace game
