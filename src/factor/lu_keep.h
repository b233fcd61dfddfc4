// A factor kept to serve later refactorizations of the same basis: a run
// that starts from one basis again and again (strong-branching trials)
// factors it once and copies the factor afterwards.
//
// The kept factor is the one a factorization made, taken with every input
// that decides it: the basis head, the matrix (the problem's matrix stamp,
// data and scaling), the pivot threshold and tolerance, the singleton order
// and the file factors.  A refactorization whose inputs all agree copies it.
#pragma once
#include <cstddef>
#include <cstdint>

#include "problem/problem.h"

struct LuFactor;

struct LuKept {
  int taken = 0;
  MatrixKey matrix;                   // the matrix it was made over
  int32_t *head = nullptr;            // [matrix.nrows]
  double threshold_in = 0.0, threshold_out = 0.0, abs_tol = 0.0;
  int singletons_first = 0;
  double dense_density = 0.0;
  double rff_in = 0.0, cff_in = 0.0, rff_out = 0.0, cff_out = 0.0;
  int upd_limit_a = 0, upd_limit_b = 0;
  int with_cond = 0;
  double cond = 0.0;
  LuFactor *factor = nullptr;         // the copy
};

// What a refactorization is about to be given, read before it runs.
struct LuKeyInputs {
  double threshold, abs_tol, rff, cff, dense_density;
  int singletons_first, with_cond;
};

// Attaches an empty record (owned by the caller) / detaches and frees what
// it keeps.
void lu_keep_attach(Problem *lp, LuKept *k);
void lu_keep_detach(Problem *lp);

LuKeyInputs lu_keep_inputs(const Problem *lp, double threshold, double abs_tol, bool with_cond);
// Copies the kept factor into the problem's when every input agrees; true
// then, with the threshold and condition estimate the factorization gave.
bool lu_keep_restore(Problem *lp, const LuKeyInputs &in, double *threshold, double *cond_out);
// Keeps the problem's factor, just made from `in`, when the attached record
// holds none yet.
void lu_keep_take(Problem *lp, const LuKeyInputs &in, double threshold_out,
                  const double *cond_out);

// The fixed-length block of a factor of m rows and its carving.
size_t lu_block_bytes(int m);
void lu_carve_block(LuFactor *lu, int m);
