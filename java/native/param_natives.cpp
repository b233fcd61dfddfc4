// Natives of ZolvaI that read the outcome details of the last solve, the
// environment's parameters, the names the problem carries and its branching
// priority order.
#include <vector>

#include "argument_checks.h"
#include "binding_status.h"
#include "java_arrays.h"
#include "native_peer.h"
#include "vexa_zolva_ZolvaI.h"

namespace zolvajni {
namespace {

// Room the library fills for a text parameter or a name asked once.
constexpr int kTextSize = 512;

// Which of the three values of an info function a native wants.
enum class Info { kDefault, kMinimum, kMaximum };

// Element 0 of an int array receives value; a null or empty array nothing.
void put_int(JNIEnv *jenv, jintArray out, int value) {
  if (java_length(jenv, out) < 1) return;
  JniIntArray result(jenv, out);
  result.data()[0] = value;
  // The flag asks for the changed elements to go back to Java; _copyOrder, which only reads its
  // arrays, leaves it alone.
  result.write_back = 1;
}

void put_double(JNIEnv *jenv, jdoubleArray out, double value) {
  if (java_length(jenv, out) < 1) return;
  JniDoubleArray result(jenv, out);
  result.data()[0] = value;
}

// Element index of a String array receives a new string of text.
void put_string(JNIEnv *jenv, jobjectArray out, int index, const char *text) {
  // java_result_string signals 1001 instead of returning null, so a null is never stored as if it
  // were a name.
  jstring s = java_result_string(jenv, text);
  jenv->SetObjectArrayElement(out, index, s);
  // names_to_java comes here once per name within a single native call, so the local reference is
  // dropped at once; a large problem could otherwise fill the local reference table.
  // DeleteLocalRef is among the few calls JNI allows while an exception from the store is pending.
  jenv->DeleteLocalRef(s);
  // The store can throw, for an index outside the array or an element type that does not take
  // strings; the signal ends a name loop before it makes another string with the exception
  // pending.
  if (jenv->ExceptionCheck()) fail(kNoMemory);
}

// Passes the address of value for the wanted figure and null for the other two, so one body serves
// the minimum, maximum and default natives. The array is written only after check_library has let
// the status through; a refused parameter number leaves it untouched.
jint int_info(JNIEnv *jenv, jobject object, jint number, jintArray out, Info which) {
  return peer_status_native(jenv, object, [&](NativePeer &peer) {
    int value = 0;
    check_library(peer,
                  ZLVinfointparam(peer.env, number, which == Info::kDefault ? &value : nullptr,
                                  which == Info::kMinimum ? &value : nullptr,
                                  which == Info::kMaximum ? &value : nullptr));
    put_int(jenv, out, value);
  });
}

// The double counterpart of int_info: again just one of the three pointers is non-null, chosen by
// which.
jint double_info(JNIEnv *jenv, jobject object, jint number, jdoubleArray out, Info which) {
  return peer_status_native(jenv, object, [&](NativePeer &peer) {
    double value = 0.0;
    check_library(peer,
                  ZLVinfodblparam(peer.env, number, which == Info::kDefault ? &value : nullptr,
                                  which == Info::kMinimum ? &value : nullptr,
                                  which == Info::kMaximum ? &value : nullptr));
    put_double(jenv, out, value);
  });
}

using NameQuery = int (*)(ZLVenv, ZLVlp, char **, char *, int, int *, int, int);

// Names begin..end of rows or columns into elements begin..end of names;
// nothing when the problem holds no such names (or the range is refused).
void names_to_java(NativePeer &peer, NameQuery query, const char *what, jobjectArray names,
                   int begin, int end) {
  // First pass: with no room given, the library reports what it lacks as a negative surplus. Names
  // that need 9 chars give -9, and the second pass gets a store of 9. A status other than too
  // short, success included, ends here without a signal.
  int surplus = 0;
  if (query(peer.env, peer.lp, nullptr, nullptr, 0, &surplus, begin, end) !=
      ZLV_ERR_ARRAY_TOO_SHORT)
    return;
  // The Java array is indexed by the row or column index itself.
  require_length(peer, "_getDelNames", what, names, static_cast<long long>(end) + 1);
  WorkBuffer store(1), pointers(sizeof(char *));
  work_buffer_reserve(store, -surplus);
  // Both ends of the range count: begin 2 and end 4 take 3 pointers, while the Java array must
  // have at least 5 elements.
  work_buffer_reserve(pointers, end - begin + 1);
  check_library(peer, query(peer.env, peer.lp, pointers.as<char *>(), store.as<char>(), -surplus,
                            &surplus, begin, end));
  // The pointers count from 0 but the Java elements from begin: with begin 2, pointer 0 goes to
  // element 2. Elements outside the range keep what they held.
  for (int i = begin; i <= end; ++i)
    put_string(peer.jenv, names, i, pointers.as<char *>()[i - begin]);
}

using TextQuery = int (*)(ZLVenv, ZLVlp, char *, int, int *);

// The problem or objective name into element 0 of out.
void text_to_java(NativePeer &peer, TextQuery query, jobjectArray out) {
  int surplus = 0;
  query(peer.env, peer.lp, nullptr, 0, &surplus);
  // The decision rests on surplus alone, which starts at 0: unless the query made it negative, out
  // stays as it was. A surplus of -6 goes on with a buffer of 6 chars.
  if (surplus >= 0) return;
  std::vector<char> text(static_cast<std::size_t>(-surplus));
  // Unlike in names_to_java, a failure of the second query is not signalled; element 0 just keeps
  // its old value.
  if (query(peer.env, peer.lp, text.data(), -surplus, &surplus) == 0 &&
      java_length(peer.jenv, out) > 0)
    put_string(peer.jenv, out, 0, text.data());
}

}  // namespace
}  // namespace zolvajni

using namespace zolvajni;

extern "C" {

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI_getZolvaSubStatus(JNIEnv *jenv, jobject object) {
  return peer_int_native(jenv, object, [](NativePeer &peer) {
    // The substatus is asked for only while the problem type is MIP; other types, a relaxed or
    // fixed MIP included, answer 0.
    return ZLVgetprobtype(peer.env, peer.lp) == ZLV_PROB_MIP ? ZLVgetsubstat(peer.env, peer.lp) : 0;
  });
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI_getMethod(JNIEnv *jenv, jobject object) {
  return peer_int_native(jenv, object,
                         [](NativePeer &peer) { return ZLVgetmethod(peer.env, peer.lp); });
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI_getSubMethod(JNIEnv *jenv, jobject object) {
  return peer_int_native(jenv, object, [](NativePeer &peer) {
    // -1 stands for a problem that is not of type MIP at the moment, where getZolvaSubStatus
    // answers 0; a failure answers -999.
    return ZLVgetprobtype(peer.env, peer.lp) == ZLV_PROB_MIP ? ZLVgetsubmethod(peer.env, peer.lp)
                                                             : -1;
  });
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1minIntParam(JNIEnv *jenv, jobject object,
                                                            jint number, jintArray out) {
  return int_info(jenv, object, number, out, Info::kMinimum);
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1maxIntParam(JNIEnv *jenv, jobject object,
                                                            jint number, jintArray out) {
  return int_info(jenv, object, number, out, Info::kMaximum);
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1defIntParam(JNIEnv *jenv, jobject object,
                                                            jint number, jintArray out) {
  return int_info(jenv, object, number, out, Info::kDefault);
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1setDoubleParam(JNIEnv *jenv, jobject object,
                                                               jint number, jdouble value) {
  return peer_status_native(jenv, object, [&](NativePeer &peer) {
    check_library(peer, ZLVsetdblparam(peer.env, number, value));
  });
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1getDoubleParam(JNIEnv *jenv, jobject object,
                                                               jint number, jdoubleArray out) {
  return peer_status_native(jenv, object, [&](NativePeer &peer) {
    double value = 0.0;
    check_library(peer, ZLVgetdblparam(peer.env, number, &value));
    put_double(jenv, out, value);
  });
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1minDoubleParam(JNIEnv *jenv, jobject object,
                                                               jint number, jdoubleArray out) {
  return double_info(jenv, object, number, out, Info::kMinimum);
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1maxDoubleParam(JNIEnv *jenv, jobject object,
                                                               jint number, jdoubleArray out) {
  return double_info(jenv, object, number, out, Info::kMaximum);
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1defDoubleParam(JNIEnv *jenv, jobject object,
                                                               jint number, jdoubleArray out) {
  return double_info(jenv, object, number, out, Info::kDefault);
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1setStringParam(JNIEnv *jenv, jobject object,
                                                               jint number, jstring value) {
  return peer_status_native(jenv, object, [&](NativePeer &peer) {
    // text stays in scope until the library call has returned, so its chars are still held while
    // the parameter is set.
    JniUtfChars text(jenv, value);
    check_library(peer, ZLVsetstrparam(peer.env, number, text.chars));
  });
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1getStringParam(JNIEnv *jenv, jobject object,
                                                               jint number, jobjectArray out) {
  return peer_status_native(jenv, object, [&](NativePeer &peer) {
    char text[kTextSize] = "";
    check_library(peer, ZLVgetstrparam(peer.env, number, text));
    // An array without elements is no error: the value is dropped and the status is still 0.
    if (java_length(jenv, out) > 0) put_string(jenv, out, 0, text);
  });
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1defStringParam(JNIEnv *jenv, jobject object,
                                                               jint number, jobjectArray out) {
  return peer_status_native(jenv, object, [&](NativePeer &peer) {
    char text[kTextSize] = "";
    check_library(peer, ZLVinfostrparam(peer.env, number, text));
    if (java_length(jenv, out) > 0) put_string(jenv, out, 0, text);
  });
}

JNIEXPORT void JNICALL Java_vexa_zolva_ZolvaI_setDefaults(JNIEnv *jenv, jobject object) {
  // A void native has no status to return, so a failure such as a missing peer goes through the
  // raising boundary.
  raising_boundary_void(jenv, [&] {
    PeerEntry entry(jenv, object);
    ZLVsetdefaults(entry.peer().env);
    // The defaults would let the optimizers call back from worker threads
    // and print on the screen; the peer's own settings are put back.
    native_peer_settings(entry.peer().env);
  });
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1getDelNames(
    JNIEnv *jenv, jobject object, jobjectArray prob_name, jobjectArray obj_name,
    jobjectArray col_names, jobjectArray row_names, jint begin, jint end) {
  // Enters the peer by hand because a nested call is refused only in some cases, which neither
  // peer_status_native nor peer_edit_native can express.
  return status_boundary([&] {
    PeerEntry entry(jenv, object);
    NativePeer &peer = entry.peer();
    // Deleting the names under a running solve is refused like any edit.
    if (prob_name) entry.refuse_nested();
    // The copying comes before the deletion below, which would leave no names to read. A null
    // array skips its kind of name, and a signal from any copy leaves the problem's names in
    // place.
    if (col_names) names_to_java(peer, ZLVgetcolname, "colNames", col_names, begin, end);
    if (row_names) names_to_java(peer, ZLVgetrowname, "rowNames", row_names, begin, end);
    if (obj_name) text_to_java(peer, ZLVgetobjname, obj_name);
    if (prob_name) {
      // prob_name is also the switch for the deletion: a caller that passes null there reads the
      // other names and keeps them in the problem.
      text_to_java(peer, ZLVgetprobname, prob_name);
      check_library(peer, ZLVdelnames(peer.env, peer.lp));
    }
    return 0;
  });
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1getOrderNum(JNIEnv *jenv, jobject object) {
  // The result is a count, which peer_status_native would replace by 0, so the boundary is used
  // directly.
  return status_boundary([&] {
    PeerEntry entry(jenv, object);
    NativePeer &peer = entry.peer();
    // The query gives a room of 0, so dummy only supplies non-null addresses.
    int count = 0, surplus = 0, dummy[1];
    int status = ZLVgetorder(peer.env, peer.lp, &count, dummy, dummy, dummy, 0, &surplus);
    // With 3 entries in the order, surplus is -3 and the answer 3. Every status other than too
    // short gives 0.
    return status == ZLV_ERR_ARRAY_TOO_SHORT ? -surplus : 0;
  });
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1getOrder(JNIEnv *jenv, jobject object,
                                                         jintArray indices, jintArray priorities,
                                                         jintArray directions) {
  return peer_status_native(jenv, object, [&](NativePeer &peer) {
    // The library fills as many entries of each array as the index array
    // has room for.
    int space = java_length(jenv, indices);
    // The library writes through plain pointers that know nothing of Java lengths: with 5 indices
    // and 4 priorities it could write past the end, so both lengths are checked first.
    require_length(peer, "_getOrder", "priorities", priorities, space);
    require_length(peer, "_getOrder", "directions", directions, space);
    JniIntArray ind(jenv, indices), pri(jenv, priorities), dir(jenv, directions);
    int count = 0, surplus = 0;
    // An order larger than space surfaces as a status through check_library; count and surplus are
    // not passed on to Java.
    check_library(peer, ZLVgetorder(peer.env, peer.lp, &count, ind.data(), pri.data(), dir.data(),
                                    space, &surplus));
    // Reached only when the library succeeded, so a failed query never asks for its arrays to be
    // written back.
    ind.write_back = pri.write_back = dir.write_back = 1;
  });
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1copyOrder(JNIEnv *jenv, jobject object,
                                                          jintArray indices, jintArray priorities,
                                                          jintArray directions) {
  // Replacing the priority order changes the problem, so a call from a callback of the running
  // solve is refused before any array is read.
  return peer_edit_native(jenv, object, [&](NativePeer &peer) {
    int count = java_length(jenv, indices);
    require_length(peer, "_copyOrder", "priorities", priorities, count);
    require_length(peer, "_copyOrder", "directions", directions, count);
    JniIntArray ind(jenv, indices), pri(jenv, priorities), dir(jenv, directions);
    // The indices are checked as column numbers before the library sees them. Without index data
    // there is nothing to check, and the null pointer is passed on.
    if (ind.data()) require_columns(peer, "_copyOrder", "indices", ind.data(), count);
    check_library(peer, ZLVcopyorder(peer.env, peer.lp, count, ind.data(), pri.data(), dir.data()));
  });
}

JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1writeOrder(JNIEnv *jenv, jobject object,
                                                           jstring file_name) {
  // Writing a file alone would not be an edit, but the names are deleted afterwards, so a nested
  // call is refused.
  return peer_edit_native(jenv, object, [&](NativePeer &peer) {
    {
      JniUtfChars name(jenv, file_name);
      check_library(peer, ZLVordwrite(peer.env, peer.lp, name.chars));
    }
    // Reached only when the file was written: a failed write signals above and the names stay.
    check_library(peer, ZLVdelnames(peer.env, peer.lp));
  });
}

}  // extern "C"
