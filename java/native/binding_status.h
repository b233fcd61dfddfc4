// How a failure travels inside a native of the Java binding and how it leaves.
//
// Inside a native every failure is thrown as a Failure carrying one int
// status and caught once, at the native's boundary.  There it either becomes
// the native's int result (the status convention) or is raised in Java as
// vexa.vantrel.VexException (the raising convention); the boundary helpers
// below do both, so that no C++ exception ever crosses into the JVM.
// Destructors (the peer's exit step, the array releases) run while the
// failure travels.
#pragma once

#include <jni.h>

#include <new>

namespace zolvajni {

// Statuses the binding makes itself; every other status is the library's.
inline constexpr int kNoPeer = -999;    // the ZolvaI object has no native peer
inline constexpr int kNoMemory = 1001;  // a Java array, string or native buffer failed

struct Failure {
  int status;
};

[[noreturn]] inline void fail(int status) { throw Failure{status}; }
inline void check(int status) {
  if (status != 0) fail(status);
}

// Raises VexException "exception for ZOLVA error code <status>" and returns
// status.  A Java exception already pending (thrown by Java code the native
// called, or by a failed JNI call) is left in place: it says more than the
// status, and JNI allows no second throw over it.
int jni_throw_java_error(JNIEnv *jenv, int status);

// Runs body(); a Failure (or an allocation failure of the runtime) becomes
// on_failure(status), whose value the native returns.
template <class Body, class OnFailure>
auto native_boundary(Body &&body, OnFailure &&on_failure) noexcept -> decltype(body()) {
  try {
    return body();
  } catch (const Failure &failure) {
    return on_failure(failure.status);
  } catch (const std::bad_alloc &) {
    return on_failure(kNoMemory);
  }
}

// The status convention: the status is the native's result.
template <class Body>
jint status_boundary(Body &&body) noexcept {
  return native_boundary(body, [](int status) { return static_cast<jint>(status); });
}

// The raising convention: VexException is raised and fallback(status) is
// returned, a value Java never sees.
template <class Body, class Fallback>
auto raising_boundary(JNIEnv *jenv, Body &&body, Fallback &&fallback) noexcept -> decltype(body()) {
  return native_boundary(body, [&](int status) {
    jni_throw_java_error(jenv, status);
    return fallback(status);
  });
}

// The raising convention for natives without a result.
template <class Body>
void raising_boundary_void(JNIEnv *jenv, Body &&body) noexcept {
  native_boundary(
      [&]() {
        body();
        return 0;
      },
      [&](int status) { return jni_throw_java_error(jenv, status); });
}

// The failure of a raising native with a String result (its on_failure for
// native_boundary): raises VexException and returns a new string "dummy",
// made before the exception is raised since JNI makes no object while one
// is pending; null when a Java exception is pending already.
jstring dummy_string_then_raise(JNIEnv *jenv, int status);

}  // namespace zolvajni
