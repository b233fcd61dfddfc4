// Natives of ZolvaI for the quadratic part of the objective.
//
// Java hands Q over as (i, j, value) triplets in any order, repeated pairs
// allowed.  Since Q is symmetric, (i, j) and (j, i) name the same pair of
// entries: every triplet is put in the order (min, max) before the list is
// sorted and repeated pairs are summed, so that a column never holds the same
// row twice.  A pair (i, i) becomes the entry 2v of column i (the objective
// carries Q with a factor 1/2); a pair (i, j) becomes v in row j of column i
// and in row i of column j.
#include <algorithm>
#include <utility>
#include <vector>

#include "argument_checks.h"
#include "binding_status.h"
#include "java_arrays.h"
#include "native_peer.h"
#include "vexa_zolva_ZolvaI.h"

namespace zolvajni {

// Sorts the count triplets by (first, second) in place and sums repeated
// pairs into the first of them; returns the number of distinct pairs, which
// then lead the three arrays.  Shell sort with halved gaps: no extra memory.
int jni_sort_merge_triplets(int count, double *values, int *first, int *second) {
  for (int k = 0; k < count; ++k) {
    if (first[k] > second[k]) std::swap(first[k], second[k]);
  }
  auto before = [&](int a, int b) {
    return first[a] < first[b] || (first[a] == first[b] && second[a] < second[b]);
  };
  for (int gap = count / 2; gap > 0; gap /= 2) {
    for (int p = 0; p + gap < count; ++p) {
      for (int q = p; q >= 0 && before(q + gap, q); q -= gap) {
        std::swap(first[q], first[q + gap]);
        std::swap(second[q], second[q + gap]);
        std::swap(values[q], values[q + gap]);
      }
    }
  }
  if (count == 0) return 0;
  int d = 0;
  for (int k = 1; k < count; ++k) {
    if (first[k] == first[d] && second[k] == second[d]) {
      values[d] += values[k];
    } else {
      ++d;
      first[d] = first[k];
      second[d] = second[k];
      values[d] = values[k];
    }
  }
  return d + 1;
}

namespace {

void check_triplets(NativePeer &peer, int count, jdoubleArray values, jintArray first,
                    jintArray second) {
  require_count(peer, "_setQ", "count", count);
  require_array(peer, "_setQ", "values", values, count);
  require_array(peer, "_setQ", "first", first, count);
  require_array(peer, "_setQ", "second", second, count);
  require_length(peer, "_setQ", "values", values, count);
  require_length(peer, "_setQ", "first", first, count);
  require_length(peer, "_setQ", "second", second, count);
}

// Q in the library's column-wise form from k sorted distinct pairs.
struct ColumnQ {
  std::vector<int> begin, count, index;
  std::vector<double> value;
};

ColumnQ column_q(int n, int k, const double *values, const int *first, const int *second) {
  // Room for one entry at least: the library wants arrays even for an empty Q.
  ColumnQ q{std::vector<int>(n, 0), std::vector<int>(n, 0), std::vector<int>(2 * k + 1),
            std::vector<double>(2 * k + 1)};
  for (int p = 0; p < k; ++p) {
    ++q.count[first[p]];
    if (second[p] != first[p]) ++q.count[second[p]];
  }
  for (int c = 1; c < n; ++c) q.begin[c] = q.begin[c - 1] + q.count[c - 1];
  std::vector<int> next = q.begin;
  auto put = [&](int column, int row, double v) {
    q.index[next[column]] = row;
    q.value[next[column]++] = v;
  };
  for (int p = 0; p < k; ++p) {
    if (first[p] == second[p]) {
      put(first[p], first[p], 2.0 * values[p]);
    } else {
      put(first[p], second[p], values[p]);
      put(second[p], first[p], values[p]);
    }
  }
  return q;
}

}  // namespace
}  // namespace zolvajni

using namespace zolvajni;

extern "C" {

// The Java arrays are sorted in their working copies only: Java finds its
// triplets as it gave them.
JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1setQ(JNIEnv *jenv, jobject object, jint count,
                                                     jdoubleArray values, jintArray first,
                                                     jintArray second) {
  return peer_status_native(jenv, object, [&](NativePeer &peer) {
    check_triplets(peer, count, values, first, second);
    int n = ZLVgetnumcols(peer.env, peer.lp);
    JniIntArray rows(jenv, first);
    JniIntArray cols(jenv, second);
    for (int k = 0; k < count; ++k) {
      require_range(peer, "_setQ", "first", rows.data()[k], 0, n - 1);
      require_range(peer, "_setQ", "second", cols.data()[k], 0, n - 1);
    }
    std::vector<double> v(count);
    if (count > 0) jenv->GetDoubleArrayRegion(values, 0, count, v.data());
    int k = jni_sort_merge_triplets(count, v.data(), rows.data(), cols.data());
    ColumnQ q = column_q(n, k, v.data(), rows.data(), cols.data());
    check_library(peer, ZLVcopyquad(peer.env, peer.lp, q.begin.data(), q.count.data(),
                                    q.index.data(), q.value.data()));
  });
}

// The size query prints nothing: screen output is muted around it and put
// back as found.
JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1getQPNZnum(JNIEnv *jenv, jobject object) {
  return peer_int_native(jenv, object, [&](NativePeer &peer) {
    int screen = 0;
    ZLVgetintparam(peer.env, ZLV_PARAM_SCREEN_OUTPUT, &screen);
    ZLVsetintparam(peer.env, ZLV_PARAM_SCREEN_OUTPUT, 0);
    int n = ZLVgetnumcols(peer.env, peer.lp);
    int total = 0;
    int surplus = 0;
    ZLVgetquad(peer.env, peer.lp, &total, nullptr, nullptr, nullptr, 0, &surplus, 0, n - 1);
    ZLVsetintparam(peer.env, ZLV_PARAM_SCREEN_OUTPUT, screen);
    return -surplus;
  });
}

// begins gets n + 1 entries, the last the number of entries; indices and
// values as many as indices holds room for.
JNIEXPORT jint JNICALL Java_vexa_zolva_ZolvaI__1getQP(JNIEnv *jenv, jobject object,
                                                      jintArray begins, jintArray indices,
                                                      jdoubleArray values) {
  return peer_status_native(jenv, object, [&](NativePeer &peer) {
    int n = ZLVgetnumcols(peer.env, peer.lp);
    int space = java_length(jenv, indices);
    require_array(peer, "_getQP", "begins", begins, n + 1);
    require_length(peer, "_getQP", "begins", begins, n + 1);
    require_length(peer, "_getQP", "values", values, space);
    JniIntArray b(jenv, begins);
    JniIntArray ind(jenv, indices);
    JniDoubleArray val(jenv, values);
    int total = 0;
    int surplus = 0;
    check_library(peer, ZLVgetquad(peer.env, peer.lp, &total, b.data(), ind.data(), val.data(),
                                   space, &surplus, 0, n - 1));
    b.data()[0] = 0;
    b.data()[n] = total;
    b.write_back = 1;
    ind.write_back = 1;
  });
}

}  // extern "C"
