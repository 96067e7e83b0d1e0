/*
 * Carries the bridge's calls over JNI with the help of Java reflection. A call goes through
 * invoke(): resolve() scores the public members against the arguments and turns the winner into a
 * method id, and toJValue() shapes each argument to its parameter. Temporaries sit in a
 * LocalFrame; a result object leaves through keep() and handOut(), which counts it in live_ until
 * release(). check() turns a pending Java exception into a JavaException and has to run before the
 * next step, as most JNI calls are not allowed while one is pending. The constructor fills the
 * cached classes and ids that the other methods read.
 */
#include "engine/device/jni/JniJavaBridge.h"

#include <string>
#include <vector>

#include "engine/core/Utf16.h"

namespace engine {

// ---- small JNI helpers -------------------------------------------------------------------------

namespace {

// java.lang.reflect.Modifier.STATIC
constexpr jint kStaticModifier = 0x0008;
// Room for the temporaries of one step; each step pops its frame before the next.
constexpr jint kFrameCapacity = 32;

// The temporaries of one bridge step live in a local frame of their own, so no path (an
// exception included) leaves a local reference behind. keep() carries one result out.
class LocalFrame {
 public:
  // PushLocalFrame leaves an OutOfMemoryError pending when it fails, so that is cleared before the
  // C++ exception takes over. No destructor runs for a constructor that throws, so nothing is
  // popped.
  explicit LocalFrame(JNIEnv* env, jint capacity = kFrameCapacity) : env_(env) {
    if (env_->PushLocalFrame(capacity) != 0) {
      env_->ExceptionClear();
      env_ = nullptr;
      throw JavaException("java.lang.OutOfMemoryError", "no room for local references");
    }
  }
  ~LocalFrame() {
    // env_ is null after keep(), which has popped the frame already; a second pop would take the
    // caller's frame.
    if (env_) env_->PopLocalFrame(nullptr);
  }
  LocalFrame(const LocalFrame&) = delete;
  LocalFrame& operator=(const LocalFrame&) = delete;
  // Pops the frame early and returns a new local reference to `result` in the frame below; the
  // other references of this frame are dead from here on. Call it at most once, because it clears
  // env_, which a second call would use. A null result stays null.
  jobject keep(jobject result) {
    JNIEnv* env = env_;
    env_ = nullptr;
    return env->PopLocalFrame(result);
  }

 private:
  JNIEnv* env_;
};

// A java.lang.String with the UTF-8 text (NewStringUTF would take modified UTF-8, which
// differs for characters beyond the BMP, emoji among them).
jstring newString(JNIEnv* env, std::string_view text) {
  // An emoji such as U+1F600 is four bytes in UTF-8 and two units in UTF-16, the form NewString
  // takes. On failure the result is null with an exception pending, which the caller has to check.
  const std::u16string wide = engine::toUtf16(text);
  return env->NewString(reinterpret_cast<const jchar*>(wide.data()),
                        static_cast<jsize>(wide.size()));
}

// A null string reads as empty. So does one whose characters the VM cannot supply, but that case
// leaves an exception pending.
std::string stringOf(JNIEnv* env, jstring text) {
  if (!text) return "";
  const jsize size = env->GetStringLength(text);
  const jchar* chars = env->GetStringChars(text, nullptr);
  if (!chars) return "";
  std::string out = engine::toUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(chars), static_cast<std::size_t>(size)));
  env->ReleaseStringChars(text, chars);
  return out;
}

// The Java types the bridge tells apart.
enum class JType { Void, Boolean, Int, Float, Long, Double, Other, Object };

// Sorts a type by the text Class.getName() gives. Primitives have their bare keyword there;
// everything else falls through to Object, arrays included ("[I" for int[]).
JType typeNamed(const std::string& name) {
  if (name == "void") return JType::Void;
  if (name == "boolean") return JType::Boolean;
  if (name == "int") return JType::Int;
  if (name == "float") return JType::Float;
  if (name == "long") return JType::Long;
  if (name == "double") return JType::Double;
  if (name == "byte" || name == "char" || name == "short") return JType::Other;
  return JType::Object;
}

const char* argKind(const JavaValue& arg) {
  // The indices follow the order of the alternatives in JavaValue; reordering the variant means
  // changing this switch and the one in Scorer.
  switch (arg.index()) {
    case 0: return "null";
    case 1: return "bool";
    case 2: return "int";
    case 3: return "float";
    case 4: return "string";
    default: return "object";
  }
}

// Gives "(int, string)" for an int and a string and "()" without arguments, for the message of a
// failed lookup.
std::string describeArgs(const JavaArgs& args) {
  std::string out = "(";
  for (std::size_t i = 0; i < args.size(); ++i)
    out += (i ? ", " : "") + std::string(argKind(args[i]));
  return out + ")";
}

// The boxing classes and their valueOf methods.
struct Boxing {
  // The classes are borrowed from Reflection's global references; a Boxing is built for each call
  // and owns nothing.
  jclass booleanClass;
  jmethodID booleanValueOf;
  jclass integerClass;
  jmethodID integerValueOf;
  jclass floatClass;
  jmethodID floatValueOf;
};

// One argument as the chosen parameter takes it. Boxes and strings are locals of the caller's
// frame; the caller checks for a pending exception.
jvalue toJValue(JNIEnv* e, const Boxing& box, JType type, const JavaValue& arg) {
  jvalue v;
  // Stays null for JavaNull, which enters none of the branches below.
  v.l = nullptr;
  if (const bool* b = std::get_if<bool>(&arg)) {
    const jboolean z = *b ? JNI_TRUE : JNI_FALSE;
    if (type == JType::Boolean)
      v.z = z;
    else
      v.l = e->CallStaticObjectMethod(box.booleanClass, box.booleanValueOf, z);
  } else if (const std::int32_t* n = std::get_if<std::int32_t>(&arg)) {
    // Scorer has already matched type and argument, so the last branch needs no test of its own.
    // The int 5 goes into v.i for `int`, into v.j for `long`, and becomes an Integer for `Integer`
    // or `Object`.
    if (type == JType::Int)
      v.i = *n;
    else if (type == JType::Long)
      v.j = *n;
    else
      v.l = e->CallStaticObjectMethod(box.integerClass, box.integerValueOf, *n);
  } else if (const float* f = std::get_if<float>(&arg)) {
    // Through "..." a float travels as a double, which is what JNI reads for a jfloat.
    if (type == JType::Float)
      v.f = *f;
    else if (type == JType::Double)
      v.d = *f;
    else
      v.l = e->CallStaticObjectMethod(box.floatClass, box.floatValueOf, static_cast<jdouble>(*f));
  } else if (const std::string* s = std::get_if<std::string>(&arg)) {
    v.l = newString(e, *s);
  } else if (const JavaRef* ref = std::get_if<JavaRef>(&arg)) {
    // Passes the caller's own handle without making a new reference, so it must stay valid until
    // the call returns.
    v.l = static_cast<jobject>(ref->handle);
  }
  return v;
}

// `what` is the start of a sentence, such as "a.b.C.size returns a type", which the fixed text
// completes.
[[noreturn]] void unsupported(const std::string& what) {
  throw JavaException("", what + ": the bridge carries boolean, int, float, strings and objects");
}

// Only leaves the exception pending; Java sees it once the native method returns. If FindClass
// fails, its own error is pending instead.
void throwRuntime(JNIEnv* env, const char* message) {
  if (env->ExceptionCheck()) return;  // already failing: keep the first failure
  jclass runtime = env->FindClass("java/lang/RuntimeException");
  if (runtime) env->ThrowNew(runtime, message);
}

void JNICALL nativeRun(JNIEnv* env, jclass, jlong handle) {
  // Takes ownership of the function made in newRunnable(), so it is destroyed when this call ends,
  // whether it returned or threw. The handle dangles afterwards and must not be passed in again.
  std::unique_ptr<std::function<void()>> run(reinterpret_cast<std::function<void()>*>(handle));
  // No C++ exception may unwind through the VM's Java frames, so both handlers end in a pending
  // Java exception.
  try {
    (*run)();
  } catch (const std::exception& failure) {
    throwRuntime(env, failure.what());
  } catch (...) {
    throwRuntime(env, "native runnable failed");
  }
}

// A thread the bridge attached leaves the VM when it ends.
struct ThreadDetacher {
  // Stays null unless env() attached the thread itself, so a thread the VM already knew is not
  // detached by the bridge.
  JavaVM* vm = nullptr;
  ~ThreadDetacher() {
    if (vm) vm->DetachCurrentThread();
  }
};

// Android's jni.h declares the out parameter as JNIEnv**, the desktop one as void**. A daemon
// thread does not hold up DestroyJavaVM, which waits for the other kind.
jint attachAsDaemon(JavaVM* vm, JNIEnv** env) {
#ifdef __ANDROID__
  return vm->AttachCurrentThreadAsDaemon(env, nullptr);
#else
  return vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(env), nullptr);
#endif
}

}  // namespace

// ---- cached classes and method ids -------------------------------------------------------------

struct JniJavaBridge::Reflection {
  // The classes and the loader are global references, so they can be used from any thread until
  // the destructor deletes them.
  jclass classClass = nullptr;
  jclass stringClass = nullptr;
  jclass booleanClass = nullptr;
  jclass integerClass = nullptr;
  jclass floatClass = nullptr;
  jclass runnableClass = nullptr;
  jobject loader = nullptr;
  // Method ids are not references: they need no release and hold as long as their class stays
  // loaded. The java.lang and java.lang.reflect classes are not unloaded, and runnableClass keeps
  // the class of runnableInit.
  jmethodID classForName = nullptr;
  jmethodID classGetName = nullptr;
  jmethodID classGetMethods = nullptr;
  jmethodID classGetConstructors = nullptr;
  jmethodID classGetField = nullptr;
  jmethodID methodGetName = nullptr;
  jmethodID methodGetParameterTypes = nullptr;
  jmethodID methodGetReturnType = nullptr;
  jmethodID methodGetModifiers = nullptr;
  jmethodID constructorGetParameterTypes = nullptr;
  jmethodID fieldGetType = nullptr;
  jmethodID fieldGetModifiers = nullptr;
  jmethodID throwableGetMessage = nullptr;
  jmethodID booleanValueOf = nullptr;
  jmethodID integerValueOf = nullptr;
  jmethodID floatValueOf = nullptr;
  jmethodID runnableInit = nullptr;
};

// What resolve() chose. `params` has one entry per argument, in the same order; `returns` stays
// Void for a constructor, where invoke() goes by the member kind instead.
struct JniJavaBridge::Resolved {
  jmethodID id = nullptr;
  std::vector<JType> params;
  JType returns = JType::Void;
};

JniJavaBridge::JniJavaBridge(JavaVM* vm) : vm_(vm), r_(std::make_unique<Reflection>()) {
  JNIEnv* e = env();
  // Collects the local references of the lookups below; what has to outlast the constructor is
  // made global.
  LocalFrame frame(e);
  auto global = [&](const char* name) {
    jclass local = e->FindClass(name);
    check(e);
    return static_cast<jclass>(e->NewGlobalRef(local));
  };
  auto method = [&](jclass cls, const char* name, const char* signature) {
    jmethodID id = e->GetMethodID(cls, name, signature);
    check(e);
    return id;
  };
  auto staticMethod = [&](jclass cls, const char* name, const char* signature) {
    jmethodID id = e->GetStaticMethodID(cls, name, signature);
    check(e);
    return id;
  };
  // check() needs these two first, to describe a failure.
  r_->classClass = global("java/lang/Class");
  r_->classGetName = method(r_->classClass, "getName", "()Ljava/lang/String;");
  // Throwable, like Method, Constructor and Field further down, is needed just to look up method
  // ids, so no global reference to it is kept.
  jclass throwable = e->FindClass("java/lang/Throwable");
  check(e);
  r_->throwableGetMessage = method(throwable, "getMessage", "()Ljava/lang/String;");

  r_->stringClass = global("java/lang/String");
  r_->booleanClass = global("java/lang/Boolean");
  r_->integerClass = global("java/lang/Integer");
  r_->floatClass = global("java/lang/Float");
  r_->classForName = staticMethod(r_->classClass, "forName",
                                  "(Ljava/lang/String;ZLjava/lang/ClassLoader;)Ljava/lang/Class;");
  r_->classGetMethods = method(r_->classClass, "getMethods", "()[Ljava/lang/reflect/Method;");
  r_->classGetConstructors =
      method(r_->classClass, "getConstructors", "()[Ljava/lang/reflect/Constructor;");
  r_->classGetField =
      method(r_->classClass, "getField", "(Ljava/lang/String;)Ljava/lang/reflect/Field;");
  jclass methodClass = e->FindClass("java/lang/reflect/Method");
  check(e);
  r_->methodGetName = method(methodClass, "getName", "()Ljava/lang/String;");
  r_->methodGetParameterTypes = method(methodClass, "getParameterTypes", "()[Ljava/lang/Class;");
  r_->methodGetReturnType = method(methodClass, "getReturnType", "()Ljava/lang/Class;");
  r_->methodGetModifiers = method(methodClass, "getModifiers", "()I");
  jclass constructorClass = e->FindClass("java/lang/reflect/Constructor");
  check(e);
  r_->constructorGetParameterTypes =
      method(constructorClass, "getParameterTypes", "()[Ljava/lang/Class;");
  jclass fieldClass = e->FindClass("java/lang/reflect/Field");
  check(e);
  r_->fieldGetType = method(fieldClass, "getType", "()Ljava/lang/Class;");
  r_->fieldGetModifiers = method(fieldClass, "getModifiers", "()I");
  r_->booleanValueOf = staticMethod(r_->booleanClass, "valueOf", "(Z)Ljava/lang/Boolean;");
  r_->integerValueOf = staticMethod(r_->integerClass, "valueOf", "(I)Ljava/lang/Integer;");
  r_->floatValueOf = staticMethod(r_->floatClass, "valueOf", "(F)Ljava/lang/Float;");

  r_->runnableClass = global(kRunnableClass);
  // "J" is a Java long: the constructor and nativeRun() both carry the address of the C++ function
  // in it.
  r_->runnableInit = method(r_->runnableClass, "<init>", "(J)V");
  static const JNINativeMethod natives[] = {{const_cast<char*>("nativeRun"),
                                             const_cast<char*>("(J)V"),
                                             reinterpret_cast<void*>(&nativeRun)}};
  // Ties the class's native method to nativeRun(), which has no exported name the VM could find.
  // Without this, running a runnable would fail with an UnsatisfiedLinkError.
  e->RegisterNatives(r_->runnableClass, natives, 1);
  check(e);
  // The loader of the engine's own classes sees the app's classes, whatever thread asks later.
  jmethodID getLoader = method(r_->classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
  jobject loader = e->CallObjectMethod(r_->runnableClass, getLoader);
  check(e);
  r_->loader = e->NewGlobalRef(loader);
}

JniJavaBridge::~JniJavaBridge() {
  JNIEnv* e = nullptr;
  try {
    // This may attach the current thread just to delete the references, as the bridge can be
    // destroyed on another thread than the one that made it.
    e = env();
  } catch (const JavaException&) {
    return;  // the VM is gone; so are our references
  }
  for (jobject ref : {static_cast<jobject>(r_->classClass), static_cast<jobject>(r_->stringClass),
                      static_cast<jobject>(r_->booleanClass),
                      static_cast<jobject>(r_->integerClass), static_cast<jobject>(r_->floatClass),
                      static_cast<jobject>(r_->runnableClass), r_->loader}) {
    if (ref) e->DeleteGlobalRef(ref);
  }
}

// A JNIEnv belongs to one thread, so it is asked for on each use and not stored. A thread the VM
// already knows returns at once; an unknown one is attached here and stays attached until it ends,
// which saves attaching on every call.
JNIEnv* JniJavaBridge::env() const {
  JNIEnv* e = nullptr;
  const jint status = vm_->GetEnv(reinterpret_cast<void**>(&e), JNI_VERSION_1_6);
  if (status == JNI_OK) return e;
  if (status != JNI_EDETACHED) throw JavaException("", "the Java VM does not offer JNI 1.6");
  if (attachAsDaemon(vm_, &e) != JNI_OK) {
    throw JavaException("", "cannot attach this thread to the Java VM");
  }
  // Made once per thread, on its first attach; its destructor runs when the thread exits.
  thread_local ThreadDetacher detacher;
  detacher.vm = vm_;
  return e;
}

// Turns a pending Java exception into a JavaException, leaving the VM clear.
void JniJavaBridge::check(JNIEnv* e) const {
  if (!e->ExceptionCheck()) return;
  // The order matters. The throwable is fetched first, because clearing drops it, and the
  // exception is cleared before the name and message are asked for, because Java must not be
  // called with one pending.
  jthrowable thrown = e->ExceptionOccurred();
  e->ExceptionClear();
  std::string cls;
  std::string message;
  // Until the constructor has both ids, a failure is reported with empty class and message.
  const bool canDescribe = r_->classGetName && r_->throwableGetMessage;
  if (canDescribe && e->PushLocalFrame(8) == 0) {
    jclass thrownClass = e->GetObjectClass(thrown);
    auto name = static_cast<jstring>(e->CallObjectMethod(thrownClass, r_->classGetName));
    if (e->ExceptionCheck())
      e->ExceptionClear();
    else
      cls = stringOf(e, name);
    // getMessage() may be overridden and throw as well. That second failure is dropped and the
    // message stays empty, so the first one is still reported.
    auto text = static_cast<jstring>(e->CallObjectMethod(thrown, r_->throwableGetMessage));
    if (e->ExceptionCheck())
      e->ExceptionClear();
    else
      message = stringOf(e, text);
    e->PopLocalFrame(nullptr);
  } else {
    e->ExceptionClear();
  }
  // The reference was made before the inner frame, so popping that frame did not free it.
  e->DeleteLocalRef(thrown);
  throw JavaException(cls, message);
}

// Counts a local reference that now belongs to the caller. The object must already be out of its
// LocalFrame, or the handle would die when the frame is popped.
JavaRef JniJavaBridge::handOut(jobject local) {
  ++live_;
  return JavaRef{local, JavaRefKind::Local};
}

std::string JniJavaBridge::nameOf(JNIEnv* e, jclass cls) const {
  auto name = static_cast<jstring>(e->CallObjectMethod(cls, r_->classGetName));
  check(e);
  std::string out = stringOf(e, name);
  // resolve() calls this for one parameter after another inside a small frame, so the string is
  // freed at once.
  e->DeleteLocalRef(name);
  return out;
}

// ---- choosing an overload ----------------------------------------------------------------------

namespace {

// Rates one argument against one parameter for resolve(). The int 5 gives 3 for `int`, 2 for
// `long`, 1 for `Integer`, `Number` or `Object`, and -1 for `float`, `double` or `String`; unlike
// in Java itself, an int is not widened to a floating type. A string gives 3 for `String` and 2
// for `CharSequence` or `Object`.
struct Scorer {
  JNIEnv* e;
  jclass stringClass;
  jclass booleanClass;
  jclass integerClass;
  jclass floatClass;

  // How well an argument fits a parameter: 3 exact, 2 widening or a supertype, 1 boxing,
  // -1 not at all.
  int operator()(JType type, jclass cls, const JavaValue& arg) const {
    const bool object = type == JType::Object;
    switch (arg.index()) {
      // Null fits every object type equally and rules out a primitive parameter.
      case 0: return object ? 1 : -1;
      case 1:
        if (type == JType::Boolean) return 3;
        return object && e->IsAssignableFrom(booleanClass, cls) ? 1 : -1;
      case 2:
        if (type == JType::Int) return 3;
        if (type == JType::Long) return 2;
        return object && e->IsAssignableFrom(integerClass, cls) ? 1 : -1;
      case 3:
        if (type == JType::Float) return 3;
        if (type == JType::Double) return 2;
        return object && e->IsAssignableFrom(floatClass, cls) ? 1 : -1;
      case 4:
        if (!object) return -1;
        if (e->IsSameObject(cls, stringClass)) return 3;
        return e->IsAssignableFrom(stringClass, cls) ? 2 : -1;
      default: {
        auto obj = static_cast<jobject>(std::get<JavaRef>(arg).handle);
        // A reference without a handle is rated like JavaNull.
        if (!obj) return object ? 1 : -1;
        if (!object || !e->IsInstanceOf(obj, cls)) return -1;
        // The runtime class counts here: an ArrayList gives 3 for an ArrayList parameter and 2 for
        // a List or Object one.
        jclass own = e->GetObjectClass(obj);
        const bool same = e->IsSameObject(own, cls);
        e->DeleteLocalRef(own);
        return same ? 3 : 2;
      }
    }
  }
};

}  // namespace

// Picks the public member whose parameters fit `args` best. A candidate must pass the tests for
// static, name and parameter count; then the scores of its arguments are added up. Called with an
// int and a string, f(int, Object) gets 3 + 2 = 5 and f(long, Object) gets 2 + 2 = 4, so the first
// wins. The caller must have a local frame open, since `members`, `best` and the reflected types
// of the winner are left in it.
JniJavaBridge::Resolved JniJavaBridge::resolve(JNIEnv* e, jclass cls, std::string_view name,
                                               const JavaArgs& args, MemberKind kind) const {
  const bool constructor = kind == MemberKind::Constructor;
  // getMethods() includes inherited public methods, while getConstructors() gives just the class's
  // own.
  auto members = static_cast<jobjectArray>(
      e->CallObjectMethod(cls, constructor ? r_->classGetConstructors : r_->classGetMethods));
  check(e);
  const jmethodID getParams =
      constructor ? r_->constructorGetParameterTypes : r_->methodGetParameterTypes;
  const Scorer score{e, r_->stringClass, r_->booleanClass, r_->integerClass, r_->floatClass};

  jobject best = nullptr;
  // A candidate that does not fit totals -1 and so cannot beat this start value; a match without
  // arguments totals 0 and does.
  int bestScore = -1;
  const jsize count = e->GetArrayLength(members);
  for (jsize i = 0; i < count; ++i) {
    // A frame per candidate keeps the number of references bounded however many methods the class
    // has; each `continue` pops it too.
    LocalFrame frame(e, 16);
    jobject member = e->GetObjectArrayElement(members, i);
    if (!constructor) {
      const jint modifiers = e->CallIntMethod(member, r_->methodGetModifiers);
      check(e);
      // An instance call passes over static methods of the same name, and a static call over
      // instance methods.
      if (((modifiers & kStaticModifier) != 0) != (kind == MemberKind::Static)) continue;
      auto memberName = static_cast<jstring>(e->CallObjectMethod(member, r_->methodGetName));
      check(e);
      if (stringOf(e, memberName) != name) continue;
    }
    auto params = static_cast<jobjectArray>(e->CallObjectMethod(member, getParams));
    check(e);
    if (e->GetArrayLength(params) != static_cast<jsize>(args.size())) continue;
    int total = 0;
    // A negative total ends the loop, so good scores elsewhere cannot make up for one argument
    // that does not fit.
    for (jsize p = 0; p < static_cast<jsize>(args.size()) && total >= 0; ++p) {
      auto paramClass = static_cast<jclass>(e->GetObjectArrayElement(params, p));
      const int fit = score(typeNamed(nameOf(e, paramClass)), paramClass, args[p]);
      total = fit < 0 ? -1 : total + fit;
      e->DeleteLocalRef(paramClass);
    }
    // On a tie the member listed first stays, and reflection promises no order. With an int and a
    // string, f(long, String) and f(int, Object) both reach 5, so callers cannot count on either.
    if (total > bestScore) {
      // The former winner was moved to the frame outside the loop, where it would otherwise stay
      // until the whole call ends.
      if (best) e->DeleteLocalRef(best);
      bestScore = total;
      best = frame.keep(member);
    }
  }
  if (!best) {
    const std::string what = constructor ? "constructor" : std::string(name);
    throw JavaException("java.lang.NoSuchMethodError",
                        nameOf(e, cls) + ": no public " +
                            (kind == MemberKind::Static ? "static " : "") + what + " takes " +
                            describeArgs(args));
  }

  Resolved out;
  // Gives the same kind of id as GetMethodID, without a signature string having to be built from
  // the types.
  out.id = e->FromReflectedMethod(best);
  check(e);
  auto params = static_cast<jobjectArray>(e->CallObjectMethod(best, getParams));
  check(e);
  for (jsize p = 0; p < static_cast<jsize>(args.size()); ++p) {
    auto paramClass = static_cast<jclass>(e->GetObjectArrayElement(params, p));
    out.params.push_back(typeNamed(nameOf(e, paramClass)));
    e->DeleteLocalRef(paramClass);
  }
  if (!constructor) {
    auto returnClass = static_cast<jclass>(e->CallObjectMethod(best, r_->methodGetReturnType));
    check(e);
    out.returns = typeNamed(nameOf(e, returnClass));
  }
  return out;
}

// ---- calls -------------------------------------------------------------------------------------

JavaValue JniJavaBridge::invoke(JNIEnv* e, jclass cls, jobject target, std::string_view name,
                                const JavaArgs& args, MemberKind kind) {
  // Static methods and constructors go by `cls` and get a null `target`. Two extra slots per
  // argument leave room for strings and boxes: three arguments ask for 32 + 6 = 38.
  LocalFrame frame(e, kFrameCapacity + 2 * static_cast<jint>(args.size()));
  const Resolved m = resolve(e, cls, name, args, kind);
  // Refused before the call, so the Java method has not run when this throws.
  if (m.returns == JType::Long || m.returns == JType::Double || m.returns == JType::Other) {
    unsupported(nameOf(e, cls) + "." + std::string(name) + " returns a type");
  }
  const Boxing box{r_->booleanClass,   r_->booleanValueOf, r_->integerClass,
                   r_->integerValueOf, r_->floatClass,     r_->floatValueOf};
  std::vector<jvalue> values(args.size());
  for (std::size_t i = 0; i < args.size(); ++i) {
    // resolve() accepts only members with as many parameters as there are arguments, so params[i]
    // exists. Making a string or a box can fail, hence the check after each one.
    values[i] = toJValue(e, box, m.params[i], args[i]);
    check(e);
  }
  const jvalue* a = values.data();
  const bool isStatic = kind == MemberKind::Static;
  JavaValue result = JavaNull{};
  jobject object = nullptr;
  // JNI has a separate function for each kind of return type, and the one used must match the
  // method. A constructor's `returns` is Void although it makes an object, so it is sent to the
  // default branch.
  switch (kind == MemberKind::Constructor ? JType::Object : m.returns) {
    case JType::Void:
      isStatic ? e->CallStaticVoidMethodA(cls, m.id, a) : e->CallVoidMethodA(target, m.id, a);
      break;
    case JType::Boolean:
      result = (isStatic ? e->CallStaticBooleanMethodA(cls, m.id, a)
                         : e->CallBooleanMethodA(target, m.id, a)) == JNI_TRUE;
      break;
    case JType::Int:
      result = static_cast<std::int32_t>(isStatic ? e->CallStaticIntMethodA(cls, m.id, a)
                                                  : e->CallIntMethodA(target, m.id, a));
      break;
    case JType::Float:
      result = static_cast<float>(isStatic ? e->CallStaticFloatMethodA(cls, m.id, a)
                                           : e->CallFloatMethodA(target, m.id, a));
      break;
    default:
      object = kind == MemberKind::Constructor ? e->NewObjectA(cls, m.id, a)
               : isStatic                      ? e->CallStaticObjectMethodA(cls, m.id, a)
                                               : e->CallObjectMethodA(target, m.id, a);
      break;
  }
  // The value of a call that threw means nothing, so this comes before `result` or `object` is
  // used.
  check(e);
  // Primitive and void calls end here, as does an object method that returned null, which leaves
  // `result` as JavaNull.
  if (!object) return result;
  return handOut(frame.keep(object));
}

JavaRef JniJavaBridge::findClass(std::string_view className) {
  JNIEnv* e = env();
  LocalFrame frame(e);
  jstring name = newString(e, className);
  check(e);
  // forName initialises the class, so its static fields are ready to read.
  jobject cls =
      e->CallStaticObjectMethod(r_->classClass, r_->classForName, name, JNI_TRUE, r_->loader);
  // An unknown class arrives here as a pending ClassNotFoundException.
  check(e);
  return handOut(frame.keep(cls));
}

JavaRef JniJavaBridge::newObject(const JavaRef& cls, const JavaArgs& args) {
  JNIEnv* e = env();
  JavaValue made =
      invoke(e, static_cast<jclass>(cls.handle), nullptr, "<init>", args, MemberKind::Constructor);
  // NewObjectA gives null only together with an exception, which invoke() has already thrown, so
  // the variant holds a JavaRef.
  return std::get<JavaRef>(made);
}

JavaValue JniJavaBridge::callMethod(const JavaRef& object, std::string_view method,
                                    const JavaArgs& args) {
  if (!object)
    throw JavaException("java.lang.NullPointerException",
                        "calling " + std::string(method) + " on null");
  JNIEnv* e = env();
  auto target = static_cast<jobject>(object.handle);
  // Overloads are looked up on the object's runtime class. This reference lies outside the frame
  // invoke() opens, so it is deleted by hand on both ways out.
  jclass cls = e->GetObjectClass(target);
  try {
    JavaValue result = invoke(e, cls, target, method, args, MemberKind::Instance);
    e->DeleteLocalRef(cls);
    return result;
  } catch (...) {
    e->DeleteLocalRef(cls);
    throw;
  }
}

JavaValue JniJavaBridge::callStaticMethod(const JavaRef& cls, std::string_view method,
                                          const JavaArgs& args) {
  if (!cls)
    throw JavaException("java.lang.NullPointerException",
                        "calling static " + std::string(method) + " on no class");
  return invoke(env(), static_cast<jclass>(cls.handle), nullptr, method, args, MemberKind::Static);
}

JavaValue JniJavaBridge::getStaticField(const JavaRef& clsRef, std::string_view field) {
  if (!clsRef)
    throw JavaException("java.lang.NullPointerException",
                        "reading " + std::string(field) + " of no class");
  JNIEnv* e = env();
  auto cls = static_cast<jclass>(clsRef.handle);
  LocalFrame frame(e);
  jstring name = newString(e, field);
  check(e);
  // getField() finds public fields only, inherited ones included; any other name ends in a
  // NoSuchFieldException.
  jobject reflected = e->CallObjectMethod(cls, r_->classGetField, name);
  check(e);
  const jint modifiers = e->CallIntMethod(reflected, r_->fieldGetModifiers);
  check(e);
  // The static getters must not be used with the id of an instance field, so this is tested before
  // the id is taken.
  if ((modifiers & kStaticModifier) == 0) {
    throw JavaException("java.lang.IncompatibleClassChangeError",
                        nameOf(e, cls) + "." + std::string(field) + " is not static");
  }
  auto typeClass = static_cast<jclass>(e->CallObjectMethod(reflected, r_->fieldGetType));
  check(e);
  const JType type = typeNamed(nameOf(e, typeClass));
  const jfieldID id = e->FromReflectedField(reflected);
  check(e);
  JavaValue result = JavaNull{};
  jobject object = nullptr;
  // The getter has to match the field's declared type; long, double, byte, char and short end in
  // the default branch, which throws.
  switch (type) {
    case JType::Boolean: result = e->GetStaticBooleanField(cls, id) == JNI_TRUE; break;
    case JType::Int: result = static_cast<std::int32_t>(e->GetStaticIntField(cls, id)); break;
    case JType::Float: result = static_cast<float>(e->GetStaticFloatField(cls, id)); break;
    case JType::Object: object = e->GetStaticObjectField(cls, id); break;
    default: unsupported(nameOf(e, cls) + "." + std::string(field) + " has a type");
  }
  check(e);
  // An object field that holds null comes back as JavaNull.
  if (!object) return result;
  return handOut(frame.keep(object));
}

std::string JniJavaBridge::toUtf8(const JavaRef& string) {
  JNIEnv* e = env();
  std::string out = stringOf(e, static_cast<jstring>(string.handle));
  // stringOf() answers a failed read with an empty text; the pending exception tells that apart
  // from a string that is really empty.
  check(e);
  return out;
}

JavaRef JniJavaBridge::newGlobalRef(const JavaRef& ref) {
  if (!ref) return JavaRef{};
  // The reference passed in stays as it is and still has to be released by its owner.
  jobject global = env()->NewGlobalRef(static_cast<jobject>(ref.handle));
  if (!global) throw JavaException("java.lang.OutOfMemoryError", "no room for a global reference");
  ++live_;
  return JavaRef{global, JavaRefKind::Global};
}

// A local reference has to be released on the thread that got it; a global one may go from any
// thread. Clearing `ref` makes a second release of the same variable do nothing, but copies of the
// JavaRef still hold the dead handle.
void JniJavaBridge::release(JavaRef& ref) {
  if (!ref) return;
  JNIEnv* e = env();
  if (ref.kind == JavaRefKind::Global)
    e->DeleteGlobalRef(static_cast<jobject>(ref.handle));
  else
    e->DeleteLocalRef(static_cast<jobject>(ref.handle));
  --live_;
  ref = JavaRef{};
}

JavaRef JniJavaBridge::newRunnable(std::function<void()> run) {
  JNIEnv* e = env();
  // Java holds the function as a plain address in a long. nativeRun() takes ownership of it when
  // the runnable runs.
  auto* function = new std::function<void()>(std::move(run));
  jobject runnable =
      e->NewObject(r_->runnableClass, r_->runnableInit, reinterpret_cast<jlong>(function));
  // Without a finished runnable nativeRun() will not free the function, so it is deleted here.
  // check() throws if an exception is pending; the last throw covers a null result without one.
  if (!runnable || e->ExceptionCheck()) {
    delete function;
    check(e);
    throw JavaException("java.lang.OutOfMemoryError", "cannot make a runnable");
  }
  return handOut(runnable);
}

}  // namespace engine
