// The JNI bridge itself, against a real VM: overloads, boxing, strings, fields, failures,
// references, threads and runnables.
#include <gtest/gtest.h>

#ifdef SIR_HAVE_JNI

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "JniFixture.h"

namespace game {
namespace {

using engine::JavaArgs;
using engine::JavaException;
using engine::JavaNull;
using engine::JavaRef;
using engine::JavaValue;
using engine::ScopedJavaRef;

// Each test starts with the Probe class looked up and ends with a count of the live references.
// References made in a test body sit in ScopedJavaRef, so they are gone by the time TearDown
// counts.
class JniJavaBridgeTest : public testing::JniTest {
 protected:
  void SetUp() override {
    JniTest::SetUp();
    // A skip in the base SetUp only leaves that function, so it has to be checked here before the
    // bridge is used.
    if (IsSkipped()) return;
    probeClass = bridge->findClass("org.sayitright.standin.Probe");
  }
  void TearDown() override {
    if (!bridge) return;  // skipped
    // The fixture still holds this one reference itself, so it must go before the count is
    // compared.
    bridge->release(probeClass);
    EXPECT_EQ(bridge->liveReferences(), referencesBefore) << "a reference was not released";
    JniTest::TearDown();
  }
  JavaValue callStatic(const char* method, const JavaArgs& args) {
    return bridge->callStaticMethod(probeClass, method, args);
  }
  std::string staticText(const char* method, const JavaArgs& args) {
    return text(callStatic(method, args));
  }
  // The JavaException a call throws, or a failure.
  template <typename Call>
  JavaException failureOf(Call call) {
    try {
      call();
    } catch (const JavaException& e) {
      return e;
    }
    // ADD_FAILURE rather than FAIL: a fatal assertion returns without a value, which a function
    // that returns an exception cannot do. The empty exception lets the caller's checks go on.
    ADD_FAILURE() << "no exception";
    return JavaException("", "");
  }

  // A plain reference without a scoped owner: SetUp takes it and TearDown has to release it.
  JavaRef probeClass;
};

// The Java methods answer with the name of the parameter type they were reached through, so the
// text returned shows which overload the bridge chose.
TEST_F(JniJavaBridgeTest, ChoosesTheBestOverload) {
  ScopedJavaRef probe(*bridge, bridge->newObject(probeClass, {}));
  ScopedJavaRef other(*bridge, bridge->newObject(probeClass, {std::string("other")}));
  ScopedJavaRef javaString(*bridge, bridge->newObject("java.lang.String", {std::string("s")}));
  ScopedJavaRef list(*bridge, bridge->newObject("java.util.ArrayList", {}));
  // The rows only borrow their objects, so the scoped owners above must outlive them. A C++ string
  // and a java.lang.String object must both reach the String overload, while a list has none of
  // its own and falls back to Object.
  const std::vector<std::pair<JavaValue, std::string>> rows = {
      {std::string("text"), "String"},
      {javaString.get(), "String"},
      {other.get(), "Probe"},
      {list.get(), "Object"},
      {std::int32_t{3}, "int"},
      {true, "boolean"},
      {1.5f, "float"},
  };
  for (const auto& [arg, want] : rows) {
    EXPECT_EQ(text(bridge->callMethod(probe.get(), "pick", {arg})), want) << want;
  }
  // Widening and boxing when nothing fits exactly.
  EXPECT_EQ(staticText("widen", {std::int32_t{5}}), "long 5");
  // 2.5 and 0.25 are exact in binary, so widening or printing them adds no stray digits to the
  // expected text.
  EXPECT_EQ(staticText("widen", {2.5f}), "double 2.5");
  EXPECT_EQ(staticText("boxed", {std::int32_t{5}}), "java.lang.Integer 5");
  EXPECT_EQ(staticText("boxed", {false}), "java.lang.Boolean false");
  EXPECT_EQ(staticText("boxed", {0.25f}), "java.lang.Float 0.25");
  EXPECT_EQ(staticText("boxed", {std::string("x")}), "java.lang.String x");
  // A null has no class to match, yet it must still find a method that takes an object.
  EXPECT_EQ(staticText("describe", {JavaNull{}}), "null");
}

TEST_F(JniJavaBridgeTest, ConstructorsAndPrimitiveResults) {
  // The arguments alone select the constructor, and the label tells which one ran: none gives
  // "default", a string gives itself, and 9 gives "int 9".
  for (const auto& [args, label] : std::vector<std::pair<JavaArgs, std::string>>{
           {{}, "default"}, {{std::string("named")}, "named"}, {{std::int32_t{9}}, "int 9"}}) {
    ScopedJavaRef probe(*bridge, bridge->newObject(probeClass, args));
    EXPECT_EQ(text(bridge->callMethod(probe.get(), "label", {})), label);
  }
  EXPECT_EQ(callStatic("not", {true}), JavaValue(false));
  EXPECT_EQ(callStatic("twice", {1.25f}), JavaValue(2.5f));
  EXPECT_EQ(callStatic("none", {}), JavaValue(JavaNull{}));
}

TEST_F(JniJavaBridgeTest, StringsKeepEveryCharacter) {
  // Beyond the BMP (the emoji) modified UTF-8 and UTF-8 differ.
  const std::string samples[] = {"",
                                 "plain",
                                 "Ça va? ıİ ğ",
                                 "Tiếng Việt",
                                 "中文 日本語 한국어",
                                 "العربية",
                                 "smile \xF0\x9F\x98\x80!"};
  // Each sample is converted twice, into Java and back, so a loss in either direction shows. The
  // empty string has to survive as well.
  for (const std::string& s : samples) EXPECT_EQ(staticText("echo", {s}), s);
  // The letter is one unit and the emoji a surrogate pair, so 1 + 2 = 3. Counting UTF-8 bytes
  // would give 5 and counting code points 2.
  EXPECT_EQ(callStatic("length", {std::string("a\xF0\x9F\x98\x80")}), JavaValue(std::int32_t{3}))
      << "one emoji is two UTF-16 units in Java";
}

TEST_F(JniJavaBridgeTest, ReadsStaticFieldsOfEachType) {
  EXPECT_EQ(text(bridge->getStaticField(probeClass, "NAME")), "probe");
  EXPECT_EQ(bridge->getStaticField(probeClass, "counter"), JavaValue(std::int32_t{7}));
  EXPECT_EQ(bridge->getStaticField(probeClass, "flag"), JavaValue(true));
  EXPECT_EQ(bridge->getStaticField(probeClass, "ratio"), JavaValue(0.5f));
  // A field that holds null is a normal result, unlike a field that does not exist, which throws
  // in the next test.
  EXPECT_EQ(bridge->getStaticField(probeClass, "nothing"), JavaValue(JavaNull{}));
}

TEST_F(JniJavaBridgeTest, FailuresBecomeExceptionsAndLeaveTheVmUsable) {
  struct Row {
    const char* what;
    std::function<void()> call;
    // Empty where the failure is expected to name no Java class, as for the long values.
    std::string javaClass;
    // Looked for anywhere in what(), so the wording around it may change freely.
    std::string messagePart;
  };
  // Made before any failure and used again after each one, which also shows that the failures
  // leave existing references valid.
  ScopedJavaRef probe(*bridge, bridge->newObject(probeClass, {}));
  const std::vector<Row> rows = {
      {"thrown in Java", [&] { callStatic("fail", {std::string("boom")}); },
       "java.lang.IllegalArgumentException", "boom"},
      {"no such class", [&] { bridge->findClass("org.sayitright.Missing"); },
       "java.lang.ClassNotFoundException", "org.sayitright.Missing"},
      {"no matching overload",
       [&] {
         callStatic("echo", {std::int32_t{1}, std::int32_t{2}});
       },
       "java.lang.NoSuchMethodError", "echo takes (int, int)"},
      {"instance method called as static", [&] { callStatic("label", {}); },
       "java.lang.NoSuchMethodError", "no public static label"},
      {"no such field", [&] { bridge->getStaticField(probeClass, "missing"); },
       "java.lang.NoSuchFieldException", "missing"},
      {"instance field read as static", [&] { bridge->getStaticField(probeClass, "notStatic"); },
       "java.lang.IncompatibleClassChangeError", "notStatic is not static"},
      {"a long field", [&] { bridge->getStaticField(probeClass, "big"); }, "",
       "the bridge carries"},
      {"a long result", [&] { callStatic("bigValue", {}); }, "", "the bridge carries"},
      {"a null object", [&] { bridge->callMethod(JavaRef{}, "label", {}); },
       "java.lang.NullPointerException", "label"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const JavaException e = failureOf(row.call);
    EXPECT_EQ(e.javaClass(), row.javaClass);
    EXPECT_NE(std::string(e.what()).find(row.messagePart), std::string::npos) << e.what();
    // Nothing was left pending: the next call works.
    EXPECT_EQ(text(bridge->callMethod(probe.get(), "label", {})), "default");
  }
  // what() joins the class and the message with a colon, while javaMessage() gives the message
  // alone.
  const JavaException thrown = failureOf([&] { callStatic("fail", {std::string("boom")}); });
  EXPECT_STREQ(thrown.what(), "java.lang.IllegalArgumentException: boom");
  EXPECT_EQ(thrown.javaMessage(), "boom");
}

TEST_F(JniJavaBridgeTest, GlobalReferencesCrossThreads) {
  ScopedJavaRef local(*bridge, bridge->newObject(probeClass, {std::string("shared")}));
  // JNI local references are valid only in the thread that made them, so the worker is given a
  // global one.
  ScopedJavaRef global(*bridge, bridge->newGlobalRef(local.get()));
  EXPECT_EQ(global.get().kind, engine::JavaRefKind::Global);
  // The worker writes both strings and the test reads them only after join(), which orders the
  // accesses without a lock.
  std::string seen;
  std::string threadName;
  // A native thread the VM has not seen: the bridge attaches it on first use.
  std::thread worker([&] {
    seen = text(bridge->callMethod(global.get(), "label", {}));
    // Local references are the thread's own: this thread finds the class for itself.
    ScopedJavaRef probeHere(*bridge, bridge->findClass("org.sayitright.standin.Probe"));
    threadName = text(bridge->callStaticMethod(probeHere.get(), "threadName", {}));
  });
  worker.join();
  EXPECT_EQ(seen, "shared");
  EXPECT_FALSE(threadName.empty());
}

TEST_F(JniJavaBridgeTest, RunnablesCallBackIntoCppOnceOnTheirThread) {
  std::vector<std::string> ran;
  {
    // The function runs on the thread that Java starts, so it looks the class up there instead of
    // using the fixture's reference.
    ScopedJavaRef runnable(*bridge, bridge->newRunnable([&] {
      ScopedJavaRef probeHere(*bridge, bridge->findClass("org.sayitright.standin.Probe"));
      ran.push_back(text(bridge->callStaticMethod(probeHere.get(), "threadName", {})));
    }));
    // The test counts on runOn coming back only when its thread has finished, since ran is read
    // right after without a lock.
    callStatic("runOn", {runnable.get(), std::string("worker-7")});
  }
  EXPECT_EQ(ran, std::vector<std::string>{"worker-7"});

  int runs = 0;
  {
    ScopedJavaRef once(*bridge, bridge->newRunnable([&] { ++runs; }));
    // Java calls run() twice on the same object, and the second call must do nothing.
    callStatic("runTwice", {once.get()});
  }
  EXPECT_EQ(runs, 1) << "a runnable runs its function once";

  // A C++ exception must not unwind through Java frames. It arrives there as a RuntimeException
  // that carries the what() text, and runCatching returns it as a string.
  ScopedJavaRef failing(*bridge,
                        bridge->newRunnable([] { throw std::runtime_error("native side broke"); }));
  EXPECT_EQ(staticText("runCatching", {failing.get()}),
            "java.lang.RuntimeException: native side broke");
}

}  // namespace
}  // namespace game

#else

// Keeps a visible, skipped test in builds without JNI, so that the absent bridge tests do not go
// unnoticed.
TEST(JniJavaBridge, NeedsAJdk) {
  GTEST_SKIP() << "built without a JDK: install default-jdk-headless";
}

#endif
