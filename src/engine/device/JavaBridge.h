#pragma once
// The engine's bridge to Java (Android): find classes, make objects, call methods and read
// static fields by name with boxed arguments. Methods are chosen among the public overloads by
// the arguments given, the best match winning (an exact type beats a supertype beats boxing).
//
// References are explicit: every JavaRef a call returns is a new reference that the caller
// releases once through release() (ScopedJavaRef does it at scope end). Local references belong
// to the thread that got them; keep a global one (newGlobalRef) to hold an object across calls
// or threads. A Java exception, and any failure of the bridge itself (no such class, method or
// field, a type the bridge does not carry), is thrown as JavaException; nothing is left pending
// in the VM.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

enum class JavaRefKind { Local, Global };

// A handle to a Java object or class; copying it does not make a new reference.
struct JavaRef {
  void* handle = nullptr;
  JavaRefKind kind = JavaRefKind::Local;
  explicit operator bool() const { return handle != nullptr; }
  bool operator==(const JavaRef&) const = default;
};

// Java null as an argument, and the result of a void method or a null object.
struct JavaNull {
  bool operator==(const JavaNull&) const = default;
};

// Arguments and results: null, boolean, int, float, a string (converted to java.lang.String
// for the call) or an object. Results of Java strings come back as objects (see toUtf8).
using JavaValue = std::variant<JavaNull, bool, std::int32_t, float, std::string, JavaRef>;
using JavaArgs = std::vector<JavaValue>;

class JavaException : public std::runtime_error {
 public:
  // what() is Java's own description of a throwable, "class: message" ("class" without one).
  JavaException(std::string javaClass, std::string message)
      : std::runtime_error(describe(javaClass, message)),
        javaClass_(std::move(javaClass)),
        message_(std::move(message)) {}
  const std::string& javaClass() const { return javaClass_; }
  const std::string& javaMessage() const { return message_; }

 private:
  static std::string describe(const std::string& cls, const std::string& message) {
    if (message.empty()) return cls;
    return cls.empty() ? message : cls + ": " + message;
  }
  std::string javaClass_;
  std::string message_;
};

class JavaBridge {
 public:
  virtual ~JavaBridge() = default;

  // Class by its Java name, "android.content.Intent" (nested: "a.b.Outer$Inner").
  virtual JavaRef findClass(std::string_view className) = 0;
  virtual JavaRef newObject(const JavaRef& cls, const JavaArgs& args) = 0;
  virtual JavaValue callMethod(const JavaRef& object, std::string_view method,
                               const JavaArgs& args) = 0;
  virtual JavaValue callStaticMethod(const JavaRef& cls, std::string_view method,
                                     const JavaArgs& args) = 0;
  virtual JavaValue getStaticField(const JavaRef& cls, std::string_view field) = 0;
  // The text of a java.lang.String object, as UTF-8.
  virtual std::string toUtf8(const JavaRef& string) = 0;

  virtual JavaRef newGlobalRef(const JavaRef& ref) = 0;
  // Ends a reference (local or global) and clears the handle; a null one is left alone.
  virtual void release(JavaRef& ref) = 0;

  // A java.lang.Runnable whose run() calls `run` on the thread that runs it, once: a second
  // run does nothing. A C++ exception thrown by `run` reaches Java as a RuntimeException.
  // A runnable that never runs keeps its function alive.
  virtual JavaRef newRunnable(std::function<void()> run) = 0;

  // Finds the class, constructs, and releases the class.
  JavaRef newObject(std::string_view className, const JavaArgs& args);
};

// Owns one reference and releases it when it goes out of scope.
class ScopedJavaRef {
 public:
  ScopedJavaRef(JavaBridge& bridge, JavaRef ref) : bridge_(&bridge), ref_(ref) {}
  // Takes the object of a call result; JavaNull gives an empty one. A primitive result is a
  // mistake of the caller and throws.
  ScopedJavaRef(JavaBridge& bridge, const JavaValue& result);
  ~ScopedJavaRef() { reset(); }
  ScopedJavaRef(ScopedJavaRef&& other) noexcept
      : bridge_(other.bridge_), ref_(std::exchange(other.ref_, JavaRef{})) {}
  ScopedJavaRef& operator=(ScopedJavaRef&& other) noexcept;
  ScopedJavaRef(const ScopedJavaRef&) = delete;
  ScopedJavaRef& operator=(const ScopedJavaRef&) = delete;

  const JavaRef& get() const { return ref_; }
  explicit operator bool() const { return static_cast<bool>(ref_); }
  // Hands the reference over to the caller, who now releases it.
  JavaRef take() { return std::exchange(ref_, JavaRef{}); }
  void reset() {
    if (ref_) bridge_->release(ref_);
    ref_ = JavaRef{};
  }

 private:
  JavaBridge* bridge_;
  JavaRef ref_;
};

// The engine's Java player class on Android, and its static field holding the live activity.
inline constexpr std::string_view kJavaPlayerClass = "org.sayitright.GamePlayer";
inline constexpr std::string_view kJavaCurrentActivityField = "currentActivity";

}  // namespace engine
