// The example solver writes the solution of a solve: a vector file that
// reads back into a fresh problem as a start with the same objective, and
// the text report.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "mps_fixture.h"
#include "problem/start.h"
#include "problem/valid.h"

namespace {

struct ZlvsolveOutputTest : FileTest {
  // Runs zlvsolve quietly on afiro with "-o file"; its exit code.
  int solve_to(const std::string &file) {
    const std::string command = shell_quote(ZOLVA_ZLVSOLVE) + " -q -o " + shell_quote(file) +
                                " " + shell_quote(data("afiro.mps")) + " > " +
                                shell_quote(file + ".log") + " 2>&1";
    return std::system(command.c_str());
  }
};

TEST_F(ZlvsolveOutputTest, SolutionReadsBackAsAStart) {
  const std::string vec = test_tmp_dir() + "/afiro_solution.vec";
  ASSERT_EQ(solve_to(vec), 0) << read_file(vec + ".log");
  int status = 0;
  ZLVlp lp = ZLVcreateprob(env(), &status, "afiro");
  ASSERT_EQ(ZLVreadcopyprob(env(), lp, data("afiro.mps").c_str(), nullptr), 0);
  ASSERT_EQ(ZLVreadcopyvec(env(), lp, vec.c_str()), 0) << errors.text;
  ASSERT_TRUE(start_has_x(lp) && start_has_pi(lp));
  const int n = ZLVgetnumcols(env(), lp);
  std::vector<double> x(n), cost(n);
  start_values_to_caller(lp, x.data(), nullptr, nullptr, nullptr);
  ASSERT_EQ(ZLVgetobj(env(), lp, cost.data(), 0, n - 1), 0);
  double z = 0.0;
  for (int j = 0; j < n; ++j) z += cost[j] * x[j];
  const double optimum = -464.753142857143;
  EXPECT_NEAR(z, optimum, 1e-9 * std::fabs(optimum));
  EXPECT_NEAR(solve_to_optimum(env(), lp), optimum, 1e-9 * std::fabs(optimum));
  ZLVfreeprob(env(), &lp);

  const std::string txt = test_tmp_dir() + "/afiro_solution.txt";
  ASSERT_EQ(solve_to(txt), 0) << read_file(txt + ".log");
  EXPECT_NE(read_file(txt).find(" STATUS           OPTIMAL SOLN"), std::string::npos);
  EXPECT_NE(solve_to(test_tmp_dir() + "/afiro_solution.xyz"), 0);  // no such format
}

}  // namespace
