/*
 * Holds the parts of the Java bridge that need no JNI: construction by class name and the
 * ownership rules of ScopedJavaRef.
 */
#include "engine/device/JavaBridge.h"

namespace engine {

JavaRef JavaBridge::newObject(std::string_view className, const JavaArgs& args) {
  ScopedJavaRef cls(*this, findClass(className));
  return newObject(cls.get(), args);
}

ScopedJavaRef::ScopedJavaRef(JavaBridge& bridge, const JavaValue& result) : bridge_(&bridge) {
  if (const JavaRef* ref = std::get_if<JavaRef>(&result)) {
    ref_ = *ref;
  } else if (!std::holds_alternative<JavaNull>(result)) {
    throw JavaException("", "expected an object from a Java call, got a primitive value");
  }
}

ScopedJavaRef& ScopedJavaRef::operator=(ScopedJavaRef&& other) noexcept {
  // Moving onto itself must do nothing: reset() would release the very reference being moved.
  if (this != &other) {
    reset();
    bridge_ = other.bridge_;
    ref_ = std::exchange(other.ref_, JavaRef{});
  }
  return *this;
}

}  // namespace engine
