#pragma once
// The Java bridge over JNI. Works on any thread: a thread the VM does not know yet is attached
// (as a daemon) on first use and detached when it ends. Classes are looked up through the class
// loader of the engine's Java classes, so app classes are found from every thread.
#include <jni.h>

#include <atomic>
#include <memory>

#include "engine/device/JavaBridge.h"

namespace engine {

class JniJavaBridge final : public JavaBridge {
 public:
  // The engine's Java class behind newRunnable; it ships with the app's Java code.
  static constexpr const char* kRunnableClass = "org/sayitright/engine/NativeRunnable";

  // Call on a thread whose class loader sees kRunnableClass (on Android: the main thread, from
  // JNI_OnLoad or the activity's start). Throws JavaException when it is missing.
  explicit JniJavaBridge(JavaVM* vm);
  ~JniJavaBridge() override;
  JniJavaBridge(const JniJavaBridge&) = delete;
  JniJavaBridge& operator=(const JniJavaBridge&) = delete;

  JavaRef findClass(std::string_view className) override;
  JavaRef newObject(const JavaRef& cls, const JavaArgs& args) override;
  using JavaBridge::newObject;
  JavaValue callMethod(const JavaRef& object, std::string_view method,
                       const JavaArgs& args) override;
  JavaValue callStaticMethod(const JavaRef& cls, std::string_view method,
                             const JavaArgs& args) override;
  JavaValue getStaticField(const JavaRef& cls, std::string_view field) override;
  std::string toUtf8(const JavaRef& string) override;
  JavaRef newGlobalRef(const JavaRef& ref) override;
  void release(JavaRef& ref) override;
  JavaRef newRunnable(std::function<void()> run) override;

  // References handed out and not yet released, of both kinds. For leak checks.
  int liveReferences() const { return live_.load(); }

 private:
  struct Reflection;
  enum class MemberKind { Constructor, Static, Instance };
  struct Resolved;

  JNIEnv* env() const;
  void check(JNIEnv* env) const;
  JavaRef handOut(jobject local);
  std::string nameOf(JNIEnv* env, jclass cls) const;
  Resolved resolve(JNIEnv* env, jclass cls, std::string_view name, const JavaArgs& args,
                   MemberKind kind) const;
  JavaValue invoke(JNIEnv* env, jclass cls, jobject target, std::string_view name,
                   const JavaArgs& args, MemberKind kind);

  JavaVM* vm_;
  std::unique_ptr<Reflection> r_;
  std::atomic<int> live_{0};
};

}  // namespace engine
