#include "lp_checks.h"

#include <algorithm>
#include <cmath>
#include <sstream>

void read_values(ZLVenv env, ZLVlp lp, const DenseLp &p, Values &v) {
  v.x.assign(p.n(), 0.0);
  v.dj.assign(p.n(), 0.0);
  v.pi.assign(p.m(), 0.0);
  v.slack.assign(p.m(), 0.0);
  ZLVsolution(env, lp, &v.stat, &v.obj, v.x.data(), v.pi.data(), v.slack.data(), v.dj.data());
}

std::string optimality_faults(const DenseLp &p, const Values &v) {
  std::ostringstream out;
  const double sense = p.objsen;
  double objective = 0.0;
  for (int j = 0; j < p.n(); ++j) {
    const double x = v.x[j];
    if (x < p.lb[j] - kTol || x > p.ub[j] + kTol) out << "x" << j << " out of bounds; ";
    objective += p.obj[j] * x;
    double d = p.obj[j];
    for (int i = 0; i < p.m(); ++i) d -= p.rows[i][j] * v.pi[i];
    if (std::fabs(d - v.dj[j]) > kTol) out << "dj" << j << " " << v.dj[j] << " != " << d << "; ";
    if (x > p.lb[j] + kTol && sense * d > kTol) out << "dj" << j << " sign (above lb); ";
    if (x < p.ub[j] - kTol && sense * d < -kTol) out << "dj" << j << " sign (below ub); ";
  }
  if (std::fabs(objective - v.obj) > kTol) out << "objective " << v.obj << " != " << objective;
  for (int i = 0; i < p.m(); ++i) {
    double ax = 0.0;
    for (int j = 0; j < p.n(); ++j) ax += p.rows[i][j] * v.x[j];
    const double b = p.rhs[i];
    const double pm = sense * v.pi[i];
    const char s = p.sense[i];
    const double reported = s == 'R' ? ax - b : b - ax;
    if (std::fabs(reported - v.slack[i]) > kTol) out << "slack" << i << "; ";
    double lo = s == 'L' ? -ZLV_INFBOUND : b;
    double hi = s == 'G' ? ZLV_INFBOUND : b;
    if (s == 'R') {
      lo = std::min(b, b + p.rngval[i]);
      hi = std::max(b, b + p.rngval[i]);
    }
    if (ax < lo - kTol || ax > hi + kTol) out << "row" << i << " violated; ";
    if (ax > lo + kTol && pm > kTol) out << "pi" << i << " sign (above lo); ";
    if (ax < hi - kTol && pm < -kTol) out << "pi" << i << " sign (below hi); ";
  }
  return out.str();
}

std::string describe(const DenseLp &p) {
  std::ostringstream out;
  out << (p.objsen < 0 ? "max" : "min");
  for (double c : p.obj) out << " " << c;
  for (int i = 0; i < p.m(); ++i) {
    out << "\n ";
    for (double a : p.rows[i]) out << " " << a;
    out << " " << p.sense[i] << " " << p.rhs[i];
    if (p.sense[i] == 'R') out << " range " << p.rngval[i];
  }
  out << "\n bounds";
  for (int j = 0; j < p.n(); ++j) out << " [" << p.lb[j] << ", " << p.ub[j] << "]";
  return out.str();
}
