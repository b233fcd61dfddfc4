// Greedy extension of cliques through the table's occurrence lists, and the
// removal of cliques that lie inside others (with the fixings a
// set-partitioning clique proves when it lies inside a larger one).
#include "cuts/clique_extend.h"

#include <algorithm>
#include <vector>

#include "cuts/clique_table.h"
#include "env/env.h"
#include "env/mem.h"
#include "zolva.h"

namespace {

// The extension pass stops at the work limit while nothing grew, and at
// this many times the limit in any case.
constexpr double kExtendWorkSlack = 5.0;
// Cost of looking one occurrence up among the cliques around a literal,
// against marking one clique member.
constexpr double kLookupCost = 4.0;

// A complement literal is worth 1 - x, so at x = 0.95 the column passes and its complement, worth
// 0.05, does not. Without x all literals pass.
bool literal_value_ok(int literal, const double *x) {
  if (!x) return true;
  const double v = x[clique_literal_column(literal)];
  return literal > 0 ? v > kCliqueValueMin : v < 1.0 - kCliqueValueMin;
}

void fix_false(int literal, double *lb, double *ub) {
  if (lb && ub) clique_fix_literal_false(literal, lb, ub);
}

// Fisher-Yates over the candidates list[a .. length - 1].
void shuffle_candidates(Environment *env, int *list, int a, int length) {
  // The clique's own literals, in front of a, keep their places.
  int *cand = list + a;
  for (int k = length - a; k >= 2; --k) std::swap(cand[k - 1], cand[random_int15(env) % k]);
}

}  // namespace

// Scanning the cliques of list[0] alone is enough, since a literal that extends the clique must
// conflict with list[0] too. The other members are checked later by clique_filter_candidates.
void clique_gather_candidates(const CliqueTable *t, int *list, int *length, const double *x,
                              int *marks, double *work) {
  const int n = t->columns;
  // Marking the clique's own literals keeps them from being gathered again; a gathered literal is
  // marked in the same way, so each enters the list once and 2n extra entries suffice.
  for (int k = 0; k < *length; ++k) marks[clique_mark_slot(list[k], n)] = 0;
  const CliqueOccurrences occ = cliquetable_occurrences(t, list[0]);
  for (int o = 0; o < occ.count; ++o) {
    const int c = occ.list[o];
    *work += t->lengths[c];
    for (int k = 0; k < t->lengths[c]; ++k) {
      const int lit = t->members[c][k];
      int &m = marks[clique_mark_slot(lit, n)];
      if (m != -1 || !literal_value_ok(lit, x)) continue;
      m = 0;
      list[(*length)++] = lit;
    }
  }
  // The marks set above belong exactly to the literals now in the list, so this restores them all
  // to -1.
  for (int k = 0; k < *length; ++k) marks[clique_mark_slot(list[k], n)] = -1;
}

// Keeps, behind position i, the literals that share a clique with list[i]. The list is compacted
// in place and in order; entries 0 to i stay.
void clique_filter_candidates(const CliqueTable *t, int i, int *length, int *list, int *marks,
                              double *work) {
  const int n = t->columns;
  const CliqueOccurrences occ = cliquetable_occurrences(t, list[i]);
  double members = 0.0;
  for (int o = 0; o < occ.count; ++o) members += t->lengths[occ.list[o]];
  *work += members;
  // Either the members of the cliques around list[i] are marked (work in
  // their length), or each candidate's own cliques are looked up among
  // those (work in the candidates' occurrences): the second is far cheaper
  // where long cliques meet a short list of candidates.
  double lookups = 0.0;
  for (int k = i + 1; k < *length; ++k) lookups += cliquetable_occ_count(t, list[k]);
  int kept = i + 1;
  // With 500 members around list[i] and 30 candidate occurrences, 4 * 30 = 120 is below 500 and
  // the lookup is taken. It leaves the marks untouched.
  if (kLookupCost * lookups < members) {
    // Deleted cliques stay listed (length 0) until the next rebuild and
    // join no pair, as the marking below leaves them unmarked.
    std::vector<int> around;
    for (int o = 0; o < occ.count; ++o)
      if (t->lengths[occ.list[o]] > 0) around.push_back(occ.list[o]);
    // The binary search below needs this order.
    std::sort(around.begin(), around.end());
    for (int k = i + 1; k < *length; ++k) {
      const CliqueOccurrences mine = cliquetable_occurrences(t, list[k]);
      bool shared = false;
      for (int o = 0; o < mine.count && !shared; ++o)
        shared = std::binary_search(around.begin(), around.end(), mine.list[o]);
      if (shared) list[kept++] = list[k];
    }
    *length = kept;
    return;
  }
  // A mark of 0 means a candidate not yet seen near list[i], 1 one that shares a clique with it;
  // literals outside the list stay at -1.
  for (int k = i + 1; k < *length; ++k) marks[clique_mark_slot(list[k], n)] = 0;
  for (int o = 0; o < occ.count; ++o) {
    const int c = occ.list[o];
    for (int k = 0; k < t->lengths[c]; ++k) {
      int &m = marks[clique_mark_slot(t->members[c][k], n)];
      if (m == 0) m = 1;
    }
  }
  for (int k = i + 1; k < *length; ++k) {
    int &m = marks[clique_mark_slot(list[k], n)];
    if (m == 1) list[kept++] = list[k];
    m = -1;
  }
  *length = kept;
}

void clique_greedy_extend(const CliqueTable *t, int *list, int a, int *length, int *marks,
                          double *work) {
  // Starts at 1 because gathering already tied the candidates to list[0]. After step i the
  // literals left behind i conflict with each of list[0 .. i], so the next one can join without a
  // further test.
  for (int i = 1;; ++i) {
    if (*length == a) return;
    clique_filter_candidates(t, i, length, list, marks, work);
    // At i = a + 20 the entries a to i - 1 are 20 added literals that passed all earlier filters;
    // the rest is cut off.
    if (i >= a + kCliqueExtendMost) {
      *length = std::max(a, i);
      return;
    }
    if (i + 1 >= *length) return;
  }
}

void clique_extend_list(Environment *env, const CliqueTable *t, int *list, int *length, int shuffle,
                        const double *x, int *marks, double *work) {
  const int a = *length;
  if (a <= 0) return;
  clique_gather_candidates(t, list, length, x, marks, work);
  // With LP values given, a list too short or too light for a useful cut is put back to the
  // original clique before the costlier walk.
  if (x && (*length < 3 || clique_lp_value(*length, list, x) < kCliqueValueMin)) {
    *length = a;
    return;
  }
  if (shuffle) shuffle_candidates(env, list, a, *length);
  clique_greedy_extend(t, list, a, length, marks, work);
}

// The list has room for 2n gathered literals behind a clique of fewer than kCliqueExtendLongest.
// Counters are indexed by clique number and sized by the present count, so no clique may be added
// while the scratch is in use.
int clique_scratch_create(const CliqueTable *t, CliqueScratch *s) {
  const size_t n2 = 2 * static_cast<size_t>(t->columns);
  const size_t c = static_cast<size_t>(std::max(t->count, 1));
  s->list = mem_alloc_n<int>(n2 + kCliqueExtendLongest + 1);
  s->marks = mem_alloc_n<int>(n2);
  s->counters = mem_calloc_n<int>(c);
  s->touched = mem_alloc_n<int>(c);
  if (!s->list || !s->marks || !s->counters || !s->touched) {
    clique_scratch_free(s);
    return ZLV_ERR_NO_MEMORY;
  }
  std::fill(s->marks, s->marks + n2, -1);
  return 0;
}

void clique_scratch_free(CliqueScratch *s) {
  mem_free(s->list);
  mem_free(s->marks);
  mem_free(s->counters);
  mem_free(s->touched);
}

// One literal of p is 1 and at most one of o is, so o's literals outside p must be 0. With p = {1,
// 2} and o = {1, 2, -4}, literal -4 is false, which puts column 3 at 1.
void cliquetable_fix_outside(const CliqueTable *t, double *lb, double *ub, int p, int o,
                             int *marks) {
  if (t->lengths[p] == t->lengths[o]) return;
  const int n = t->columns;
  for (int k = 0; k < t->lengths[p]; ++k) marks[clique_mark_slot(t->members[p][k], n)] = 1;
  for (int k = 0; k < t->lengths[o]; ++k) {
    const int lit = t->members[o][k];
    if (marks[clique_mark_slot(lit, n)] != 1) fix_false(lit, lb, ub);
  }
  for (int k = 0; k < t->lengths[p]; ++k) marks[clique_mark_slot(t->members[p][k], n)] = -1;
}

// counters[d] counts the literals of c found in clique d, and d lies inside c once it reaches d's
// own length. For c = {1, 2, 3} and d = {1, 3} that happens at literal 3.
void cliquetable_remove_dominated_by(CliqueTable *t, double *lb, double *ub, int c,
                                     CliqueScratch *s, int *deleted) {
  const int len = t->lengths[c];
  int touched = 0;
  bool done = false;
  for (int k = 0; k < len && !done; ++k) {
    const CliqueOccurrences occ = cliquetable_occurrences(t, t->members[c][k]);
    for (int o = 0; o < occ.count && !done; ++o) {
      const int d = occ.list[o];
      if (t->lengths[d] <= 0 || t->lengths[d] > len) continue;
      if (s->counters[d]++ == 0) s->touched[touched++] = d;
      if (s->counters[d] < t->lengths[d] || d == c) continue;
      if (t->kinds[d] == 1) {
        // The partition clique says more than c, so c goes instead. Its members are needed for the
        // fixings, which therefore come before the deletion.
        cliquetable_fix_outside(t, lb, ub, d, c, s->marks);
        cliquetable_delete(t, c);
        done = true;
      } else {
        cliquetable_delete(t, d);
      }
      ++*deleted;
    }
  }
  // Resetting just the touched counters keeps the cost independent of the table's size.
  for (int k = 0; k < touched; ++k) s->counters[s->touched[k]] = 0;
}

int cliquetable_extend_one(CliqueTable *t, double *lb, double *ub, int c, CliqueScratch *s,
                           int *extended, double *work) {
  *extended = 0;
  const int len = t->lengths[c];
  // Deleted cliques have length 0 and drop out here; the upper limit also keeps the copy within
  // the scratch list.
  if (len < 2 || len >= kCliqueExtendLongest) return 0;
  std::copy(t->members[c], t->members[c] + len, s->list);
  int length = len;
  // The null environment is fine because shuffle is 0 and the random generator is not used.
  clique_extend_list(nullptr, t, s->list, &length, 0, nullptr, s->marks, work);
  if (length == len) return 0;
  *extended = 1;
  // One member of a partition clique is 1 and each added literal conflicts with all members, so
  // those literals are 0. *extended is still set, which raises the work allowance of the pass.
  if (t->kinds[c] == 1) {
    for (int k = len; k < length; ++k) fix_false(s->list[k], lb, ub);
    return 0;
  }
  for (int k = len; k < length; ++k) {
    const int st = cliquetable_append_literal(t, c, s->list[k]);
    if (st) return st;
  }
  int deleted = 0;
  cliquetable_remove_dominated_by(t, lb, ub, c, s, &deleted);
  return 0;
}

// With a limit of 100, work of 150 stops a pass in which nothing grew, while one with growth goes
// on until work exceeds 500.
bool clique_extend_work_spent(double work, double work_limit, int extended) {
  return (work > work_limit && !extended) || work > kExtendWorkSlack * work_limit;
}

int cliquetable_extend(CliqueTable *t, double *lb, double *ub, double work_limit, int *extended) {
  *extended = 0;
  CliqueScratch s{};
  int st = clique_scratch_create(t, &s);
  if (st) return st;
  double work = 0.0;
  const int count = t->count;
  for (int c = 0; c < count && !st; ++c) {
    if (clique_extend_work_spent(work, work_limit, *extended)) break;
    int grew = 0;
    st = cliquetable_extend_one(t, lb, ub, c, &s, &grew, &work);
    *extended |= grew;
  }
  clique_scratch_free(&s);
  return st;
}

// Looks for cliques that contain clique i. Of two equal cliques one is deleted, and its length 0
// then keeps it from counting against the survivor.
int cliquetable_remove_dominated(CliqueTable *t, double *lb, double *ub, double work_limit,
                                 int *deleted) {
  *deleted = 0;
  CliqueScratch s{};
  const int st = clique_scratch_create(t, &s);
  if (st) return st;
  double work = 0.0;
  for (int i = 0; i < t->count && work < work_limit; ++i) {
    const int len = t->lengths[i];
    if (len <= 0) continue;
    int touched = 0;
    bool done = false;
    for (int k = 0; k < len && !done; ++k) {
      const CliqueOccurrences occ = cliquetable_occurrences(t, t->members[i][k]);
      work += occ.count;
      bool raised = false;
      for (int o = 0; o < occ.count && !done; ++o) {
        const int d = occ.list[o];
        // A counter equal to k means that d holds the first k literals of i. A clique that misses
        // one falls behind and is not counted again.
        if (t->lengths[d] < len || s.counters[d] != k) continue;
        if (s.counters[d]++ == 0) s.touched[touched++] = d;
        if (d == i) continue;
        raised = true;
        if (s.counters[d] < len) continue;
        // An ordinary clique i is redundant beside the larger d. A partition clique i is kept, d
        // is deleted after its fixings, and the search goes on for further cliques around i.
        if (t->kinds[i] != 1) {
          cliquetable_delete(t, i);
          ++*deleted;
          done = true;
        } else {
          cliquetable_fix_outside(t, lb, ub, i, d, s.marks);
          // Added before the deletion, which sets d's length to 0.
          work += len + t->lengths[d];
          cliquetable_delete(t, d);
          ++*deleted;
        }
      }
      // No other clique holds the literals of i up to k, so none can contain i.
      if (!raised) done = true;
    }
    for (int k = 0; k < touched; ++k) s.counters[s.touched[k]] = 0;
  }
  clique_scratch_free(&s);
  return 0;
}
