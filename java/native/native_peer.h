// The native side of one Java ZolvaI object.
//
// init makes a NativePeer with its own environment and problem and stores its
// address in the object's long field _impl (refusing an object that has one
// already); every other native of ZolvaI finds it there (PeerEntry) and
// finit destroys it.  The peer routes the
// library's results and warning channels to the object's out and warn
// methods, keeps the last message of the error channel, and asks the object
// for the names of rows and columns the problem leaves unnamed.
//
// All calls into Java go through the JNIEnv and object of the native call in
// progress, kept in the peer.  Once Java code called from here has thrown,
// the peer makes no further call into Java until the native returns (JNI
// allows almost no call while an exception is pending), and the exception
// surfaces in Java when it does.
#pragma once

#include <jni.h>

#include <thread>

#include "binding_status.h"
#include "zolva.h"

namespace zolvajni {

struct CallbackManager;

// Room for the last error message: 511 characters and the terminator.
inline constexpr int kErrorMessageSize = 512;
// Room for a name given by Java: 255 characters and the terminator.
inline constexpr int kNameSize = 256;

struct NativePeer {
  JNIEnv *jenv;                // JNI interface of the thread inside a native of this object
  jobject object;              // the ZolvaI object of the native call in progress, or null
  ZLVenv env;                  // the object's environment
  ZLVlp lp;                    // the object's problem
  CallbackManager *callbacks;  // the callback bridge of the object's solves
  int fix_basis;               // stored by setFixBasis, read by the deletion natives
  int solve_status;            // solution status of the last solve, 0 when forgotten
  int integer_count;           // number of non-continuous columns as the model natives keep it
  char error_message[kErrorMessageSize];  // last message of the error channel
  jclass class_ref;                       // global reference to the class ZolvaI
  // A Java exception is pending: no call into Java until the native returns.
  int java_blocked;
  // Failure of a name request made by the library during the native call in
  // progress; reported once the library call has returned (never thrown
  // through the library's frames).
  int name_status;
  // The thread that entered the native call in progress, the only one the
  // current JNIEnv belongs to.
  std::thread::id thread;
};

// True when the library may call into Java now: a native of the object is
// running, no Java exception is pending, and the caller is the thread that
// entered the native (a caller that raised a thread parameter above 1 again
// may have the library call back from a worker thread).
bool java_reachable(const NativePeer &peer);

// The JNI identifiers of ZolvaI that the peer uses, kept for the process.
struct ZolvaIds {
  jfieldID impl;
  jmethodID out;
  jmethodID warn;
  jmethodID row_name;
  jmethodID col_name;
};
extern ZolvaIds zolva_ids;

// The entry protocol of every ZolvaI native: finds the peer through _impl
// (signalling -999 when there is none) and makes this call's JNIEnv and
// object the peer's current ones; the destructor puts the previous ones
// back, so that a native called from a Java callback during a solve leaves
// the solve's JNIEnv and object in place.
class PeerEntry {
 public:
  PeerEntry(JNIEnv *jenv, jobject object);
  ~PeerEntry();
  PeerEntry(const PeerEntry &) = delete;
  PeerEntry &operator=(const PeerEntry &) = delete;

  NativePeer &peer() const { return *peer_; }
  // Another native of the object is running (this one was called from a
  // Java callback of its solve).
  bool nested() const { return saved_object_ != nullptr; }
  // Signals 1006 when nested: freeing or replacing what the running solve
  // works on would pull the problem from under it.
  void refuse_nested() const;
  // The peer was destroyed: nothing is put back into it.
  void forget() { peer_ = nullptr; }

 private:
  NativePeer *peer_;
  JNIEnv *saved_jenv_;
  jobject saved_object_;
  int saved_blocked_;
  int saved_name_status_;
  std::thread::id saved_thread_;
};

// A native of the status convention: enters the peer and runs body(peer);
// 0 when it returns, else the status it signalled.
template <class Body>
jint peer_status_native(JNIEnv *jenv, jobject object, Body &&body) noexcept {
  return status_boundary([&] {
    PeerEntry entry(jenv, object);
    body(entry.peer());
    return 0;
  });
}

// peer_status_native for a native that changes the problem: refused with
// 1006 when called from a callback of the object's running solve, whose
// optimizer holds the problem's arrays (the library does not guard its
// problem against changes from its own callbacks).
template <class Body>
jint peer_edit_native(JNIEnv *jenv, jobject object, Body &&body) noexcept {
  return status_boundary([&] {
    PeerEntry entry(jenv, object);
    entry.refuse_nested();
    body(entry.peer());
    return 0;
  });
}

// A native of the raising convention with an int result: enters the peer and
// answers body(peer); a failure raises VexException and answers -999.
template <class Body>
jint peer_int_native(JNIEnv *jenv, jobject object, Body &&body) noexcept {
  return raising_boundary(
      jenv,
      [&]() -> jint {
        PeerEntry entry(jenv, object);
        return static_cast<jint>(body(entry.peer()));
      },
      [](int) { return static_cast<jint>(kNoPeer); });
}

// The parameters every peer's environment holds against the library's
// defaults: no screen output, callback queries in the user's indices, and
// one thread everywhere, so that every call into Java comes on the thread
// that entered the native.
void native_peer_settings(ZLVenv env);

// The peer of a ZolvaI object, or null when _impl is 0.
NativePeer *native_peer_of(JNIEnv *jenv, jobject object);

// Signals status when non-zero, else a name failure recorded during the call.
void check_library(NativePeer &peer, int status);

// Frees what the peer holds (callback manager, problem, environment, class
// reference) and the peer itself.
void native_peer_destroy(NativePeer *peer, JNIEnv *jenv);

// Message destinations of the error, results and warning channels.
void error_channel_sink(void *handle, const char *message);
void results_channel_to_java(void *handle, const char *message);
void warning_channel_to_java(void *handle, const char *message);

// Name functions of the environment (handle = the peer).
const char *java_row_name(void *handle, int index);
const char *java_column_name(void *handle, int index);

// A new Java string of a library text.  JNI reads the bytes as modified
// UTF-8; a byte that does not start a well-formed sequence of one to three
// bytes (a name read from a file in another encoding, say) becomes '?'.
// Null when the string cannot be made (with an exception pending when JNI
// could not make it).
jstring java_string(JNIEnv *jenv, const char *text) noexcept;
// java_string for a native's result: signals 1001 when it cannot be made.
inline jstring java_result_string(JNIEnv *jenv, const char *text) {
  jstring s = java_string(jenv, text);
  if (!s) fail(kNoMemory);
  return s;
}

// Copies text into a buffer of size chars, cut at a character boundary when
// it does not fit, and terminates it.
void copy_truncated(char *buffer, int size, const char *text);

}  // namespace zolvajni
