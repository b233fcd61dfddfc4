// Parallel rows and columns: the search for pairs of proportional vectors of
// the working matrix, the parallel test, and the rule for a pair of rows
// (the rule for columns is in parallel_cols.cpp).
//
// Search.  Comparing every pair of vectors would cost the square of their
// number, so candidates are grouped first and compared only within groups.
// The vectors are sorted by live entry count and then by a pattern key, a
// sum over the live entries of a hash of the entry's index: vectors with the
// same live index set get the same key whatever the order of their entries,
// so runs of equal count and key hold (almost always) identical patterns.
// Short runs (2 to 6 members) compare every pair; a longer run is split
// by a value key, invariant under scaling, the sum of (a / e)^2 over the
// live entries with e the entry at the smallest index, and, for columns that
// this leaves together, by the magnitude of the cost; within each refined run
// one representative is compared with every other member.
// All keys cost one pass over the nonzeros and the sorts n log n, so the
// search costs about as much as reading the matrix plus the pair tests,
// which the grouping keeps near one per vector.
//
// Why a hash and a comparison sort.  A floating-point pattern key (a sum of
// a function of each index) depends on the order in which a vector's
// entries are stored, since floating-point addition does not associate:
// two vectors with the same pattern stored in different orders could get
// keys a rounding apart and never be compared.  A sum of 64-bit integer
// hashes is exact in any order.  Integer keys are then sorted with the live
// count and the vector index by std::sort; a bucket sort over key ranges
// would buy nothing at this cost.  The order in which pairs are met follows
// these keys, and the value key is taken at the smallest live index rather
// than at the last stored entry (again independent of the storage order),
// so of two parallel vectors the one that a pair rule keeps can differ from
// what a search by floating-point pattern keys would keep; the reductions
// themselves are the same.
//
// Parallel test.  Two vectors with the same live index set are parallel when
// the ratios of their matching entries agree to 1e-8 relative; the ratio of
// the pair is the mean of the smallest and largest of them.
//
// Row rule.  For rows p = f * q, q's bound in p's terms is f * rhs_q (its
// sense reversed when f < 0).  Of two bounds on the same side the looser row
// goes; two opposite bounds that coincide make p an equality and q goes
// under a record of kind 33 (the replay hands p's dual to q when it has the
// sign that only q's side allows); bounds that exclude each other make the
// problem infeasible.  The narrow form of the rule takes only two
// equality rows of more than one entry whose right-hand sides agree, and
// removes one of them (singleton rows are the singleton rule's).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "env/channel.h"
#include "env/env.h"
#include "env/mem.h"
#include "presolve/parallel.h"
#include "presolve/rounding.h"
#include "zolva.h"

namespace {

// Ratios of matching entries within this relative spread are one ratio.
constexpr double kParallelTol = 1e-8;
// Two right-hand sides (in one row's terms) closer than this are equal, for
// a row whose largest entry is 1 or more; a row of smaller entries scales it
// down with that entry, so that the bounds its columns see stay this close.
constexpr double kRowGapTol = 1e-8;
// Runs of equal pattern key up to this length compare all their pairs;
// longer ones are refined by the value keys first.
constexpr int kShortRun = 6;
// Refined keys closer than this (relative) are treated as equal.
constexpr double kKeyMergeTol = 1e-10;

// A well-mixed 64-bit hash of an index (a finaliser of the splitmix kind),
// so that sums of hashes of different index sets hardly ever coincide.
uint64_t index_hash(int i) {
  uint64_t z = static_cast<uint64_t>(i) + 0x9e3779b97f4a7c15ULL;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

struct Member {
  int vec;
  int count;
  uint64_t pattern;
  double key;  // refined key of a long run
};

// The search over one orientation of the working matrix.
struct Search {
  Environment *env;
  PresolveRecord *rec;
  ParallelVectors v;
  ParallelWork *work;
  Member *members = nullptr;
  int nmembers = 0;

  bool live(int k) const { return v.cnt[k] > 0; }

  void pattern_keys() {
    nmembers = 0;
    for (int k = 0; k < v.count; ++k) {
      if (!live(k)) continue;
      uint64_t key = 0;
      for (int p = v.beg[k]; p < v.end[k]; ++p) {
        if (v.ocnt[v.ind[p]] > 0) key += index_hash(v.ind[p]);
      }
      members[nmembers++] = Member{k, v.cnt[k], key, 0.0};
    }
    // Buckets by live count, then pattern key, then index (a stable order).
    std::sort(members, members + nmembers, [](const Member &a, const Member &b) {
      if (a.count != b.count) return a.count < b.count;
      if (a.pattern != b.pattern) return a.pattern < b.pattern;
      return a.vec < b.vec;
    });
  }

  // The scale-free value key of vector k: minus the sum of (a / e)^2.
  double value_key(int k) const {
    int first = -1;
    double e = 0.0;
    for (int p = v.beg[k]; p < v.end[k]; ++p) {
      const int i = v.ind[p];
      if (v.ocnt[i] > 0 && (first < 0 || i < first)) {
        first = i;
        e = v.val[p];
      }
    }
    if (first < 0) return 0.0;
    double s = 0.0;
    for (int p = v.beg[k]; p < v.end[k]; ++p) {
      if (v.ocnt[v.ind[p]] > 0) s += (v.val[p] / e) * (v.val[p] / e);
    }
    return -s;
  }

  int pair(int first, int second) {
    bool handled = false;
    return v.columns ? presolve_column_pair(env, rec, *work, first, second, &handled)
                     : presolve_row_pair(env, rec, *work, first, second, &handled);
  }

  // Every pair of still-live members of a short run, in order.
  int all_pairs(Member *run, int len) {
    for (int a = 0; a < len; ++a) {
      for (int b = a + 1; b < len && live(run[a].vec); ++b) {
        if (!live(run[b].vec)) continue;
        const int st = pair(run[a].vec, run[b].vec);
        if (st != 0) return st;
      }
    }
    return 0;
  }

  // One representative against every other live member.
  int against_first(Member *run, int len) {
    int rep = -1;
    for (int t = 0; t < len; ++t) {
      const int k = run[t].vec;
      if (!live(k)) continue;
      if (rep < 0 || !live(rep)) {
        rep = k;
        continue;
      }
      const int st = pair(rep, k);
      if (st != 0) return st;
      if (!live(rep)) rep = live(k) ? k : -1;
    }
    return 0;
  }

  // Sorts a run by its refined keys and merges keys that differ by rounding
  // only, within the given relative margin (plus absolute when absolute).
  static void sort_and_merge(Member *run, int len, bool absolute) {
    std::sort(run, run + len, [](const Member &a, const Member &b) {
      return a.key != b.key ? a.key < b.key : a.vec < b.vec;
    });
    for (int t = 1; t < len; ++t) {
      const double d = run[t].key - run[t - 1].key;
      const double margin = kKeyMergeTol * ((absolute ? 1.0 : 0.0) + std::fabs(run[t].key));
      if (d != 0.0 && d < margin) run[t].key = run[t - 1].key;
    }
  }

  // Runs of equal refined key; each is compared against its first member.
  int refined_runs(Member *run, int len) {
    for (int a = 0; a < len;) {
      int b = a + 1;
      while (b < len && run[b].key == run[a].key) ++b;
      if (b - a > 1) {
        const int st = against_first(run + a, b - a);
        if (st != 0) return st;
      }
      a = b;
    }
    return 0;
  }

  int long_run(Member *run, int len) {
    for (int t = 0; t < len; ++t) run[t].key = value_key(run[t].vec);
    sort_and_merge(run, len, false);
    if (v.columns && run[0].key == run[len - 1].key) {
      for (int t = 0; t < len; ++t) run[t].key = -std::fabs(v.weight[run[t].vec]);
      sort_and_merge(run, len, true);
    }
    return refined_runs(run, len);
  }

  int run() {
    pattern_keys();
    for (int a = 0; a < nmembers;) {
      int b = a + 1;
      while (b < nmembers && members[b].count == members[a].count &&
             members[b].pattern == members[a].pattern) {
        ++b;
      }
      const int len = b - a;
      int st = 0;
      if (len > kShortRun) {
        st = long_run(members + a, len);
      } else if (len > 1) {
        st = all_pairs(members + a, len);
      }
      if (st != 0) return st;
      a = b;
    }
    return 0;
  }
};

// The rows' view and the columns' view of the working matrix.
ParallelVectors row_vectors(const PresolveRecord *rec) {
  return ParallelVectors{false, rec->nrows - rec->naux, rec->rowbeg, rec->rowend, rec->rowind,
                         rec->rowval, rec->rowcnt, rec->colcnt, rec->rhs};
}

ParallelVectors column_vectors(const PresolveRecord *rec) {
  return ParallelVectors{true, rec->ncols - rec->naux, rec->colbeg, rec->colend, rec->colind,
                         rec->colval, rec->colcnt, rec->rowcnt, rec->obj};
}

char reversed(char s) { return s == 'L' ? 'G' : s == 'G' ? 'L' : s; }

// What the row rule does with a pair.
enum class RowAction { kNothing, kRemoveFirst, kRemoveSecond, kMakeEquality, kInconsistent };

// How close rhs_p - f rhs_q must come to 0 for the bounds to be one: 1e-8
// in p's terms where p has an entry of 1 or more, else in its columns'
// terms.  On a row of tiny entries 1e-8 would join bounds that an integer
// column sees 1e-4 apart, making it an equality that no integer meets.
double row_equal_tol(const PresolveRecord *rec, int p) {
  double largest = 0.0;
  pre_count_scan(rec, rec->rowend[p] - rec->rowbeg[p]);
  for (int k = rec->rowbeg[p]; k < rec->rowend[p]; ++k)
    if (rec->colcnt[rec->rowind[k]] > 0) largest = std::max(largest, std::fabs(rec->rowval[k]));
  return kRowGapTol * std::min(largest, 1.0);
}

// s: sense of p; t: sense of q read in p's terms; gap: rhs_p - f rhs_q;
// tol: how close gap must come to 0 for the bounds to be one.
RowAction row_action(char s, char t, double gap, double tol) {
  const bool below = gap < -tol;
  const bool above = gap > tol;
  const bool equal = !below && !above;
  if (s == 'E') {
    if ((t == 'E' && !equal) || (t == 'L' && above) || (t == 'G' && below)) {
      return RowAction::kInconsistent;
    }
    return RowAction::kRemoveSecond;
  }
  // For 'L' rows the gap is below when p's bound is the tighter one, for
  // 'G' rows when it is above.
  const char same = s;
  const char opposite = reversed(s);
  const bool tighter = s == 'L' ? below : above;
  if ((t == opposite || t == 'E') && tighter) return RowAction::kInconsistent;
  if ((t == same || t == 'E') && !tighter) return RowAction::kRemoveFirst;
  if (t == same) return RowAction::kRemoveSecond;
  if (t == opposite && equal) return RowAction::kMakeEquality;
  return RowAction::kNothing;
}

// How far the gap rhs_p - f rhs_q of parallel rows p and q may be from 0
// while the rows still hold together: the row's tolerance (relative to the
// size of both rows' terms), the errors of both right-hand sides, the
// rounding of the difference, and the rows' difference p - f q over the
// columns' finite bounds (the rows agree only to the parallel tolerance).
double row_gap_tol(const PresolveRecord *rec, int p, int q, double f) {
  const double err = pre_rhs_err(rec, p) + std::fabs(f) * pre_rhs_err(rec, q) +
                     kRoundUnit * (std::fabs(rec->rhs[p]) + std::fabs(f * rec->rhs[q]));
  double sum = 0.0;
  double largest = std::fabs(f) * pre_rhs_size(rec, q);
  pre_count_scan(rec, rec->rowend[p] - rec->rowbeg[p]);
  for (int k = rec->rowbeg[p]; k < rec->rowend[p]; ++k) {
    const int j = rec->rowind[k];
    if (rec->colcnt[j] <= 0) continue;
    const double reach = std::max(std::fabs(rec->lb[j]), std::fabs(rec->ub[j]));
    if (reach >= kPreInf) continue;
    sum += std::fabs(rec->rowval[k]) * reach;
    largest = std::max(largest, std::fabs(rec->rowval[k]) * reach);
  }
  return pre_row_tol(rec, p, largest) + err + 2.0 * kParallelTol * sum;
}

}  // namespace

bool presolve_parallel_ratio(const ParallelVectors &v, int *scatter, int first, int second,
                             double *ratio) {
  int live = 0;
  for (int p = v.beg[first]; p < v.end[first]; ++p) {
    if (v.ocnt[v.ind[p]] <= 0) continue;
    scatter[v.ind[p]] = p;
    ++live;
  }
  double lo = 0.0;
  double hi = 0.0;
  int matched = 0;
  bool same = true;
  for (int p = v.beg[second]; same && p < v.end[second]; ++p) {
    const int i = v.ind[p];
    if (v.ocnt[i] <= 0) continue;
    const int q = scatter[i];
    if (q < 0) {
      same = false;
      break;
    }
    const double r = v.val[q] / v.val[p];
    lo = matched == 0 ? r : std::min(lo, r);
    hi = matched == 0 ? r : std::max(hi, r);
    ++matched;
  }
  for (int p = v.beg[first]; p < v.end[first]; ++p) scatter[v.ind[p]] = -1;
  if (!same || matched != live || matched == 0) return false;
  if (lo * hi < 0.0 || std::fabs(1.0 - hi / lo) > kParallelTol) return false;
  *ratio = 0.5 * (hi + lo);
  return true;
}

bool presolve_pair_ratio(const PresolveRecord *rec, ParallelWork &work, bool columns, int first,
                         int second, double *ratio) {
  const ParallelVectors v = columns ? column_vectors(rec) : row_vectors(rec);
  return presolve_parallel_ratio(v, columns ? work.row_marks : work.col_marks, first, second,
                                 ratio);
}

int presolve_row_pair(Environment *env, PresolveRecord *rec, ParallelWork &work, int p, int q,
                      bool *handled) {
  *handled = false;
  double f = 0.0;
  if (!presolve_pair_ratio(rec, work, false, p, q, &f)) return 0;
  const double gap = rec->rhs[p] - f * rec->rhs[q];
  const char s = rec->sense[p];
  const char t = f < 0.0 ? reversed(rec->sense[q]) : rec->sense[q];
  const RowAction action = row_action(s, t, gap, row_equal_tol(rec, p));
  if (work.agreeing_equalities_only &&
      !(s == 'E' && t == 'E' && action == RowAction::kRemoveSecond && rec->rowcnt[p] > 1)) {
    return 0;
  }
  switch (action) {
    case RowAction::kNothing:
      return 0;
    case RowAction::kRemoveFirst:
      *handled = true;
      return presolve_remove_row(env, rec, p, 1);
    case RowAction::kRemoveSecond:
      *handled = true;
      return presolve_remove_row(env, rec, q, 1);
    case RowAction::kMakeEquality: {
      *handled = true;
      const int st = presolve_push_pair(rec, f, PS_ROWS_TO_EQUALITY, p, s, 0.0, q,
                                        rec->sense[q], 0.0);
      if (st != 0) return st;
      rec->sense[p] = 'E';
      rec->rowmap[q] = PRE_ROW_ABSORBED;
      return presolve_remove_row(env, rec, q, 1);
    }
    case RowAction::kInconsistent:
      break;
  }
  // Bounds that miss each other by less than the tolerance and the gap's
  // error are left to the optimizer.
  if (std::fabs(gap) <= row_gap_tol(rec, p, q, f)) return 0;
  if (presolve_diagnostics_on(env)) {
    // A generated name lives in one buffer of the environment.
    const std::string first = pre_row_name(env, rec, p);
    ZLVmsg(env->results_channel, "Constraints '%.255s' and '%.255s' are inconsistent.\n",
           first.c_str(), pre_row_name(env, rec, q));
  }
  return ZLV_ERR_PRESOLVE_INF_OR_UNBD;
}

int find_parallel_vectors(Environment *env, PresolveRecord *rec, ParallelWork &work,
                          const ParallelVectors &v) {
  Search s{env, rec, v, &work};
  s.members = mem_alloc_n<Member>(std::max(v.count, 1));
  if (!s.members) return ZLV_ERR_NO_MEMORY;
  const int st = s.run();
  mem_free(s.members);
  return st;
}

namespace {

// Runs one search with the marks of the parallel tests.
int search(Environment *env, PresolveRecord *rec, bool columns, bool agreeing_equalities_only) {
  ParallelWork work{mem_alloc_n<int>(std::max(rec->nrows, 1)),
                    mem_alloc_n<int>(std::max(rec->ncols, 1)), agreeing_equalities_only};
  int st = work.row_marks && work.col_marks ? 0 : ZLV_ERR_NO_MEMORY;
  if (st == 0) {
    std::fill(work.row_marks, work.row_marks + rec->nrows, -1);
    std::fill(work.col_marks, work.col_marks + rec->ncols, -1);
    st = find_parallel_vectors(env, rec, work, columns ? column_vectors(rec) : row_vectors(rec));
  }
  mem_free(work.row_marks);
  mem_free(work.col_marks);
  return st;
}

}  // namespace

int presolve_duplicate_rows(Environment *env, PresolveRecord *rec) {
  return search(env, rec, false, false);
}

int presolve_duplicate_equality_rows(Environment *env, PresolveRecord *rec) {
  return search(env, rec, false, true);
}

int presolve_duplicate_columns(Environment *env, PresolveRecord *rec) {
  return search(env, rec, true, false);
}
