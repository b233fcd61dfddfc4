/* Embeds the installed library: solves min x + 2y subject to x + y >= 1,
   x, y >= 0 and prints "embedded: optimal 1" when the answer is right. */
#include <stdio.h>

#include <zolva.h>

int main(void) {
  int status = 0;
  ZLVenv env = ZLVopenZOLVA(&status);
  if (!env) return 1;
  ZLVlp lp = ZLVcreateprob(env, &status, "embed");
  double obj[2] = {1.0, 2.0}, rhs[1] = {1.0}, val[2] = {1.0, 1.0};
  double lb[2] = {0.0, 0.0}, ub[2] = {ZLV_INFBOUND, ZLV_INFBOUND};
  int beg[2] = {0, 1}, cnt[2] = {1, 1}, ind[2] = {0, 0};
  char sense[1] = {'G'};
  int rc = 1;
  if (lp && ZLVcopylp(env, lp, 2, 1, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub, NULL) == 0 &&
      ZLVlpopt(env, lp) == 0) {
    double z = 0.0;
    ZLVgetobjval(env, lp, &z);
    if (ZLVgetstat(env, lp) == ZLV_STAT_OPTIMAL && z == 1.0) {
      printf("embedded: optimal %g\n", z);
      rc = 0;
    }
  }
  if (lp) ZLVfreeprob(env, &lp);
  ZLVcloseZOLVA(&env);
  return rc;
}
