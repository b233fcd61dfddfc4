// Natives of ZolvaI that read and write the object's problem as a model file
// and put names on it.
//
// The names of a model live on the Java side; the problem carries names only
// while the library needs them: _installNames puts them there before a
// write, and _writeModel deletes every row and column name again after it.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "argument_checks.h"
#include "binding_status.h"
#include "java_arrays.h"
#include "native_peer.h"
#include "problem_type.h"
#include "vexa_zolva_ZolvaI.h"

namespace zolvajni {
namespace {

// The number of non-continuous columns of the problem as read.
int integer_columns(NativePeer &peer) {
  if (ZLVgetprobtype(peer.env, peer.lp) != ZLV_PROB_MIP) return 0;
  return ZLVgetnumint(peer.env, peer.lp) + ZLVgetnumbin(peer.env, peer.lp) +
         ZLVgetnumsemicont(peer.env, peer.lp) + ZLVgetnumsemiint(peer.env, peer.lp);
}

// Gathers names[begin..begin+count-1] into one char buffer, each with its
// terminator, noting where each starts; the pointers are made once every
// name is in, since growing the buffer may move it.
void gather_names(NativePeer &peer, jobjectArray names, int begin, int count, WorkBuffer &chars,
                  WorkBuffer &offsets, WorkBuffer &pointers) {
  JNIEnv *jenv = peer.jenv;
  work_buffer_reserve(chars, 4 * count);
  work_buffer_reserve(offsets, count);
  for (int i = 0; i < count; ++i) {
    offsets.as<int>()[i] = chars.count;
    auto name = static_cast<jstring>(jenv->GetObjectArrayElement(names, begin + i));
    if (jenv->ExceptionCheck()) fail(kNoMemory);
    if (!name) {
      char what[32];
      std::snprintf(what, sizeof what, "names[%d]", begin + i);
      require_array(peer, "_installNames", what, nullptr, 1);
    }
    {
      JniUtfChars text(jenv, name);
      int length = static_cast<int>(std::strlen(text.chars));
      int at = chars.count;
      work_buffer_grow(chars, length + 1);
      std::memcpy(chars.as<char>() + at, text.chars, static_cast<std::size_t>(length) + 1);
    }
    jenv->DeleteLocalRef(name);
  }
  work_buffer_reserve(pointers, count);
  for (int j = 0; j < count; ++j) {
    pointers.as<char *>()[j] = chars.as<char>() + offsets.as<int>()[j];
    offsets.as<int>()[j] = begin + j;
  }
}

}  // namespace
}  // namespace zolvajni

using namespace zolvajni;

extern "C" {

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1readModel(JNIEnv *jenv, jobject object,
                                                          jstring file_name) {
  return peer_edit_native(jenv, object, [&](NativePeer &peer) {
    restore_problem_type(peer);
    {
      JniUtfChars name(jenv, file_name);
      check_library(peer, ZLVreadcopyprob(peer.env, peer.lp, name.chars, nullptr));
    }
    peer.integer_count = integer_columns(peer);
  });
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1writeModel(JNIEnv *jenv, jobject object,
                                                           jstring file_name) {
  return peer_edit_native(jenv, object, [&](NativePeer &peer) {
    {
      JniUtfChars name(jenv, file_name);
      check_library(peer, ZLVwriteprob(peer.env, peer.lp, name.chars, nullptr));
    }
    check_library(peer, ZLVdelnames(peer.env, peer.lp));
  });
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1installNames(JNIEnv *jenv, jobject object,
                                                             jstring obj_name, jobjectArray names,
                                                             jint begin, jint count, jchar kind) {
  return peer_edit_native(jenv, object, [&](NativePeer &peer) {
    // Names past the end of the array are not there to install; a begin
    // outside the array has none at all.  The names go to the rows or
    // columns begin..begin+install-1; all is tested and gathered before the
    // problem changes.
    int install = 0;
    if (names && count >= 1) {
      int length = jenv->GetArrayLength(names);
      require_range(peer, "_installNames", "begin", begin, 0, length);
      install = std::min(count, length - begin);
    }
    bool columns = (kind & 0xFFFF) == 'C';
    WorkBuffer chars(1), offsets(sizeof(int)), pointers(sizeof(char *));
    if (install > 0) {
      (columns ? require_column : require_row)(peer, "_installNames", "begin + count - 1",
                                               begin + install - 1LL);
      gather_names(peer, names, begin, install, chars, offsets, pointers);
    }
    if (obj_name) {
      JniUtfChars name(jenv, obj_name);
      check_library(peer, ZLVcopyobjname(peer.env, peer.lp, name.chars));
    }
    if (install < 1) return;
    auto change = columns ? ZLVchgcolname : ZLVchgrowname;
    check_library(peer,
                  change(peer.env, peer.lp, install, offsets.as<int>(), pointers.as<char *>()));
  });
}

}  // extern "C"
