// Presolve on models whose entries span 1e-6 to 1e6: each case but the last
// is cut down from an optimal random model (every other row dropped and
// every other column fixed at the optimum while the fault stayed) and was
// once proven infeasible or unbounded by presolve; the last lost its optimum
// to a small cost that presolve took for 0.  Presolve must leave each
// feasible and keep its optimum; the cases beside them keep the proofs that
// hold.
#include <cmath>
#include <ostream>
#include <string>

#include "presolve/presolve.h"
#include "presolve/reduce.h"
#include "presolve_fixture.h"

namespace {

// One model, why presolve once failed on it, and its optimum (found without
// presolve).
struct WideCase {
  const char *name;
  DenseLp model;
  double optimum;
  // Infeasible in exact arithmetic by less than its tolerance (cutting the
  // model down fixed columns at a rounded optimum): presolve must not prove
  // it infeasible, and the optimizer may then end optimal or infeasible.
  bool thin = false;
};

void PrintTo(const WideCase &c, std::ostream *os) { *os << c.name; }

// The optimum is judged as the random check judges it.
constexpr double kOptimumTol = 1e-6;

const WideCase kWideCases[] = {
    {"EmptiedEqualityRow",
     // Two singleton rows fix both columns; the third row, an equality of terms near 3.4e5, is left
     // empty with the rounding of those terms, -1.4e-6 ("Infeasibility row").
     dense_model_sensed(1, {-293.00769251634404, -336.60375642453033}, {-kInf, 1.3128019502227328},
                        {kInf, 9.635631137948053},
                        {{5.768627903861423, 125545.87467907796},
                         {217.1370641166117, 0.0},
                         {0.0, 53.88856578300382}},
                        "EEE", {339557.7255439583, 1132.0830521332402, 145.73683234490454}),
     -2437.96310504},
    {"EqualitySingletonOfASmallCoefficient",
     // Once x1 is fixed, 5.2e-4 x0 = ... fixes x0 from a right-hand side left from terms of 5.5e5:
     // the value is off by 8e-8, which the 'G' row's coefficient of 1.5e3 turns into a miss of
     // 1.2e-4 ("Infeasibility row").
     dense_model_sensed(1, {-3589.9026682461513, -75460.52088832861}, {-2.4775361647473755, -kInf},
                        {1.0715360301063446, 3.276860269736847},
                        {{0.0, -961.3342552932861},
                         {0.0005229537182073499, -95731.8660746114},
                         {-1509.268990068511, 1.5521408513955665e-06}},
                        "EEG", {5721.185809774326, 569728.7813876137, -135.48620831275207}),
     448765.719116},
    {"TwoColumnRowHandsOnARoundedBound",
     // The two-column row 1.9e5 x0 + 3.1e-6 x6 = -31782.3 hands x6 an upper bound 5.5e-7 below the
     // optimum's x6, computed from terms of 3.2e4 over 3.1e-6; a forcing row then fixes x6 there
     // ("Infeasibility row").
     dense_model_sensed(
         1,
         {239898.87401249126, 745463.9195881425, -21393.29968467446, -93133.57198280866,
          -6510.515099629147, 127100.11208170762, -746.0977762313566},
         {-0.16691974455405578, -8.102444372807252, 0.9258656033999224, -kInf, -kInf, -kInf, -kInf},
         {0.45226011832663426, -7.693965095618263, 1.033888821945757, kInf, kInf,
          1.9098516350423913, 3.1858458914193983},
         {{0.0, 0.0428220748260482, -3.34277088327996e-05, 0.0, 0.3139276222620961, 0.0, 0.0},
          {-5.713404968283802e-05, 0.0, -1656.601258496656, 0.0, 0.0, 671143.9104238505, 0.0},
          {0.0, 0.0, 0.0, -137818.42980651194, -9956.43592213166, 0.0, -1011.9616240379376},
          {0.0, 0.0, 0.0, -1521.6418662940016, 0.0, 0.0, 0.0},
          {0.0, 0.0, 0.0, 0.0, 0.044100505763763696, 0.0, -100.54406570793348},
          {190404.68054449192, 0.0, 0.0, 0.0, 0.0, 0.0, 3.1285731662305516e-06}},
         "EEEGEE",
         {-0.6909658720649705, 1190854.0241451033, 139243.96269320018, 1410.276917297378,
          59.8549030839629, -31782.300640247162}),
     -5782500.38546},
    {"SingletonRowBoundFromASmallCoefficient",
     // 1.8e-5 x0 >= ... gives x0 a lower bound 2.3e-7 above the optimum's x0, which the entry 3.5e4
     // of the 'L' row turns into a miss ("Row ... infeasible, all entries at implied bounds").
     dense_model_sensed(
         -1, {247408.81817916434, -12.6155377954581, -198460.07225086272},
         {1.9322485296327394, 5.544336517497701, -kInf},
         {3.2662079028302706, kInf, -8.470148011154738},
         {{0.0, -2.001559035249821, 0.0},
          {1.763638216909331e-05, -0.026516318370245096, 0.0},
          {35497.65359961003, 0.0, 3.500355807769838e-05},
          {0.0, 0.0, 0.03507395110384577}},
         "EGLG", {-11.097316851373762, -0.14697723125631687, 76808.59414935394, -8.18099598782807}),
     46826059.0204},
    {"ForcingRowOverAColumnItCannotDecide",
     // After a substitution a 'G' row holds x1 with the entry 8e-12: its maximum meets the right-
     // hand side to 1e-11 whatever x1 is, and forcing the row fixed x1 at its upper bound, far from
     // the optimum ("Row ... infeasible, all entries at implied bounds").
     dense_model_sensed(
         -1, {-669323.1264375394, 1684836.3169122112, -654928.3094005806, -7.454160770280454},
         {-kInf, 0.45046070312133857, -7.957810924445046, -9.527147788518445},
         {kInf, 1.6977319507656956, kInf, -9.1955708204824},
         {{1.3736620079509097e-05, 0.0, -0.0015903371425394686, 0.0},
          {0.0, 6.9762184622285215, 2.161279019161058e-06, -0.0070092295694676775},
          {831115.9185575446, -0.4854353183179579, 0.0, 0.0}},
         "GEE", {0.012633532370148592, 3.2092730405657055, -1335311.1360745002}),
     7046744.86353},
    {"ForcingRowMissWithinItsTolerance",
     // The equality -2.3e-4 x0 = -9.2e-4 fixes x0; the ranged row of terms near 7e5 then misses its
     // range by 0.016, 2e-8 of its size ("Row ... infeasible, all entries at implied bounds").
     dense_model_sensed(1, {-268838.52046556474}, {-1.6808736403630977}, {6.492320250984335},
                        {{175610.71555376935}, {-0.0002323751359548395}}, "RE",
                        {696327.6311672492, -0.0009214086458086967}, {-0.6684188907966018, 0.0}),
     -1065992.41129, true},
    {"ImpliedBoundsOfRoundedRows",
     // Bounds implied through entries of 1e-6 and 8e5 make a row miss by more than the absolute
     // tolerance ("Implied bounds make row ... infeasible").
     dense_model_sensed(
         -1, {2717548.831380188, 494.592168786522, 53.23780377413187},
         {-8.438708023469868, -kInf, 1.2856612414837105}, {-1.6266899444477563, kInf, kInf},
         {{0.0, 0.4252837738788058, 183.50367081989918},
          {-809619.1017818311, -147.66456968585052, -0.015011426113637686},
          {0.0, -0.0005512866800363864, 1.2796034758432819e-06},
          {0.001584964282626506, 0.0, 0.0}},
         "RGEE",
         {239.56643318837595, 5079785.27392301, -0.0047205406343730745, -0.009947002225089818},
         {-1.1646276738028973, 0.0, 0.0, 0.0}),
     -17050630.9177},
    {"ParallelRowsApartByRounding",
     // Two singleton rows of x0, -3.0e5 x0 = 1.2e6 and -1.6e-5 x0 = 6.0e-5, are parallel with the
     // ratio 1.9e10: the gap of their right-hand sides, 0.12, is the rounding of the second times
     // that ratio ("Constraints ... are inconsistent").
     dense_model_sensed(1, {227154.41645660202, -57911.309328016774},
                        {-6.965344745898645, -1.4688516618550835}, {kInf, 10.59379448191253},
                        {{-299868.9357343187, 0.0},
                         {-2.5372531360233947e-05, -1948.849401776771},
                         {-1.552039831130883e-05, 0.0}},
                        "ELE", {1159121.2394093499, -16482.747971069766, 5.9992948081344366e-05}),
     -1491549.141},
    {"DualBoundsFromLargeDifferences",
     // Dual bounds of 1e15 subtracted from one another leave a lower bound 4.5 for a row's dual
     // that the optimum's 4.17 violates ("Primal unbounded due to dual bounds").
     dense_model_sensed(
         1, {-4.706057529156472, 25766.401862142604, -44941.97364406915, -3593.1404970866065},
         {-kInf, -kInf, -kInf, -kInf}, {-0.7529933049980855, kInf, kInf, kInf},
         {{0.0, 0.0, -58469.3649379109, -0.004908410400091328},
          {-1.3113590295687405, 32505.93688108317, 6.180859471874104e-05, 0.0},
          {0.0, -8.909918884643329, 0.0, 2906.7793226920116}},
         "GGR", {217118.16271005408, -53657.14871649582, -13143.248986915642},
         {0.0, 0.0, -3.0150818293113844}),
     140621.337657},
    {"EmptyColumnWithARoundedCost",
     // Free column singletons substituted through rows with an entry 1.6e-6 leave the free column
     // x3 empty with a cost that rounding moved away from 0 ("Dual infeasible due to empty
     // column").
     dense_model_sensed(
         1,
         {0.06029237432276788, 7.6695853888356496, 6.591374586359407, -11.13618219411932,
          -0.3773167599525698},
         {-kInf, -kInf, 0.7394334167952386, -kInf, -kInf},
         {15.117820131330369, kInf, kInf, kInf, kInf},
         {{0.0, 0.019601175274429124, 0.0, 0.009235842855823862, 0.24708578481907284},
          {-0.16345452745140493, -20.87420496371343, -17.86942429072208, 0.0,
           1.5726805604144054e-06},
          {0.0, -0.0010217578662456846, 0.0, -54.067219243132605, 0.0}},
         "LLG", {-1.443441420677118, 66.13443566597661, 234.02091042576285}),
     25.9497196018},
    {"EqualitySingletonWithinItsTolerance",
     // The equality singleton row of the range column gives a value outside its bounds by less than
     // the row's tolerance relative to its terms of 5e6 ("Infeasible column").
     dense_model_sensed(1, {-8239266.141383523, 561219.3187579614, -4903112.6399943335},
                        {9.155717094146162, -kInf, 4.07307367690267},
                        {kInf, kInf, 4.07307367690267},
                        {{-0.0011511567781215335, -8.16863506171713e-06, -58.58738302963715},
                         {536895.9915528336, 0.0, 2.0975783969654782e-06},
                         {0.0, 1.316972875514072, 0.0}},
                        "ERE", {-238.64147735976277, 5019368.296703605, -1.9776444755569318},
                        {0.0, 0.19027982652187347, 0.0}),
     -97841291.3166},
    {"SmallCostOfAWideColumnInARow",
     // x0 of cost 1e-11 and range 1e10 sits in -x0 + x1 <= 5, which blocks it only downwards:
     // dual fixing took the cost for 0 and fixed x0 at its upper bound (0.1 in the objective).
     dense_model_sensed(1, {1e-11, -0.001}, {0.0, 0.0}, {1e10, 10.0}, {{-1.0, 1.0}}, "L", {5.0}),
     -0.00999999995},
};

class WidePresolve : public PresolveTest, public ::testing::WithParamInterface<WideCase> {};

// Presolve leaves the model feasible, and the dual simplex reaches the
// optimum through it.  (Its final check judges the unscaled rows against
// absolute tolerances, which rounding on entries of 1e6 may exceed: the
// status may then say so while the point is the optimum.)
TEST_P(WidePresolve, KeepsTheOptimum) {
  const WideCase &c = GetParam();
  load(c.model);
  ASSERT_EQ(presolve(), 0) << results.text;
  if (c.thin) return;
  ASSERT_EQ(ZLVdualopt(env(), lp), 0);
  const int status = ZLVgetstat(env(), lp);
  EXPECT_TRUE(status == ZLV_STAT_OPTIMAL ||
              status == ZLV_STAT_OPTIMAL_WITH_UNSCALED_INFEASIBILITIES)
      << status;
  double z = 0.0;
  ASSERT_EQ(ZLVgetobjval(env(), lp, &z), 0);
  EXPECT_NEAR(z, c.optimum, kOptimumTol * (1.0 + std::fabs(c.optimum)));
}

// A proof beyond the tolerance and the rounding still holds: the emptied
// equality of the first case, its right-hand side moved by 100 (its terms
// near 3.4e5 allow 0.34), is infeasible.
TEST_F(PresolveTest, WideRowMissedBeyondItsToleranceStaysInfeasible) {
  DenseLp p = kWideCases[0].model;
  p.rhs[0] += 100.0;
  load(p, true);
  EXPECT_EQ(presolve(), ZLV_ERR_PRESOLVE_INF_OR_UNBD);
  EXPECT_EQ(results.text.rfind("Infeasibility row 'r0':", 0), 0u) << results.text;
}

// A row that its activity misses by more than its tolerance but less than
// the margin of the forcing test's proof is not forced.  Cut down from a
// random infeasible model: -1.4e-5 c3 + 7.7e-6 c4 = -8.07e-5 misses by
// 1.0e-5 at the columns' bounds (an eighth of its terms, ten absolute
// tolerances).  Forcing fixed both columns and dropped the row, and the
// barrier called the model optimal.
TEST_F(PresolveTest, RowMissedBeyondItsToleranceIsNotForced) {
  load(dense_model_sensed(
      1,
      {703421.4445565453, 14.204173984080269, 466.9007939014117, 1.0895075507613101e-05,
       -4.930120194627666, -2.342000049656874},
      {-kInf, -9.148785234494236, 7.295066236233132, -11.712547013798655, -12.114705050821339,
       -kInf},
      {kInf, -8.996428518887333, 8.289547911295479, -1.5350251406143522, -3.388250880844488,
       -5.972983030240123},
      {{0.0, 0.0, 0.0, -1.443765519438393e-05, 7.656103607843107e-06, 0.0},
       {0.0, 6.4768760688231755, -2.0187185549196833, 0.0, 0.0, -0.08740457918192472},
       {-93899.49878105578, 0.0, 0.0, 0.0, 0.04579443488694495, 0.0},
       {-44560.841334333716, 0.0, -1863.1336597430484, 0.0, 0.0, 0.5033612259529144}},
      "EEGL",
      {-8.072153937280564e-05, -43.18115376925382, -412383.2761665221, -211148.33103073665}));
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 1), 0);
  ASSERT_EQ(ZLVbaropt(env(), lp), 0);
  EXPECT_NE(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
}

// A proof of unboundedness does not need a cost beyond the optimality
// tolerance: the free column c4 of cost 9.9e-7 (maximized with a negative
// cost, so it improves downwards) only loosens its 'G' row downwards, and
// the ray c4 -> -inf improves the objective without end.  Dual fixing once
// took the cost for 0 there, and presolve left a model that the barrier
// called optimal.
TEST_F(PresolveTest, RayOfASmallCostStaysUnbounded) {
  load(dense_model_sensed(
           -1,
           {-167.14833855627001, -2.1472215041546128e-05, 11519.582104267234, 186.01012595644235,
            -9.8852086326379626e-07, 1.5316320067676172, 0.0, 225128.1876688535,
            -1.3190240836348965},
           {-5.2160041682328879, -8.0511672099565974, 0.71238090364811413, 0.67395898908031704,
            -kInf, 6.1647523862787814, -5.7194110707963111, 1.883441912749436, 1.4037846990153042},
           {0.9051504166424138, -7.1002849112825359, kInf, kInf, kInf, 6.1647523862787814,
            -5.1554979029907972, 4.7132319652057264, 1.7245635667775172},
           {{0.0, 0.00020432707680371296, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
            {-497984.24329517526, 1.3441773265605208e-06, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0},
            {-418.37714770948492, -5.3906404343762223e-05, 30996.881188029532, 467.69928403579019,
             -2.4817004325933794e-06, 0.0, 0.0, 565188.5979240709, 0.0}},
           "LLG", {1.7840569720259654, 2597488.0673477645, 2651347.9554201425}),
       true);
  EXPECT_EQ(presolve(), ZLV_ERR_PRESOLVE_INF_OR_UNBD);
  EXPECT_EQ(results.text, "Column 'c4' set to infinite lower bound.\n");
}

// The QP presolve takes the same rules.  Cut down from a random QP
// (columns fixed at the optimum and folded into the costs and right-hand
// sides): c0 and c2 are pinned by the equalities r1 and r2, whose last
// columns are the slacks of ranged rows, to windows of 7e-5 and 9e-6, and r3
// meets r2 within 1e-16 of c2; r4, of terms near 1.8e4, once ended the
// presolve with "Row 'r4' infeasible, all entries at implied bounds" and
// ZLV_ERR_PRESOLVE_INF_OR_UNBD.  The optimum puts c1 at its bound from r0,
// c2 at its bound from r2 and the slack c5 of r4 at its upper bound.
TEST_F(PresolveTest, WideQpKeepsTheOptimum) {
  load(dense_model_sensed(
           -1, {1496.8541608720257, 88391.66870035419, 156.18196822210447, 0.0, 0.0, 0.0},
           {-kInf, -1.7355738833656535, -kInf, -0.5352569972383208, 0.0, 0.0},
           {kInf, 3.9376008727202287, 3.5050110442235325, 0.0, 2.422134973850916,
            0.12650742918049218},
           {{0.0, -0.060911437519211964, 0.0, 0.0, 0.0, 0.0},
            {-7550.238124981743, 0.0, 0.0, -1.0, 0.0, 0.0},
            {0.0, 0.0, -271578.67747870844, 0.0, -1.0, 0.0},
            {-1.1294789605049677e-06, 0.0, -420775.22918080963, 0.0, 0.0, 0.0},
            {9464.351560651441, -43.89038458817743, 0.0, 0.0, 0.0, -1.0}},
           "GEELE",
           {-0.033148389142297674, 14645.453586268401, -117607.59466094292, -182217.40769816775,
            -18382.20991863103}),
       true);
  // Q of x1 and x3 (columns 0 and 2), column by column.
  const int beg[] = {0, 2, 2, 4, 4, 4};
  const int cnt[] = {2, 0, 2, 0, 0, 0};
  const int ind[] = {0, 2, 0, 2};
  const double val[] = {-268.31967990080886, -88.775561816820613, -88.775561816820613,
                        -215.30292188926697};
  ASSERT_EQ(ZLVcopyquad(env(), lp, beg, cnt, ind, val), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 1), 0);
  ASSERT_EQ(ZLVbaropt(env(), lp), 0) << results.text;
  EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
  // The vertex above in exact arithmetic.
  const double optimum = 44817.06509570415;
  double z = 0.0;
  ASSERT_EQ(ZLVgetobjval(env(), lp, &z), 0);
  EXPECT_NEAR(z, optimum, kOptimumTol * (1.0 + std::fabs(optimum)));
}

// Optimal models of exact data (binary fractions k 2^e, rows of room up to
// 2^30 and bounds near 1e9) from the random known-optimum check, each once
// proven infeasible or unbounded by presolve whatever the method:
//   - forcing_short: the equality -1.1e-4 x3 = -2.1e-4 had its maximum 7.6e-11
//     past the right-hand side at x3's lower bound 2 - 7e-7, within the
//     absolute margin of a forcing row; forcing fixed x3 there, 7e-7 below
//     the row's own value 2, which an entry 1.1e-5 of x2 in another row
//     turned into x2 = -3 for 1 ("Infeasible column");
//   - singleton_at_bound: an equality singleton row gave x7 = 5 with an
//     error bound of 1.7 (right-hand sides of terms near 4e6), and the bound
//     4.5 that 5 met within that error was taken as x7's value, known to
//     1e-14; a row of x7's with an entry 7.8e-3 then missed by 3.9e-3 ("Row
//     ... infeasible, all entries at implied bounds");
//   - drift: an activity minimum kept by updates still held the rounding
//     (0.04) of the term 2.6e15 of a column bound near 1e9 taken out of it;
//     the row looked forcing and fixed x7 at -5 for -4 ("Bound infeasibility
//     column").
// Each reaches its optimum by every method with presolve on.
TEST_F(PresolveTest, ExactModelsKeepTheirOptimaByEveryMethod) {
  const struct {
    const char *file;
    double optimum;
  } models[] = {
      {"lp_exact_forcing_short_153.sav", -15038328.8004},
      {"lp_exact_singleton_at_bound_239.sav", 43601092.9747},
      {"lp_huge_room_drift_185.sav", 99182413.449},
  };
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BAR_DISPLAY, 0), 0);
  for (const auto &m : models) {
    // ZLV_PARAM_LP_METHOD: primal, dual, barrier.
    for (const int method : {1, 2, 4}) {
      SCOPED_TRACE(std::string(m.file) + ", method " + std::to_string(method));
      ZLVfreeprob(env(), &lp);
      int status = 0;
      lp = ZLVcreateprob(env(), &status, "exact");
      const std::string path = std::string(ZOLVA_TEST_DATA) + "/" + m.file;
      ASSERT_EQ(ZLVreadcopyprob(env(), lp, path.c_str(), nullptr), 0);
      ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_LP_METHOD, method), 0);
      ASSERT_EQ(ZLVlpopt(env(), lp), 0) << results.text;
      EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
      double z = 0.0;
      ASSERT_EQ(ZLVgetobjval(env(), lp, &z), 0);
      EXPECT_NEAR(z, m.optimum, kOptimumTol * (1.0 + std::fabs(m.optimum)));
    }
  }
}

// The QP presolve takes the same rules: an optimal QP of the same class
// whose presolve (the singleton and forcing rows above) ended with
// ZLV_ERR_PRESOLVE_INF_OR_UNBD.
TEST_F(PresolveTest, ExactQpKeepsItsOptimum) {
  int status = 0;
  ZLVfreeprob(env(), &lp);
  lp = ZLVcreateprob(env(), &status, "exact");
  const std::string path = std::string(ZOLVA_TEST_DATA) + "/qp_huge_room_optimal_26.sav";
  ASSERT_EQ(ZLVreadcopyprob(env(), lp, path.c_str(), nullptr), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_BAR_DISPLAY, 0), 0);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_PRESOLVE, 1), 0);
  ASSERT_EQ(ZLVbaropt(env(), lp), 0) << results.text;
  EXPECT_EQ(ZLVgetstat(env(), lp), ZLV_STAT_OPTIMAL);
  const double optimum = 20889064.0115;
  double z = 0.0;
  ASSERT_EQ(ZLVgetobjval(env(), lp, &z), 0);
  EXPECT_NEAR(z, optimum, kOptimumTol * (1.0 + std::fabs(optimum)));
}

std::string wide_case_name(const testing::TestParamInfo<WideCase> &info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(CutFromRandomModels, WidePresolve, testing::ValuesIn(kWideCases),
                         wide_case_name);

}  // namespace
