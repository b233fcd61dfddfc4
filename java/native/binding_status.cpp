// The binding's Java exception: raised with the status of the failure.
#include "binding_status.h"

#include <cstdio>

namespace zolvajni {
namespace {

// The exception class, looked up once and kept for the process.
jclass vex_exception_class = nullptr;

}  // namespace

int jni_throw_java_error(JNIEnv *jenv, int status) {
  if (jenv->ExceptionCheck()) return status;
  if (!vex_exception_class) {
    jclass local = jenv->FindClass("vexa/vantrel/VexException");
    // A class missing from the Java side leaves NoClassDefFoundError pending,
    // which reaches Java in place of the exception.
    if (!local) return status;
    vex_exception_class = static_cast<jclass>(jenv->NewGlobalRef(local));
    jenv->DeleteLocalRef(local);
    if (!vex_exception_class) return status;
  }
  char message[256];
  std::snprintf(message, sizeof message, "exception for ZOLVA error code %d", status);
  jenv->ThrowNew(vex_exception_class, message);
  return status;
}

jstring dummy_string_then_raise(JNIEnv *jenv, int status) {
  jstring dummy = jenv->ExceptionCheck() ? nullptr : jenv->NewStringUTF("dummy");
  jni_throw_java_error(jenv, status);
  return dummy;
}

}  // namespace zolvajni
