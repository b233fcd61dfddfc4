// Solution and SimplexState records: allocation by method kind, reuse and
// the free, clear and mark routines.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "env/mem.h"
#include "problem/solution.h"
#include "problem/valid.h"

namespace {

// A bare problem record: m rows, colspace columns, N internal columns.
struct BareProblem {
  ProblemData data{};
  Problem lp{};
  // Only the three sizes and the two links are set here; the other fields keep their initial
  // state, so the routines under test start from a record without a solution or simplex state.
  BareProblem(int m, int colspace, int nslk) {
    data.nrows = m;
    data.colspace = colspace;
    data.ncols_slk = nslk;
    lp.self = &lp;
    lp.data = &data;
  }
  // The problem and its data are members, so just the two heap records hung on them are released.
  // A test that attaches other arrays, such as an IIS or a start, has to free those itself.
  ~BareProblem() {
    lp_free_solution(&lp);
    lp_simplex_state_free(&lp);
  }
};

// Fills every array with its own byte pattern and checks that none was
// overwritten by another: the arrays of the block must not overlap.
void expect_disjoint(const std::vector<std::pair<void *, size_t>> &arrays) {
  // All arrays are filled before the first check. Checking inside this loop would miss a later
  // array that spills into one already checked.
  for (size_t k = 0; k < arrays.size(); ++k) {
    // The pattern is k + 1, so the first array gets 1 and never blends in with zeroed memory.
    // Patterns stay distinct up to 255 arrays.
    std::memset(arrays[k].first, static_cast<int>(k + 1), arrays[k].second);
  }
  for (size_t k = 0; k < arrays.size(); ++k) {
    const auto *bytes = static_cast<const unsigned char *>(arrays[k].first);
    for (size_t b = 0; b < arrays[k].second; ++b) {
      ASSERT_EQ(bytes[b], k + 1) << "array " << k << " byte " << b;
    }
  }
}

TEST(Solution, SimplexArraysAreDisjointAndInitialized) {
  const int m = 3, colspace = 5;
  BareProblem p(m, colspace, 6);
  ASSERT_EQ(lp_solution_init(&p.lp, kMethodDual), 0);
  Solution *s = p.lp.solution;
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->method, kMethodDual);
  EXPECT_EQ(s->rayvar, -1);
  EXPECT_EQ(s->valid, 0);
  EXPECT_EQ(s->has_basis, 0);
  EXPECT_EQ(s->x, nullptr);
  EXPECT_EQ(s->slack, nullptr);
  for (int i = 0; i < m; ++i) EXPECT_EQ(s->x_b[i], 0.0);
  // Both maps start at -1 over their full length: 5 + 2 * 3 = 11 entries for psb and 3 for dsb.
  // This has to be checked before expect_disjoint, which overwrites the maps with its patterns.
  for (int i = 0; i < colspace + 2 * m; ++i) EXPECT_EQ(s->psb.map[i], -1);
  for (int i = 0; i < m; ++i) EXPECT_EQ(s->dsb.map[i], -1);
  // Room for 5 + 3 * 3 = 14 columns, so dj takes 112 bytes and cstat 56. These sizes restate the
  // block layout and must change together with it.
  const size_t np = colspace + 3 * m;
  expect_disjoint({{s->pi, m * 8},
                   {s->dsb.map, m * 4},
                   {s->psb.map, (colspace + 2 * m) * 4},
                   {s->dj, np * 8},
                   {s->x_b, m * 8},
                   {s->cost_b, m * 8},
                   {s->lb_b, m * 8},
                   {s->ub_b, m * 8},
                   {s->head, m * 4},
                   {s->cstat, np * 4},
                   {s->lbkind_b, m * 4},
                   {s->ubkind_b, m * 4}});
}

TEST(Solution, SimplexRecordIsReusedAcrossSimplexKinds) {
  BareProblem p(2, 4, 4);
  ASSERT_EQ(lp_solution_init(&p.lp, kMethodPrimal), 0);
  Solution *s = p.lp.solution;
  void *block = s->block;
  // The fields set here fall into two groups: has_basis, valid and head must survive the next
  // init, while itcnt, objval, infeas and rayvar must be reset by it.
  s->has_basis = 1;
  s->valid = 1;
  s->itcnt = 17;
  s->objval = 3.5;
  s->infeas[2] = 1.0;
  s->rayvar = 4;
  s->head[1] = 7;
  // Going from one simplex kind to another keeps the record and its block, so a basis found by one
  // method can start the other.
  ASSERT_EQ(lp_solution_init(&p.lp, kMethodDual), 0);
  EXPECT_EQ(p.lp.solution, s);
  EXPECT_EQ(s->block, block);
  EXPECT_EQ(s->method, kMethodDual);
  EXPECT_EQ(s->has_basis, 1);
  EXPECT_EQ(s->valid, 1);
  EXPECT_EQ(s->head[1], 7);
  EXPECT_EQ(s->itcnt, 0);
  EXPECT_EQ(s->objval, 0.0);
  EXPECT_EQ(s->infeas[2], 0.0);
  EXPECT_EQ(s->rayvar, -1);
}

TEST(Solution, BarrierAndOtherKinds) {
  const int m = 2, colspace = 4;
  BareProblem p(m, colspace, 4);
  ASSERT_EQ(lp_solution_init(&p.lp, kMethodPrimal), 0);
  // Set so that the 0 read after the next init proves a new record. Comparing addresses would
  // prove nothing, since the allocator may hand out the same one again.
  p.lp.solution->has_basis = 1;
  ASSERT_EQ(lp_solution_init(&p.lp, kMethodBarrier), 0);
  Solution *s = p.lp.solution;
  EXPECT_EQ(s->method, kMethodBarrier);
  EXPECT_EQ(s->has_basis, 0);  // a new record
  EXPECT_EQ(s->cstat, nullptr);
  EXPECT_EQ(s->head, nullptr);
  // Here dj has one entry per column of colspace, 4 * 8 = 32 bytes, without the extra internal
  // columns a simplex record makes room for.
  expect_disjoint({{s->x, colspace * 8}, {s->slack, m * 8}, {s->pi, m * 8}, {s->dj, colspace * 8}});
  EXPECT_TRUE(soln_is_barrier(&p.lp));

  // Kind 3 allocates no arrays.
  ASSERT_EQ(lp_solution_init(&p.lp, 3), 0);
  EXPECT_EQ(p.lp.solution->block, nullptr);
  EXPECT_EQ(p.lp.solution->pi, nullptr);
  EXPECT_FALSE(soln_is_simplex(&p.lp));
  EXPECT_FALSE(soln_is_barrier(&p.lp));
}

TEST(Solution, SuperbasicsAndExtraAreFreedWithTheRecord) {
  BareProblem p(2, 3, 4);
  ASSERT_EQ(lp_solution_init(&p.lp, kMethodPrimal), 0);
  Solution *s = p.lp.solution;
  // Index 4 lies beyond the three structural columns but inside the map, which has 3 + 2 * 2 = 7
  // entries.
  ASSERT_EQ(sbuf_set(&s->psb, 4, 1.5), 0);
  ASSERT_EQ(sbuf_set(&s->dsb, 1, 2.5), 0);
  // The record owns this memory once it is attached, so it must come from the allocator that
  // lp_free_solution releases to.
  s->extra = mem_alloc(32);
  EXPECT_TRUE(soln_has_primal_superbasics(&p.lp));
  EXPECT_TRUE(soln_has_dual_superbasics(&p.lp));
  lp_free_solution(&p.lp);  // the sanitizer build checks that nothing leaks
  EXPECT_EQ(p.lp.solution, nullptr);
  // The query has to cope with the missing record. The destructor then calls lp_free_solution once
  // more on the null pointer.
  EXPECT_FALSE(soln_has_primal_superbasics(&p.lp));
}

TEST(SimplexState, ReuseKeepsMarksOnlyForTheSameListLength) {
  const int m = 3, nslk = 7;
  BareProblem p(m, 5, nslk);
  ASSERT_EQ(lp_simplex_state_init(&p.lp, 4, 0.01), 0);
  SimplexState *st = p.lp.splx;
  EXPECT_EQ(st->rowvec.dim, m);
  EXPECT_EQ(st->rowvec.count, -1);
  EXPECT_EQ(st->pivot_tol, 1e-8);
  EXPECT_EQ(st->after_rowvec_a, -1);
  EXPECT_EQ(st->markowitz, 0.01);
  for (int j = 0; j < nslk; ++j) st->colmark[j] = 2;  // the full array is there
  // The last element for list length 4; a shorter array would be overrun here.
  st->listdbl_d[3] = 1.0;
  st->bounds_done = 1;
  st->fixed_done = 1;
  st->refactor_cnt = 9;
  int *colmark = st->colmark;

  // Same list length as before: arrays, marks and the two done flags stay, while the counter
  // restarts and the new Markowitz value is taken over.
  ASSERT_EQ(lp_simplex_state_init(&p.lp, 4, 0.5), 0);
  EXPECT_EQ(p.lp.splx->colmark, colmark);
  EXPECT_EQ(p.lp.splx->colmark[6], 2);
  EXPECT_EQ(p.lp.splx->bounds_done, 1);
  EXPECT_EQ(p.lp.splx->fixed_done, 1);
  EXPECT_EQ(p.lp.splx->refactor_cnt, 0);
  EXPECT_EQ(p.lp.splx->markowitz, 0.5);
  EXPECT_TRUE(lp_has_simplex_state(&p.lp));

  lp_simplex_state_clear1(&p.lp);
  lp_simplex_state_clear2(&p.lp);
  EXPECT_EQ(p.lp.splx->bounds_done, 0);
  EXPECT_EQ(p.lp.splx->fixed_done, 0);
  // The record is still allocated, as the reads above show. The query answers for the cleared
  // flags, not for the pointer.
  EXPECT_FALSE(lp_has_simplex_state(&p.lp));

  // Raised again so that the 0 after the rebuild comes from the new state and not from the clear
  // calls above.
  p.lp.splx->bounds_done = 1;
  ASSERT_EQ(lp_simplex_state_init(&p.lp, 9, 0.5), 0);  // rebuilt
  EXPECT_EQ(p.lp.splx->listlen, 9);
  EXPECT_EQ(p.lp.splx->bounds_done, 0);
  // Valid only if the lists really grew from 4 to 9 entries.
  p.lp.splx->listint_b[8] = 1;
}

TEST(FreeRoutines, SecondCallAndMissingRecordDoNothing) {
  BareProblem p(2, 3, 4);
  ProblemData &d = p.data;
  d.colend = mem_alloc_n<int>(3);
  d.lbkind = mem_alloc_n<int>(3);
  d.ubkind = mem_alloc_n<int>(3);
  d.slackrow = mem_alloc_n<int>(2);
  d.slackcoef = mem_alloc_n<double>(2);
  d.rowscale_fac = mem_alloc_n<double>(2);
  d.colscale_fac = mem_alloc_n<double>(3);
  // Two names for one array: lp_drop_scale_factors must free it once and null both pointers.
  d.rowscale = d.rowscale_fac;
  d.colscale = d.colscale_fac;
  d.scale_mode = 1;
  p.lp.iis = mem_calloc_n<IisRecord>(1);
  p.lp.iis->rowind = mem_alloc_n<int>(2);
  p.lp.iis->colstat = mem_alloc_n<int>(2);
  p.lp.start = mem_calloc_n<StartRecord>(1);
  p.lp.start->x = mem_alloc_n<double>(3);
  p.lp.start->dnorm_head = mem_alloc_n<int>(2);
  p.lp.protcols = mem_calloc_n<ProtectedColumns>(1);
  p.lp.protcols->index = mem_alloc_n<int>(1);
  p.lp.solstat = 1;
  ASSERT_EQ(lp_solution_init(&p.lp, kMethodDual), 0);
  p.lp.solution->valid = 1;
  p.lp.solution->has_basis = 1;

  lp_solution_invalidate(&p.lp);
  lp_solution_drop_basis(&p.lp);
  EXPECT_EQ(p.lp.solution->valid, 0);
  EXPECT_EQ(p.lp.solution->has_basis, 0);
  EXPECT_TRUE(lp_is_scaled(&p.lp));
  // The first round frees the records and the second finds null pointers. The invalidate and clear
  // calls at the end meet missing records in both rounds.
  for (int round = 0; round < 2; ++round) {
    lp_free_bound_kinds(&p.lp);
    lp_free_slack_list(&p.lp);
    lp_drop_scale_factors(&p.lp);
    lp_free_iis(&p.lp);
    lp_free_start(&p.lp);
    lp_free_protected(&p.lp);
    lp_free_solution(&p.lp);
    lp_simplex_state_free(&p.lp);
    lp_clear_status(&p.lp);
    lp_solution_invalidate(&p.lp);
    lp_solution_drop_basis(&p.lp);
    lp_simplex_state_clear1(&p.lp);
    lp_simplex_state_clear2(&p.lp);
  }
  EXPECT_EQ(d.colend, nullptr);
  EXPECT_EQ(d.slackcoef, nullptr);
  EXPECT_EQ(d.rowscale, nullptr);
  EXPECT_EQ(d.colscale_fac, nullptr);
  EXPECT_EQ(d.scale_mode, -1);
  EXPECT_FALSE(lp_is_scaled(&p.lp));
  EXPECT_EQ(p.lp.iis, nullptr);
  EXPECT_EQ(p.lp.start, nullptr);
  EXPECT_EQ(p.lp.protcols, nullptr);
  EXPECT_EQ(p.lp.solstat, 0);

  // Null problems are accepted by every routine.
  lp_free_iis(nullptr);
  lp_free_solution(nullptr);
  lp_free_start(nullptr);
  lp_simplex_state_free(nullptr);
  lp_drop_scale_factors(nullptr);
  lp_clear_status(nullptr);
}

}  // namespace
