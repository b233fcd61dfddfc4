// Fill-reducing orderings of normal matrices A·Aᵀ: our minimum degree
// against SuiteSparse AMD (its public C interface, linked into this program
// only), model by model: factor nonzeros of each order (counted here by one
// symbolic factorization for both) and ordering seconds.  Both order the
// same graph: the pattern of A·Aᵀ without its diagonal and without the
// dense columns (more than max(50, m/10) nonzeros).  Times are the least of
// several runs while a run takes less than 0.2 s; the graph build is not
// timed.
//
//   order_bench DIR...   every *.mps.gz of each folder, by name
#include "order_models.h"

extern "C" {
#include <suitesparse/amd.h>
}

namespace {

double amd(const Csr &g, std::vector<int> &perm) {
  const int n = int(perm.size());
  double control[AMD_CONTROL], info[AMD_INFO];
  amd_defaults(control);
  return least_time([&] {
    const double t0 = now();
    amd_order(n, g.start.data(), g.adj.data(), perm.data(), control, info);
    return now() - t0;
  });
}

}  // namespace

int main(int argc, char **argv) {
  int status = 0;
  ZLVenv env = ZLVopenZOLVA(&status);
  if (!env) return 1;
  std::printf("%-12s %7s %9s %11s %11s %6s %9s %9s %6s\n", "model", "rows", "A*A' nz",
              "L nz ours", "L nz AMD", "ratio", "s ours", "s AMD", "ratio");
  double nz_ours = 0, nz_amd = 0, t_ours = 0, t_amd = 0, worst = 0;
  std::string worst_name;
  for (int a = 1; a < argc; ++a) {
    for (const std::string &name : models_in(argv[a])) {
      Matrix m;
      if (!read_matrix(env, std::string(argv[a]) + "/" + name, m)) continue;
      const Csr g = normal_graph(m);
      std::vector<int> p_ours(m.rows), p_amd(m.rows);
      const double so = our_order(reinterpret_cast<Environment *>(env), g, p_ours, ORDER_MINIMUM_DEGREE);
      const double sa = amd(g, p_amd);
      const double lo = factor_nonzeros(g, p_ours), la = factor_nonzeros(g, p_amd);
      const std::string model = name.substr(0, name.size() - 7);
      std::printf("%-12s %7d %9zu %11.0f %11.0f %6.3f %9.4f %9.4f %6.2f\n", model.c_str(), m.rows,
                  g.adj.size() / 2, lo, la, lo / la, so, sa, so / std::max(sa, 1e-6));
      std::fflush(stdout);
      nz_ours += lo;
      nz_amd += la;
      t_ours += so;
      t_amd += sa;
      if (la > 10000 && lo / la > worst) {
        worst = lo / la;
        worst_name = model;
      }
    }
  }
  std::printf("\ntotal factor nonzeros: ours %.0f, AMD %.0f, ratio %.3f\n", nz_ours, nz_amd,
              nz_ours / nz_amd);
  std::printf("worst ratio above 10,000 nonzeros: %.3f (%s)\n", worst, worst_name.c_str());
  std::printf("total ordering seconds: ours %.3f, AMD %.3f, ratio %.2f\n", t_ours, t_amd,
              t_ours / t_amd);
  ZLVcloseZOLVA(&env);
  return 0;
}
