/*
 * Starts a Java VM inside the process from a libjvm opened at run time. start() looks up
 * JNI_CreateJavaVM, builds the option list and wraps the new VM, which the destructor destroys.
 * The VM prints through captureOutput(), which appends to one process-wide text under a lock;
 * output() returns a copy of that text.
 */
#include "engine/device/jni/EmbeddedJvm.h"

#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <stdexcept>

namespace engine {

namespace {

using CreateJavaVm = jint(JNICALL*)(JavaVM**, void**, void*);

// The VM has one output hook per process, as it has one VM per process.
struct VmOutput {
  std::mutex lock;
  std::string text;
};

VmOutput& vmOutput() {
  static VmOutput output;
  return output;
}

jint JNICALL captureOutput(FILE* stream, const char* format, va_list args) {
  // Formatting uses up a va_list, so the measuring pass runs on a copy.
  va_list copy;
  va_copy(copy, args);
  const int size = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (size <= 0) return size;
  // One more byte for the terminator vsnprintf writes: "hello" needs 6, then shrinks to 5.
  std::string text(static_cast<std::size_t>(size) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<std::size_t>(size));
  {
    std::lock_guard guard(vmOutput().lock);
    vmOutput().text += text;
  }
  std::fputs(text.c_str(), stderr);
  (void)stream;
  return size;
}

}  // namespace

std::unique_ptr<EmbeddedJvm> EmbeddedJvm::start(const Options& options) {
  // Never closed: a VM's library cannot be unloaded while the process lives.
  void* library = dlopen(options.libjvmPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) {
    throw std::runtime_error("java vm: cannot open " + options.libjvmPath + ": " + dlerror());
  }
  auto create = reinterpret_cast<CreateJavaVm>(dlsym(library, "JNI_CreateJavaVM"));
  if (!create) {
    throw std::runtime_error("java vm: " + options.libjvmPath + " has no JNI_CreateJavaVM");
  }
  std::vector<std::string> texts{"-Djava.class.path=" + options.classPath};
  texts.insert(texts.end(), options.vmOptions.begin(), options.vmOptions.end());
  std::vector<JavaVMOption> vmOptions;
  // The options point into `texts`, which must not change or go away before the VM is created.
  for (std::string& text : texts) vmOptions.push_back({text.data(), nullptr});
  vmOptions.push_back({const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&captureOutput)});

  JavaVMInitArgs args{};
  args.version = JNI_VERSION_1_8;
  args.nOptions = static_cast<jint>(vmOptions.size());
  args.options = vmOptions.data();
  // An unknown option makes the start fail instead of being skipped.
  args.ignoreUnrecognized = JNI_FALSE;
  JavaVM* vm = nullptr;
  JNIEnv* env = nullptr;
  const jint status = create(&vm, reinterpret_cast<void**>(&env), &args);
  if (status != JNI_OK) {
    throw std::runtime_error("java vm: JNI_CreateJavaVM answered " + std::to_string(status) +
                             " (a process can start only one VM)");
  }
  return std::unique_ptr<EmbeddedJvm>(new EmbeddedJvm(vm));
}

// DestroyJavaVM waits until no other non-daemon thread is left, so this can block.
EmbeddedJvm::~EmbeddedJvm() { vm_->DestroyJavaVM(); }

std::string EmbeddedJvm::output() {
  std::lock_guard guard(vmOutput().lock);
  return vmOutput().text;
}

}  // namespace engine
