#pragma once
// A real Java VM for the bridge tests, with the engine's Java classes and the stand-in Android
// classes of tests/java on its class path. A process can start one VM in its life, so all tests
// of a process share it (and one bridge); both stay until the process ends. -Xcheck:jni makes
// the VM check every JNI call; the fixture fails a test that made it complain.
#ifdef SIR_HAVE_JNI

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/device/jni/EmbeddedJvm.h"
#include "engine/device/jni/JniJavaBridge.h"

namespace game::testing {

inline engine::JniJavaBridge& sharedBridge() {
  static engine::EmbeddedJvm* jvm =
      engine::EmbeddedJvm::start({SIR_LIBJVM,
                                  SIR_TEST_CLASSPATH,
                                  {"-Xcheck:jni", "-Xmx64m", "-XX:+UseSerialGC",
                                   "-XX:TieredStopAtLevel=1", "-Xshare:auto"}})
          .release();
  static engine::JniJavaBridge* bridge = new engine::JniJavaBridge(jvm->vm());
  return *bridge;
}

class JniTest : public ::testing::Test {
 protected:
  void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "LeakSanitizer's exit-time scan crashes on a Java VM's threads; the JNI tests "
                    "run in the release and dev builds";
#endif
    bridge = &sharedBridge();
    vmOutputBefore = engine::EmbeddedJvm::output().size();
    control("reset");
    referencesBefore = bridge->liveReferences();
  }

  void TearDown() override {
    if (!bridge) return;  // skipped
    const std::string said = engine::EmbeddedJvm::output().substr(vmOutputBefore);
    EXPECT_EQ(said.find("WARNING"), std::string::npos) << "the VM complained:\n" << said;
    EXPECT_EQ(said.find("FATAL"), std::string::npos) << said;
  }

  // A static method of the stand-ins' test controls.
  engine::JavaValue control(const char* method, const engine::JavaArgs& args = {}) {
    engine::ScopedJavaRef controls(*bridge, bridge->findClass("org.sayitright.standin.Android"));
    return bridge->callStaticMethod(controls.get(), method, args);
  }

  std::string text(const engine::JavaValue& result) {
    engine::ScopedJavaRef string(*bridge, result);
    return string ? bridge->toUtf8(string.get()) : "<null>";
  }

  // The stand-ins' call log since the last reset or clearLog.
  std::vector<std::string> javaLog() {
    std::vector<std::string> lines;
    std::istringstream all(text(control("log")));
    for (std::string line; std::getline(all, line);) lines.push_back(line);
    return lines;
  }

  engine::JniJavaBridge* bridge = nullptr;
  int referencesBefore = 0;

 private:
  std::size_t vmOutputBefore = 0;
};

}  // namespace game::testing

#endif
