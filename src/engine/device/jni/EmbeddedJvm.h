#pragma once
// A Java VM started inside this process, for the desktop and the tests (an Android app has its
// VM already). libjvm is opened at run time, so nothing links against it. A process can start
// only one VM in its life; it stays until the object goes.
#include <jni.h>

#include <memory>
#include <string>
#include <vector>

namespace engine {

class EmbeddedJvm {
 public:
  struct Options {
    std::string libjvmPath;              // e.g. /usr/lib/jvm/default-java/lib/server/libjvm.so
    std::string classPath;               // entries separated by ':'
    std::vector<std::string> vmOptions;  // e.g. "-Xcheck:jni"
  };

  // Throws std::runtime_error naming the library or the VM's answer when the VM cannot start.
  static std::unique_ptr<EmbeddedJvm> start(const Options& options);
  ~EmbeddedJvm();
  EmbeddedJvm(const EmbeddedJvm&) = delete;
  EmbeddedJvm& operator=(const EmbeddedJvm&) = delete;

  JavaVM* vm() const { return vm_; }

  // Everything the VM has printed so far (the warnings of -Xcheck:jni among it). The VM's
  // output comes here and is also copied to standard error.
  static std::string output();

 private:
  explicit EmbeddedJvm(JavaVM* vm) : vm_(vm) {}
  JavaVM* vm_;
};

}  // namespace engine
