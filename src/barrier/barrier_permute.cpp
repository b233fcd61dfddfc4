// Renumbering the barrier problem's rows, and permuting a row vector in
// place.
//
// A vector is moved without a second copy by following the cycles of the
// permutation: inverse[r] is where the entry now at r belongs; swapping it
// there (and the inverse slots with it) settles one entry per swap.
#include <utility>

#include "barrier/barrier_permute.h"

#include "barrier/barrier_records.h"
#include "env/env.h"
#include "env/mem.h"
#include "zolva.h"

namespace {

template <typename T>
void follow_cycles(int count, T *vector, int *inverse) {
  for (int i = 0; i < count; ++i) {
    while (inverse[i] != i) {
      const int j = inverse[i];
      std::swap(vector[i], vector[j]);
      std::swap(inverse[i], inverse[j]);
    }
  }
}

}  // namespace

void permute_doubles(int count, const int *perm, double *vector, int *inverse) {
  if (!vector) return;
  for (int j = 0; j < count; ++j) inverse[perm[j]] = j;
  follow_cycles(count, vector, inverse);
}

int barrier_permute_rows(BarrierProblem *problem, const int *perm, int *inverse, double **work) {
  const int m = problem->rows;
  if (!*work && !(*work = mem_alloc_n<double>(m))) return ZLV_ERR_NO_MEMORY;
  double *value = *work;
  for (int j = 0; j < m; ++j) inverse[perm[j]] = j;
  for (int j = 0; j < problem->cols; ++j) {
    int *ind = problem->matind + problem->matbeg[j];
    double *val = problem->matval + problem->matbeg[j];
    const int count = problem->matcnt[j];
    for (int k = 0; k < count; ++k) {
      ind[k] = inverse[ind[k]];
      value[ind[k]] = val[k];
    }
    sort_ints(count, ind);
    for (int k = 0; k < count; ++k) val[k] = value[ind[k]];
  }
  if (problem->rhs) follow_cycles(m, problem->rhs, inverse);
  if (problem->sense) {
    for (int j = 0; j < m; ++j) inverse[perm[j]] = j;
    follow_cycles(m, problem->sense, inverse);
  }
  return 0;
}
