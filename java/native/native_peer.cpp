// The native peer of a ZolvaI object: its making, its destruction, the entry
// protocol of the object's natives, and the ways the library reaches back
// into Java for messages and names.
#include "native_peer.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <new>
#include <string>

#include "binding_status.h"
#include "callback_bridge.h"
#include "vexa_zolva_ZolvaI.h"

namespace zolvajni {

ZolvaIds zolva_ids = {};

namespace {

// The problem every object starts with and gets again from _clearModel.
constexpr const char *kProblemName = "VORERADA.lp";

// Name buffer shared by the two name functions of every peer; a name stays
// valid until the next one is asked for.
char name_buffer[kNameSize];

// Notes an exception left pending by the last JNI call; true when there is one.
bool note_pending_exception(NativePeer &peer) {
  if (!peer.jenv->ExceptionCheck()) return false;
  peer.java_blocked = 1;
  return true;
}

void message_to_java(void *handle, const char *message, jmethodID method) {
  auto &peer = *static_cast<NativePeer *>(handle);
  if (!java_reachable(peer)) return;
  JNIEnv *jenv = peer.jenv;
  jstring text = java_string(jenv, message);
  if (!text) {
    note_pending_exception(peer);
    return;
  }
  jenv->CallVoidMethod(peer.object, method, text);
  jenv->DeleteLocalRef(text);
  note_pending_exception(peer);
}

// Asks Java for a name into the name buffer; false, with the failure
// recorded in the peer, when Java throws, gives null or the text of the
// string cannot be had.
bool name_from_java(NativePeer &peer, jmethodID method, int index) {
  if (!java_reachable(peer)) return false;
  JNIEnv *jenv = peer.jenv;
  auto name = static_cast<jstring>(jenv->CallObjectMethod(peer.object, method, index));
  if (note_pending_exception(peer) || !name) {
    if (name) jenv->DeleteLocalRef(name);
    peer.name_status = kNoMemory;
    return false;
  }
  const char *chars = jenv->GetStringUTFChars(name, nullptr);
  if (!chars) {
    note_pending_exception(peer);
    jenv->DeleteLocalRef(name);
    peer.name_status = kNoMemory;
    return false;
  }
  copy_truncated(name_buffer, kNameSize, chars);
  jenv->ReleaseStringUTFChars(name, chars);
  jenv->DeleteLocalRef(name);
  return true;
}

// The name of a row or column: Java's name for the original index, or
// "<internal>_<index>" for one without original (made by presolve) and for
// one Java could not name.
const char *java_name(void *handle, int index, int original, jmethodID method,
                      const char *internal) {
  auto &peer = *static_cast<NativePeer *>(handle);
  if (original < 0 || !name_from_java(peer, method, original))
    std::snprintf(name_buffer, sizeof name_buffer, "%s_%d", internal, index);
  return name_buffer;
}

void lookup_zolva_ids(JNIEnv *jenv, jclass cls) {
  zolva_ids.impl = jenv->GetFieldID(cls, "_impl", "J");
  zolva_ids.out = jenv->GetMethodID(cls, "out", "(Ljava/lang/String;)V");
  zolva_ids.warn = jenv->GetMethodID(cls, "warn", "(Ljava/lang/String;)V");
  zolva_ids.row_name = jenv->GetMethodID(cls, "getRowName", "(I)Ljava/lang/String;");
  zolva_ids.col_name = jenv->GetMethodID(cls, "getColName", "(I)Ljava/lang/String;");
}

// Opens the environment of a peer that holds its class reference, connects
// its channels and name functions, and makes its problem and callback
// manager: 0, or the status of the first step that failed.
int native_peer_open(NativePeer &peer) {
  int status = 0;
  peer.env = ZLVopenZOLVA(&status);
  if (status != 0) return status;
  ZLVenv env = peer.env;
  native_peer_settings(env);
  ZLVchannel results, warning, error, log;
  status = ZLVgetchannels(env, &results, &warning, &error, &log);
  if (status != 0) return status;
  for (ZLVchannel channel : {error, warning, results, log}) ZLVdisconnectchannel(env, channel);
  status = ZLVaddfuncdest(env, error, &peer, error_channel_sink);
  if (status == 0) status = ZLVaddfuncdest(env, warning, &peer, warning_channel_to_java);
  if (status == 0) status = ZLVaddfuncdest(env, results, &peer, results_channel_to_java);
  if (status == 0) status = ZLVEsetnamefunctions(env, &peer, java_column_name, java_row_name);
  if (status != 0) return status;
  peer.lp = ZLVcreateprob(env, &status, kProblemName);
  if (status != 0) return status;
  peer.callbacks = new (std::nothrow) CallbackManager;
  if (!peer.callbacks) return kNoMemory;
  callback_manager_init(*peer.callbacks, peer);
  return 0;
}

}  // namespace

namespace {

// Length of the well-formed UTF-8 sequence of at most three bytes at text,
// or 0.  Overlong forms and surrogates are refused like any other bad form.
int utf8_sequence_length(const unsigned char *text) {
  auto continuation = [](unsigned char c) { return (c & 0xC0) == 0x80; };
  unsigned char c = text[0];
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) return continuation(text[1]) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    if (!continuation(text[1]) || !continuation(text[2])) return 0;
    if (c == 0xE0 && text[1] < 0xA0) return 0;   // overlong
    if (c == 0xED && text[1] >= 0xA0) return 0;  // surrogate
    return 3;
  }
  return 0;
}

}  // namespace

jstring java_string(JNIEnv *jenv, const char *text) noexcept {
  std::string clean;
  try {
    auto bytes = reinterpret_cast<const unsigned char *>(text);
    for (std::size_t k = 0; bytes[k] != 0;) {
      int length = utf8_sequence_length(bytes + k);
      if (length == 0) {
        clean += '?';
        ++k;
      } else {
        clean.append(text + k, static_cast<std::size_t>(length));
        k += static_cast<std::size_t>(length);
      }
    }
  } catch (const std::bad_alloc &) {
    return nullptr;  // also called from inside the library: nothing may be thrown
  }
  return jenv->NewStringUTF(clean.c_str());
}

void copy_truncated(char *buffer, int size, const char *text) {
  std::size_t length = std::strlen(text);
  if (length > static_cast<std::size_t>(size - 1)) {
    length = static_cast<std::size_t>(size - 1);
    // Back off over UTF-8 continuation bytes so that no character is cut.
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
  }
  std::memcpy(buffer, text, length);
  buffer[length] = '\0';
}

void native_peer_settings(ZLVenv env) {
  ZLVsetintparam(env, ZLV_PARAM_SCREEN_OUTPUT, 0);
  ZLVsetintparam(env, ZLV_PARAM_MIP_CB_REDUCED_LP, 0);
  ZLVsetintparam(env, ZLV_PARAM_THREADS, 1);
  ZLVsetintparam(env, ZLV_PARAM_BAR_THREADS, 1);
  ZLVsetintparam(env, ZLV_PARAM_MIP_THREADS, 1);
  ZLVsetintparam(env, ZLV_PARAM_STRONG_THREADS, 1);
}

NativePeer *native_peer_of(JNIEnv *jenv, jobject object) {
  if (!zolva_ids.impl) {
    // No init has run in this process yet: the object cannot have a peer,
    // but the field is looked up so that the answer comes from the object.
    jclass cls = jenv->GetObjectClass(object);
    zolva_ids.impl = jenv->GetFieldID(cls, "_impl", "J");
    jenv->DeleteLocalRef(cls);
    if (!zolva_ids.impl) return nullptr;
  }
  return reinterpret_cast<NativePeer *>(jenv->GetLongField(object, zolva_ids.impl));
}

PeerEntry::PeerEntry(JNIEnv *jenv, jobject object) : peer_(native_peer_of(jenv, object)) {
  if (!peer_) fail(kNoPeer);
  saved_jenv_ = peer_->jenv;
  saved_object_ = peer_->object;
  saved_blocked_ = peer_->java_blocked;
  saved_name_status_ = peer_->name_status;
  saved_thread_ = peer_->thread;
  peer_->jenv = jenv;
  peer_->thread = std::this_thread::get_id();
  peer_->object = object;
  // Java is running this native, so no exception is pending now.
  peer_->java_blocked = 0;
  peer_->name_status = 0;
}

PeerEntry::~PeerEntry() {
  if (!peer_ || !saved_jenv_) return;
  peer_->jenv = saved_jenv_;
  peer_->object = saved_object_;
  peer_->java_blocked = saved_blocked_;
  peer_->name_status = saved_name_status_;
  peer_->thread = saved_thread_;
}

bool java_reachable(const NativePeer &peer) {
  return peer.object && !peer.java_blocked && peer.thread == std::this_thread::get_id();
}

void PeerEntry::refuse_nested() const {
  if (nested()) fail(ZLV_ERR_CALLBACK);
}

void check_library(NativePeer &peer, int status) {
  check(status);
  int name_status = peer.name_status;
  peer.name_status = 0;
  check(name_status);
}

void native_peer_destroy(NativePeer *peer, JNIEnv *jenv) {
  if (peer->env) {
    delete peer->callbacks;
    peer->callbacks = nullptr;
    if (peer->lp) ZLVfreeprob(peer->env, &peer->lp);
    ZLVcloseZOLVA(&peer->env);
  }
  if (peer->class_ref) jenv->DeleteGlobalRef(peer->class_ref);
  delete peer;
}

void error_channel_sink(void *handle, const char *message) {
  auto &peer = *static_cast<NativePeer *>(handle);
  copy_truncated(peer.error_message, kErrorMessageSize, message);
}

void results_channel_to_java(void *handle, const char *message) {
  message_to_java(handle, message, zolva_ids.out);
}

void warning_channel_to_java(void *handle, const char *message) {
  message_to_java(handle, message, zolva_ids.warn);
}

const char *java_row_name(void *handle, int index) {
  auto &peer = *static_cast<NativePeer *>(handle);
  return java_name(handle, index, ZLVEgetorigrowind(peer.env, peer.lp, index), zolva_ids.row_name,
                   "internal_row");
}

const char *java_column_name(void *handle, int index) {
  auto &peer = *static_cast<NativePeer *>(handle);
  return java_name(handle, index, ZLVEgetorigcolind(peer.env, peer.lp, index), zolva_ids.col_name,
                   "internal_column");
}

}  // namespace zolvajni

using namespace zolvajni;

extern "C" {

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI_init(JNIEnv *jenv, jobject object,
                                                   jdoubleArray infinity_out) {
  // An object keeps the native side it has: a second one would leave the
  // first, with its environment and problem, behind.  finit (or close)
  // frees it before a new init.
  if (NativePeer *existing = native_peer_of(jenv, object)) {
    ZLVchannel results, warning, error, log;
    if (ZLVgetchannels(existing->env, &results, &warning, &error, &log) == 0)
      ZLVmsg(error, "init: the object has its native side already; finit frees it first.\n");
    return ZLV_ERR_BAD_ARGUMENT;
  }
  auto *peer = new (std::nothrow) NativePeer{};
  if (!peer) return kNoMemory;
  peer->jenv = jenv;
  jclass cls = jenv->FindClass("vexa/zolva/ZolvaI");
  if (cls) {
    peer->class_ref = static_cast<jclass>(jenv->NewGlobalRef(cls));
    lookup_zolva_ids(jenv, cls);
    jenv->DeleteLocalRef(cls);
  }
  // A class without the members the natives call cannot be served; init
  // answers with a status and raises nothing.
  int status = 0;
  if (jenv->ExceptionCheck() || !peer->class_ref) {
    jenv->ExceptionClear();
    status = kNoMemory;
  } else {
    status = native_peer_open(*peer);
  }
  if (status != 0) {
    native_peer_destroy(peer, jenv);
    return status;
  }
  jenv->SetLongField(object, zolva_ids.impl, reinterpret_cast<jlong>(peer));
  if (infinity_out) {
    jdouble *elements = jenv->GetDoubleArrayElements(infinity_out, nullptr);
    if (elements) {
      // An empty array has no element 0 to receive the value.
      if (jenv->GetArrayLength(infinity_out) > 0) elements[0] = ZLVEgetbigreal(peer->env);
      jenv->ReleaseDoubleArrayElements(infinity_out, elements, 0);
    }
  }
  return 0;
}

JNIEXPORT void JNICALL Java_vexa_zolva_ZolvaI_finit(JNIEnv *jenv, jobject object) {
  raising_boundary_void(jenv, [&] {
    PeerEntry entry(jenv, object);
    entry.refuse_nested();
    native_peer_destroy(&entry.peer(), jenv);
    entry.forget();
    // The object has no peer any more: every later native answers -999.
    jenv->SetLongField(object, zolva_ids.impl, 0);
  });
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1clearModel(JNIEnv *jenv, jobject object) {
  return status_boundary([&] {
    PeerEntry entry(jenv, object);
    entry.refuse_nested();
    NativePeer &peer = entry.peer();
    check_library(peer, ZLVfreeprob(peer.env, &peer.lp));
    int status = 0;
    peer.lp = ZLVcreateprob(peer.env, &status, kProblemName);
    check_library(peer, status);
    // The fresh problem has no integer columns and no cuts: counters kept
    // for the old one would keep a later MIP from turning back into an LP.
    peer.integer_count = 0;
    peer.callbacks->user_cuts = 0;
    peer.callbacks->lazy_constraints = 0;
    return 0;
  });
}

}  // extern "C"
