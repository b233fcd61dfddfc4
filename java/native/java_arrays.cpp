// Java array access and native working arrays of the binding.
#include "java_arrays.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "binding_status.h"

namespace zolvajni {

// The constructor pins the array and then copies it element by element, since jint and int may be
// different types. A null array leaves both pointers null, which the release function treats as
// nothing to do.
JniIntArray::JniIntArray(JNIEnv *jenv, jintArray array) : jenv(jenv), array(array) {
  if (!array) return;
  pinned = jenv->GetIntArrayElements(array, nullptr);
  if (!pinned) fail(kNoMemory);
  jsize length = jenv->GetArrayLength(array);
  // At least one element is requested, because malloc(0) may return null and an empty array would
  // then look like a failed allocation.
  copy = static_cast<int *>(std::malloc(sizeof(int) * std::max<jsize>(length, 1)));
  if (!copy) {
    // A constructor that does not finish gets no destructor call, so the pin has to be dropped
    // here. JNI_ABORT suits it because nothing was changed.
    jenv->ReleaseIntArrayElements(array, pinned, JNI_ABORT);
    pinned = nullptr;
    fail(kNoMemory);
  }
  for (jsize i = 0; i < length; ++i) copy[i] = pinned[i];
}

JniIntArray::~JniIntArray() { jni_int_array_release(*this); }

void jni_int_array_release(JniIntArray &a) {
  // A null copy marks a null array or a record already released, so an early release followed by
  // the destructor does the work once.
  if (!a.copy) return;
  if (a.write_back) {
    jsize length = a.jenv->GetArrayLength(a.array);
    // The results must reach the pinned elements before the release below, whose mode 0 copies
    // them back to Java and frees the pin.
    for (jsize i = 0; i < length; ++i) a.pinned[i] = a.copy[i];
  }
  std::free(a.copy);
  a.copy = nullptr;
  a.jenv->ReleaseIntArrayElements(a.array, a.pinned, 0);
  a.pinned = nullptr;
}

JniDoubleArray::JniDoubleArray(JNIEnv *jenv, jdoubleArray array) : jenv(jenv), array(array) {
  if (!array) return;
  pinned = jenv->GetDoubleArrayElements(array, nullptr);
  if (!pinned) fail(kNoMemory);
}

JniDoubleArray::~JniDoubleArray() { jni_double_array_release(*this); }

void jni_double_array_release(JniDoubleArray &a) {
  if (!a.pinned) return;
  // Mode 0 hands back whatever was written through the pointer; there is no write_back flag for
  // doubles.
  a.jenv->ReleaseDoubleArrayElements(a.array, a.pinned, 0);
  a.pinned = nullptr;
}

JniByteArray::JniByteArray(JNIEnv *jenv, jbyteArray array) : jenv(jenv), array(array) {
  if (!array) return;
  pinned = jenv->GetByteArrayElements(array, nullptr);
  if (!pinned) fail(kNoMemory);
}

JniByteArray::~JniByteArray() {
  if (pinned) jenv->ReleaseByteArrayElements(array, pinned, 0);
}

JniUtfChars::JniUtfChars(JNIEnv *jenv, jstring string) : jenv(jenv), string(string) {
  if (!string) return;
  chars = jenv->GetStringUTFChars(string, nullptr);
  if (!chars) fail(kNoMemory);
}

JniUtfChars::~JniUtfChars() {
  if (chars) jenv->ReleaseStringUTFChars(string, chars);
}

WorkBuffer::~WorkBuffer() { jni_work_buffer_release(*this); }

namespace {

void work_buffer_resize(WorkBuffer &b, int capacity) {
  void *data =
      std::realloc(b.data, b.element_size * static_cast<std::size_t>(std::max(capacity, 1)));
  // A failed realloc keeps the old block alive, so b.data is replaced only after this test and the
  // destructor can still free it.
  if (!data) fail(kNoMemory);
  b.data = data;
  b.capacity = capacity;
}

// Positions of index to gather: none past the end of out, which a caller's
// array shorter than its index list would otherwise overrun.
jsize gather_length(JNIEnv *jenv, jarray out, jintArray index) {
  // Zero for a null array keeps the gather loops away from the records' null pointers.
  if (!index || !out) return 0;
  return std::min(jenv->GetArrayLength(out), jenv->GetArrayLength(index));
}

}  // namespace

// The count stays as it is; only the capacity changes.
void work_buffer_reserve(WorkBuffer &b, int n) { work_buffer_resize(b, n); }

void work_buffer_grow(WorkBuffer &b, int n) {
  int count = b.count + n;
  // With capacity 8, count 6 and n 5, the count becomes 11 and the capacity max(16, 11) = 16.
  // Pointers taken earlier from as() may then be stale.
  if (count > b.capacity) work_buffer_resize(b, std::max(2 * b.capacity, count));
  b.count = count;
}

void jni_work_buffer_release(WorkBuffer &b) {
  std::free(b.data);
  b.data = nullptr;
  b.capacity = 0;
  b.count = 0;
}

void java_int_array_min_max(JNIEnv *jenv, jintArray array, int *min, int *max) {
  *min = 0;
  *max = -1;
  JniIntArray a(jenv, array);
  jsize length = array ? jenv->GetArrayLength(array) : 0;
  // minmax_element would return the end pointer for an empty range, which must not be
  // dereferenced.
  if (length == 0) return;
  auto [lo, hi] = std::minmax_element(a.copy, a.copy + length);
  *min = *lo;
  *max = *hi;
}

void jni_gather_int_range(JNIEnv *jenv, jintArray out, const int *range, jintArray index,
                          int first) {
  JniIntArray idx(jenv, index);
  JniIntArray dst(jenv, out);
  jsize length = gather_length(jenv, out, index);
  // With first 3, an index entry of 5 reads range[2]; range must therefore start at the value for
  // first and reach the largest index.
  for (jsize i = 0; i < length; ++i) dst.copy[i] = range[idx.copy[i] - first];
  // Without the flag the release would drop the gathered values.
  dst.write_back = 1;
}

void jni_gather_double_range(JNIEnv *jenv, jdoubleArray out, const double *range, jintArray index,
                             int first) {
  JniIntArray idx(jenv, index);
  JniDoubleArray dst(jenv, out);
  jsize length = gather_length(jenv, out, index);
  for (jsize i = 0; i < length; ++i) dst.pinned[i] = range[idx.copy[i] - first];
}

}  // namespace zolvajni
