// Java arrays seen from a native, and the native working arrays of a call.
//
// An int array crosses into the library as a private copy (the library may
// keep writing through pointers of its own type, and a jint need not be an
// int), written back only when the native says the library filled it.  A
// double array is used in place while it is pinned.  Every record releases
// what it holds in its destructor, so that the releases run on every way out
// of a native, in the reverse order of acquisition.
#pragma once

#include <jni.h>

#include <cstddef>

namespace zolvajni {

// Access record of one Java int array; a null array gives null pointers.
struct JniIntArray {
  JNIEnv *jenv;
  jintArray array;
  jint *pinned = nullptr;
  int *copy = nullptr;
  int write_back = 0;

  // Pins the array and copies it into a working copy of max(length, 1)
  // ints; signals ZLV_ERR_NO_MEMORY when either fails.
  JniIntArray(JNIEnv *jenv, jintArray array);
  ~JniIntArray();
  JniIntArray(const JniIntArray &) = delete;
  JniIntArray &operator=(const JniIntArray &) = delete;

  // The working copy handed to the library (null for a null array).
  int *data() const { return copy; }
};

// Access record of one Java double array, pinned in place.
struct JniDoubleArray {
  JNIEnv *jenv;
  jdoubleArray array;
  jdouble *pinned = nullptr;

  JniDoubleArray(JNIEnv *jenv, jdoubleArray array);
  ~JniDoubleArray();
  JniDoubleArray(const JniDoubleArray &) = delete;
  JniDoubleArray &operator=(const JniDoubleArray &) = delete;

  double *data() const { return pinned; }
};

// Access record of one Java byte array (column or set types), pinned in
// place like a double array.
struct JniByteArray {
  JNIEnv *jenv;
  jbyteArray array;
  jbyte *pinned = nullptr;

  JniByteArray(JNIEnv *jenv, jbyteArray array);
  ~JniByteArray();
  JniByteArray(const JniByteArray &) = delete;
  JniByteArray &operator=(const JniByteArray &) = delete;

  char *data() const { return reinterpret_cast<char *>(pinned); }
};

// The modified UTF-8 characters of a Java string, held until the record
// goes; a null string gives a null pointer, which the library reports.
struct JniUtfChars {
  JNIEnv *jenv;
  jstring string;
  const char *chars = nullptr;

  // Signals ZLV_ERR_NO_MEMORY when the characters cannot be had.
  JniUtfChars(JNIEnv *jenv, jstring string);
  ~JniUtfChars();
  JniUtfChars(const JniUtfChars &) = delete;
  JniUtfChars &operator=(const JniUtfChars &) = delete;
};

// Number of elements of a Java array, 0 for null.
inline jsize java_length(JNIEnv *jenv, jarray array) {
  return array ? jenv->GetArrayLength(array) : 0;
}

void jni_int_array_release(JniIntArray &a);
void jni_double_array_release(JniDoubleArray &a);

// A growable native array of one element size (1 byte for chars, 4 for ints,
// 8 for doubles and pointers), allocated with the runtime allocator.
struct WorkBuffer {
  int capacity = 0;
  int count = 0;
  void *data = nullptr;
  std::size_t element_size;

  explicit WorkBuffer(std::size_t element_size) : element_size(element_size) {}
  ~WorkBuffer();
  WorkBuffer(const WorkBuffer &) = delete;
  WorkBuffer &operator=(const WorkBuffer &) = delete;

  template <class T>
  T *as() const {
    return static_cast<T *>(data);
  }
};

// Capacity := exactly n elements.  Signals ZLV_ERR_NO_MEMORY when the reallocation fails,
// leaving the old data in place.
void work_buffer_reserve(WorkBuffer &b, int n);
// count += n; beyond the capacity the capacity becomes max(2 capacity, count).
void work_buffer_grow(WorkBuffer &b, int n);
void jni_work_buffer_release(WorkBuffer &b);

// Smallest and largest entry of an int array; (0, -1) for a null or empty one.
void java_int_array_min_max(JNIEnv *jenv, jintArray array, int *min, int *max);

// out[i] := range[index[i] - first] for every position i of index.
void jni_gather_int_range(JNIEnv *jenv, jintArray out, const int *range, jintArray index,
                          int first);
void jni_gather_double_range(JNIEnv *jenv, jdoubleArray out, const double *range, jintArray index,
                             int first);

}  // namespace zolvajni
