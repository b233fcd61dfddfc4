// Nested dissection on the normal matrices A·Aᵀ of the larger models: our
// dissection (with its minimum-fill pass) and our minimum degree against
// METIS's nested dissection (its public C interface, linked into this
// program only), model by model: factor nonzeros (counted here by one
// symbolic factorization for all) and ordering seconds.  Models whose graph
// has fewer than MIN_EDGES edges (default 10000) are skipped.
//
//   dissection_bench DIR...   every *.mps.gz of each folder, by name
#include <cstdlib>

#include "order_models.h"

extern "C" {
#include <metis.h>
}

namespace {

double metis(const Csr &g, std::vector<int> &perm) {
  idx_t n = static_cast<idx_t>(perm.size());
  std::vector<idx_t> xadj(g.start.begin(), g.start.end()), adj(g.adj.begin(), g.adj.end());
  std::vector<idx_t> p(n), ip(n);
  idx_t options[METIS_NOPTIONS];
  METIS_SetDefaultOptions(options);
  const double t = least_time([&] {
    const double t0 = now();
    METIS_NodeND(&n, xadj.data(), adj.data(), nullptr, options, p.data(), ip.data());
    return now() - t0;
  });
  std::copy(p.begin(), p.end(), perm.begin());
  return t;
}

}  // namespace

int main(int argc, char **argv) {
  int status = 0;
  ZLVenv env = ZLVopenZOLVA(&status);
  if (!env) return 1;
  const char *min_edges_text = std::getenv("MIN_EDGES");
  const size_t min_edges = min_edges_text ? std::strtoul(min_edges_text, nullptr, 10) : 10000;
  Environment *e = reinterpret_cast<Environment *>(env);
  std::printf("%-12s %7s %9s %11s %11s %11s %6s %8s %8s %8s\n", "model", "rows", "A*A' nz",
              "L nz ND", "L nz MD", "L nz METIS", "ND/ME", "s ND", "s MD", "s METIS");
  double nz_nd = 0, nz_md = 0, nz_me = 0, t_nd = 0, t_md = 0, t_me = 0;
  for (int a = 1; a < argc; ++a) {
    for (const std::string &name : models_in(argv[a])) {
      Matrix m;
      if (!read_matrix(env, std::string(argv[a]) + "/" + name, m)) continue;
      const Csr g = normal_graph(m);
      if (g.adj.size() / 2 < min_edges) continue;
      std::vector<int> p_nd(m.rows), p_md(m.rows), p_me(m.rows);
      const double snd = our_order(e, g, p_nd, ORDER_NESTED_DISSECTION);
      const double smd = our_order(e, g, p_md, ORDER_MINIMUM_DEGREE);
      const double sme = metis(g, p_me);
      const double lnd = factor_nonzeros(g, p_nd), lmd = factor_nonzeros(g, p_md),
                   lme = factor_nonzeros(g, p_me);
      std::printf("%-12s %7d %9zu %11.0f %11.0f %11.0f %6.3f %8.4f %8.4f %8.4f\n",
                  name.substr(0, name.size() - 7).c_str(), m.rows, g.adj.size() / 2, lnd, lmd,
                  lme, lnd / lme, snd, smd, sme);
      std::fflush(stdout);
      nz_nd += lnd;
      nz_md += lmd;
      nz_me += lme;
      t_nd += snd;
      t_md += smd;
      t_me += sme;
    }
  }
  std::printf("\ntotal factor nonzeros: ND %.0f, MD %.0f, METIS %.0f (ND/METIS %.3f)\n", nz_nd,
              nz_md, nz_me, nz_nd / nz_me);
  std::printf("total seconds: ND %.3f, MD %.3f, METIS %.3f\n", t_nd, t_md, t_me);
  ZLVcloseZOLVA(&env);
  return 0;
}
