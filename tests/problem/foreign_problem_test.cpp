// Problems handed to an environment that did not make them.  Every exported
// entry that takes an environment and a problem refuses a problem of
// another environment as it refuses no problem at all, and changes nothing:
// a call through the wrong environment could otherwise free the problem,
// or register what it makes, where the owner's registry does not see it.
// The environments of one family (a parent and its parameter and clone
// environments) share their problems.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "problem_image.h"
#include "test_support.h"
#include "zolva.h"

namespace {

// What an entry answered: a status, a count, a value or a handle (1 for a
// handle, 0 for none).
struct Result {
  // An int status or count converts to double exactly, so one field can hold an int, a double or a
  // handle answer, and sweep can compare two answers with plain equality.
  double value;
  // The ENTRY macro passes an entry's answer straight to of, so the entry's return type picks the
  // overload. An entry with another return type needs its own overload here.
  static Result of(int v) { return {static_cast<double>(v)}; }
  static Result of(double v) { return {v}; }
  // Only whether a handle came back is kept, because two calls that each make a problem would
  // return different addresses. A clone made by mistake shows as 1 where a refusal shows as 0.
  static Result of(ZLVlp p) { return {p ? 1.0 : 0.0}; }
  bool operator==(const Result &o) const {
    return value == o.value || (std::isnan(value) && std::isnan(o.value));
  }
};

// Arguments for any entry: zeroed arrays long enough for the model below,
// a model file for the readers and a file name for the writers.
struct Scratch {
  // The zeros double as valid input: an index list full of zeros names row or column 0, which the
  // model has. An entry that failed to refuse would therefore find usable arguments and get as far
  // as touching the problem.
  double d[256] = {};
  int i[256] = {};
  char c[256] = {};
  char *names[8] = {};
  // For entries that take the address of an array pointer, such as ZLVreallocprob and
  // ZLVEgetusercuts. One call may pass the same address for several of its arguments.
  char **names_p = nullptr;
  double *d_p = nullptr;
  int *i_p = nullptr;
  void *v = nullptr;
  // The handle for entries that take the address of a problem. ZLVfreeprob and ZLVunloadprob get
  // it as the problem to free, ZLVgetredlp as the place for its result. It stays null for the call
  // without a problem, and sweep sets it to b's problem for the foreign call.
  ZLVlp lp = nullptr;
  ZLVchannel channel = nullptr;
  const char *file = nullptr;
};

using Entry = std::function<Result(ZLVenv, ZLVlp, Scratch &)>;
// ENTRY makes the name from the same token that it calls, so the name is exactly the exported one.
// The table test compares it with the header, and sweep uses it to pick the file and to recognise
// the two freeing entries.
struct NamedEntry {
  const char *name;
  Entry call;
};

// One entry called with env and then the given arguments (lp the problem,
// s the scratch arguments).
// clang-format off
#define ENTRY(name, ...)                                                          \
  {#name, [](ZLVenv env, [[maybe_unused]] ZLVlp lp, [[maybe_unused]] Scratch &s) { \
     return Result::of(name(env, __VA_ARGS__));                                     \
   }}
// clang-format on

// Every exported entry whose first two arguments are an environment and a
// problem, with arguments that would change a problem of its own (counts 1,
// index 0), plus ZLVNETextract, which takes the problem third.
const NamedEntry kEntries[] = {
    ENTRY(ZLVgetnumcols, lp),
    ENTRY(ZLVgetnumrows, lp),
    ENTRY(ZLVgetnumnz, lp),
    ENTRY(ZLVgetnumrims, lp),
    ENTRY(ZLVgetnumfreerows, lp),
    ENTRY(ZLVgetnumfreerownz, lp),
    ENTRY(ZLVgetnumrimnz, lp),
    ENTRY(ZLVgetobjsen, lp),
    ENTRY(ZLVgetrowspace, lp),
    ENTRY(ZLVgetcolspace, lp),
    ENTRY(ZLVgetnzspace, lp),
    ENTRY(ZLVgetrimspace, lp),
    ENTRY(ZLVgetrimnzspace, lp),
    ENTRY(ZLVgetrownamespace, lp),
    ENTRY(ZLVgetcolnamespace, lp),
    ENTRY(ZLVgetrimnamespace, lp),
    ENTRY(ZLVgetprobtype, lp),
    ENTRY(ZLVgetobj, lp, s.d, 0, 0),
    ENTRY(ZLVgetrhs, lp, s.d, 0, 0),
    ENTRY(ZLVgetsense, lp, s.c, 0, 0),
    ENTRY(ZLVgetlb, lp, s.d, 0, 0),
    ENTRY(ZLVgetub, lp, s.d, 0, 0),
    ENTRY(ZLVgetrngval, lp, s.d, 0, 0),
    ENTRY(ZLVgetfreerowind, lp, s.i, 0, 0),
    ENTRY(ZLVgetrimtype, lp, s.i, 0, 0),
    ENTRY(ZLVgetcols, lp, s.i, s.i, s.i, s.d, 0, s.i, 0, 0),
    ENTRY(ZLVgetrows, lp, s.i, s.i, s.i, s.d, 0, s.i, 0, 0),
    ENTRY(ZLVgetfreerows, lp, s.i, s.i, s.i, s.d, 0, s.i, 0, 0),
    ENTRY(ZLVgetrims, lp, s.i, s.i, s.i, s.d, 0, s.i, 0, 0),
    ENTRY(ZLVgetprobname, lp, s.c, 0, s.i),
    ENTRY(ZLVgetobjname, lp, s.c, 0, s.i),
    ENTRY(ZLVgetdataname, lp, s.c),
    ENTRY(ZLVgetrhsname, lp, s.c),
    ENTRY(ZLVgetrngname, lp, s.c),
    ENTRY(ZLVgetbndname, lp, s.c),
    ENTRY(ZLVgetcolname, lp, s.names, s.c, 0, s.i, 0, 0),
    ENTRY(ZLVgetrowname, lp, s.names, s.c, 0, s.i, 0, 0),
    ENTRY(ZLVgetrimname, lp, s.names, s.c, 0, s.i, 0, 0),
    ENTRY(ZLVgetcolindex, lp, s.c, s.i),
    ENTRY(ZLVgetrowindex, lp, s.c, s.i),
    ENTRY(ZLVgetcoef, lp, 0, 0, s.d),
    ENTRY(ZLVchgrowname, lp, 1, s.i, s.names),
    ENTRY(ZLVchgcolname, lp, 1, s.i, s.names),
    ENTRY(ZLVchgname, lp, 'c', 0, s.c),
    ENTRY(ZLVdelnames, lp),
    ENTRY(ZLVsolution, lp, s.i, s.d, s.d, s.d, s.d, s.d),
    ENTRY(ZLVgetobjval, lp, s.d),
    ENTRY(ZLVgetx, lp, s.d, 0, 0),
    ENTRY(ZLVgetpi, lp, s.d, 0, 0),
    ENTRY(ZLVgetslack, lp, s.d, 0, 0),
    ENTRY(ZLVgetax, lp, s.d, 0, 0),
    ENTRY(ZLVgetdj, lp, s.d, 0, 0),
    ENTRY(ZLVgetstat, lp),
    ENTRY(ZLVgetmethod, lp),
    ENTRY(ZLVgetitcnt, lp),
    ENTRY(ZLVgetphase1cnt, lp),
    ENTRY(ZLVgetbaritcnt, lp),
    ENTRY(ZLVgetcrossppushcnt, lp),
    ENTRY(ZLVgetcrosspexchcnt, lp),
    ENTRY(ZLVgetcrossdpushcnt, lp),
    ENTRY(ZLVgetcrossdexchcnt, lp),
    ENTRY(ZLVgetpsbcnt, lp),
    ENTRY(ZLVgetdsbcnt, lp),
    ENTRY(ZLVgetijdiv, lp, s.i, s.i),
    ENTRY(ZLVgetgrad, lp, 0, s.i, s.d),
    ENTRY(ZLVEcacheNewCols, lp, 1, s.d, s.d, s.d, s.c, s.names),
    ENTRY(ZLVEcacheNewRows, lp, 1, s.d, s.c, s.d, s.names),
    ENTRY(ZLVEcacheNewNZsByNZ, lp, 1, s.i, s.i, s.d),
    ENTRY(ZLVcompletelp, lp),
    ENTRY(ZLVcopystart, lp, s.i, s.i, s.d, s.d, s.d, s.d),
    ENTRY(ZLVcopybase, lp, s.i, s.i),
    ENTRY(ZLVcopybasednorms, lp, s.i, s.i, s.d),
    ENTRY(ZLVcopydnorms, lp, s.d, s.i, 1),
    ENTRY(ZLVcopypnorms, lp, s.d, s.d, 1),
    ENTRY(ZLVgetbase, lp, s.i, s.i),
    ENTRY(ZLVgetbasednorms, lp, s.i, s.i, s.d),
    ENTRY(ZLVgetdnorms, lp, s.d, s.i, s.i),
    ENTRY(ZLVgetpnorms, lp, s.d, s.d, s.i),
    ENTRY(ZLVcangetbase, lp),
    ENTRY(ZLVcopylpwnames, lp, 1, 1, 1, s.d, s.d, s.c, s.i, s.i, s.i, s.d, s.d, s.d, s.d, s.names,
          s.names),
    ENTRY(ZLVcopylp, lp, 1, 1, 1, s.d, s.d, s.c, s.i, s.i, s.i, s.d, s.d, s.d, s.d),
    ENTRY(ZLVcopyobjname, lp, s.c),
    ENTRY(ZLVchgprobname, lp, s.c),
    ENTRY(ZLVaddrows, lp, 1, 1, 1, s.d, s.c, s.i, s.i, s.d, s.names, s.names),
    ENTRY(ZLVaddcols, lp, 1, 1, s.d, s.i, s.i, s.d, s.d, s.d, s.names),
    ENTRY(ZLVnewrows, lp, 1, s.d, s.c, s.d, s.names),
    ENTRY(ZLVnewcols, lp, 1, s.d, s.d, s.d, s.c, s.names),
    ENTRY(ZLVdelrows, lp, 0, 0),
    ENTRY(ZLVdelcols, lp, 0, 0),
    ENTRY(ZLVdelsetrows, lp, s.i),
    ENTRY(ZLVdelsetcols, lp, s.i),
    ENTRY(ZLVchgcoef, lp, 0, 0, 0.0),
    ENTRY(ZLVchgcoeflist, lp, 1, s.i, s.i, s.d),
    ENTRY(ZLVchgobj, lp, 1, s.i, s.d),
    ENTRY(ZLVchgrhs, lp, 1, s.i, s.d),
    ENTRY(ZLVchgrngval, lp, 1, s.i, s.d),
    ENTRY(ZLVchgsense, lp, 1, s.i, s.c),
    ENTRY(ZLVchgobjsen, lp, 1),
    ENTRY(ZLVchgtofreerow, lp, 1, s.i, s.i),
    ENTRY(ZLVchgfromfreerow, lp, 1, s.i, s.c, s.d, s.i),
    ENTRY(ZLVchgfreecoef, lp, 0, 0, 0.0),
    ENTRY(ZLVchgbds, lp, 1, s.i, s.c, s.d),
    ENTRY(ZLVtightenbds, lp, 1, s.i, s.c, s.d),
    ENTRY(ZLVgetspace, lp, s.i, s.i, s.i, s.i, s.i),
    ENTRY(ZLVcloneprob, lp, s.i),
    ENTRY(ZLVreallocprob, lp, &s.d_p, &s.d_p, s.names, &s.i_p, &s.i_p, &s.i_p, &s.d_p, &s.d_p,
          &s.d_p, &s.d_p, &s.names_p, s.names, &s.names_p, s.names, s.names, 0, 0, 0, 0, 0),
    ENTRY(ZLVunloadprob, &s.lp),
    ENTRY(ZLVfreeprob, &s.lp),
    ENTRY(ZLVlpopt, lp),
    ENTRY(ZLVdualopt, lp),
    ENTRY(ZLVprimopt, lp),
    ENTRY(ZLVpivotin, lp, s.i, 1),
    ENTRY(ZLVpivotout, lp, s.i, 1),
    ENTRY(ZLVstrongbranch, lp, s.i, 1, s.d, s.d, 0),
    ENTRY(ZLVgetbhead, lp, s.i, s.d),
    ENTRY(ZLVbinvcol, lp, 0, s.d),
    ENTRY(ZLVbinvrow, lp, 0, s.d),
    ENTRY(ZLVbinvacol, lp, 0, s.d),
    ENTRY(ZLVbinvarow, lp, 0, s.d),
    ENTRY(ZLVftran, lp, s.d),
    ENTRY(ZLVbtran, lp, s.d),
    ENTRY(ZLVgetijrow, lp, 0, 0, s.i),
    ENTRY(ZLVgetweight, lp, 1, s.i, s.i, s.d, s.d, 0),
    ENTRY(ZLVdualfarkas, lp, s.d, s.d),
    ENTRY(ZLVgetobjoffset, lp, s.d),
    ENTRY(ZLVcopypartialbase, lp, 1, s.i, s.i, 1, s.i, s.i),
    ENTRY(ZLVgetray, lp, s.d),
    ENTRY(ZLVunscaleprob, lp),
    ENTRY(ZLVbasicpresolve, lp, s.d, s.d, s.i),
    ENTRY(ZLVslackfromx, lp, s.d, s.d),
    ENTRY(ZLVdjfrompi, lp, s.d, s.d),
    ENTRY(ZLVpresolve, lp, 0),
    ENTRY(ZLVfreepresolve, lp),
    ENTRY(ZLVgetredlp, lp, &s.lp),
    ENTRY(ZLVgetprestat, lp, s.i, s.i, s.i, s.i, s.i),
    ENTRY(ZLVcopyprotected, lp, 1, s.i),
    ENTRY(ZLVgetprotected, lp, s.i, s.i, 0, s.i),
    ENTRY(ZLVEgetorigcolind, lp, 0),
    ENTRY(ZLVEgetorigrowind, lp, 0),
    ENTRY(ZLVpreslvwrite, lp, s.file, s.d),
    ENTRY(ZLVcrushx, lp, s.d, s.d),
    ENTRY(ZLVuncrushx, lp, s.d, s.d),
    ENTRY(ZLVcrushpi, lp, s.d, s.d),
    ENTRY(ZLVuncrushpi, lp, s.d, s.d),
    ENTRY(ZLVcrushform, lp, 1, s.i, s.d, s.i, s.d, s.i, s.d),
    ENTRY(ZLVuncrushform, lp, 1, s.i, s.d, s.i, s.d, s.i, s.d),
    ENTRY(ZLVpreaddrows, lp, 1, 1, s.d, s.c, s.i, s.i, s.d, s.names),
    ENTRY(ZLVprechgobj, lp, 1, s.i, s.d),
    ENTRY(ZLVreadcopyprob, lp, s.file, s.c),
    ENTRY(ZLVwriteprob, lp, s.file, s.c),
    ENTRY(ZLVlpwrite, lp, s.file),
    ENTRY(ZLVlprewrite, lp, s.file),
    ENTRY(ZLVmpswrite, lp, s.file),
    ENTRY(ZLVmpsrewrite, lp, s.file),
    ENTRY(ZLVdualwrite, lp, s.file, s.d),
    ENTRY(ZLVsolwrite, lp, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
    ENTRY(ZLVtxtsolwrite, lp, s.file),
    ENTRY(ZLVbinsolwrite, lp, s.file),
    ENTRY(ZLVwritesol, lp, s.file, s.c),
    ENTRY(ZLVvecwrite, lp, s.file),
    ENTRY(ZLVreadcopyvec, lp, s.file),
    ENTRY(ZLVreadcopybase, lp, s.file),
    ENTRY(ZLVmbasewrite, lp, s.file),
    ENTRY(ZLVreadcopyorder, lp, s.file),
    ENTRY(ZLVreadcopymipstart, lp, s.file),
    ENTRY(ZLVreadcopysos, lp, s.file),
    ENTRY(ZLVsoswrite, lp, s.file),
    ENTRY(ZLVordwrite, lp, s.file),
    ENTRY(ZLVmstwrite, lp, s.file),
    ENTRY(ZLVreadcopyqp, lp, s.file),
    ENTRY(ZLVreadloadqp, lp, s.file, &s.i_p, &s.i_p, &s.i_p, &s.d_p, s.i),
    ENTRY(ZLVsavwrite, lp, s.file),
    ENTRY(ZLVpperwrite, lp, s.file, 0.0),
    ENTRY(ZLVdperwrite, lp, s.file, 0.0),
    ENTRY(ZLVmpsrevise, lp, s.file),
    ENTRY(ZLVmipopt, lp),
    ENTRY(ZLVtreewrite, lp, s.file),
    ENTRY(ZLVreadcopytree, lp, s.file),
    ENTRY(ZLVloadctype, lp, s.c),
    ENTRY(ZLVcopyctype, lp, s.c),
    ENTRY(ZLVchgctype, lp, 1, s.i, s.c),
    ENTRY(ZLVchgprobtype, lp, 0),
    ENTRY(ZLVcopysos, lp, 1, 1, s.c, s.i, s.i, s.i, s.d),
    ENTRY(ZLVaddsos, lp, 1, 1, s.c, s.i, s.i, s.i, s.d),
    ENTRY(ZLVEdelsetsos, lp, s.i),
    ENTRY(ZLVcopyorder, lp, 1, s.i, s.i, s.i),
    ENTRY(ZLVcopymipstart, lp, 1, s.i, s.d),
    ENTRY(ZLVaddusercuts, lp, 1, 1, s.d, s.c, s.i, s.i, s.d),
    ENTRY(ZLVaddlazyconstraints, lp, 1, 1, s.d, s.c, s.i, s.i, s.d),
    ENTRY(ZLVEgetusercuts, lp, s.i, s.i, &s.d_p, s.names, &s.i_p, &s.i_p, &s.d_p),
    ENTRY(ZLVEgetlazyconstraints, lp, s.i, s.i, &s.d_p, s.names, &s.i_p, &s.i_p, &s.d_p),
    ENTRY(ZLVfreeusercuts, lp),
    ENTRY(ZLVfreelazyconstraints, lp),
    ENTRY(ZLVgetmipx, lp, s.d, 0, 0),
    ENTRY(ZLVgetmipslack, lp, s.d, 0, 0),
    ENTRY(ZLVgetmipobjval, lp, s.d),
    ENTRY(ZLVgetbestobjval, lp, s.d),
    ENTRY(ZLVgetcutoff, lp, s.d),
    ENTRY(ZLVgetctype, lp, s.c, 0, 0),
    ENTRY(ZLVgetnumint, lp),
    ENTRY(ZLVgetnumbin, lp),
    ENTRY(ZLVgetnumsemicont, lp),
    ENTRY(ZLVgetnumsemiint, lp),
    ENTRY(ZLVgetmipitcnt, lp),
    ENTRY(ZLVgetnodecnt, lp),
    ENTRY(ZLVgetnodeleftcnt, lp),
    ENTRY(ZLVgetgenclqcnt, lp),
    ENTRY(ZLVgetclqcnt, lp),
    ENTRY(ZLVgetcovcnt, lp),
    ENTRY(ZLVgetsubstat, lp),
    ENTRY(ZLVgetsubmethod, lp),
    ENTRY(ZLVgetnodeint, lp),
    ENTRY(ZLVgetnumsos, lp),
    ENTRY(ZLVgetsos, lp, s.i, s.c, s.i, s.i, s.i, s.d, 0, s.i, 0, 0),
    ENTRY(ZLVgetorder, lp, s.i, s.i, s.i, s.i, 0, s.i),
    ENTRY(ZLVgetmipstart, lp, s.i, s.i, s.d, 0, s.i),
    ENTRY(ZLVhybbaropt, lp, 0),
    ENTRY(ZLVbaropt, lp),
    ENTRY(ZLVloadquad, lp, s.i, s.i, s.i, s.d, 0),
    ENTRY(ZLVloadqpsep, lp, s.d),
    ENTRY(ZLVcopyquad, lp, s.i, s.i, s.i, s.d),
    ENTRY(ZLVcopyqpsep, lp, s.d),
    ENTRY(ZLVgetnumqpnz, lp),
    ENTRY(ZLVgetnumquad, lp),
    ENTRY(ZLVgetqpcoef, lp, 0, 0, s.d),
    ENTRY(ZLVgetquad, lp, s.i, s.i, s.i, s.d, 0, s.i, 0, 0),
    ENTRY(ZLVchgqpcoef, lp, 0, 0, 0.0),
    ENTRY(ZLVqpwrite, lp, s.file),
    ENTRY(ZLVnetopt, lp, s.i),
    ENTRY(ZLVhybnetopt, lp, 0),
    ENTRY(ZLVcopynettolp, lp, nullptr),
    ENTRY(ZLVembwrite, lp, s.file),
    ENTRY(ZLVrhssa, lp, 0, 0, s.d, s.d),
    ENTRY(ZLVboundsa, lp, 0, 0, s.d, s.d, s.d, s.d),
    ENTRY(ZLVErangesa, lp, 0, 0, s.d, s.d, s.d, s.d),
    ENTRY(ZLVobjsa, lp, 0, 0, s.d, s.d),
    ENTRY(ZLVfindiis, lp, s.i, s.i),
    ENTRY(ZLVgetiis, lp, s.i, s.i, s.i, s.i, s.i, s.i, s.i),
    ENTRY(ZLVdisplayiis, lp, s.channel, 0),
    ENTRY(ZLViiswrite, lp, s.file),
    ENTRY(ZLVmdleave, lp, s.i, 1, s.d, s.d),
    ENTRY(ZLVdratio, lp, s.i, 1, s.d, s.d, s.i, s.i, s.i, s.i),
    ENTRY(ZLVpratio, lp, s.i, 1, s.d, s.d, s.i, s.i, s.i, s.i, s.i, s.i),
    ENTRY(ZLVpivot, lp, 0, 0, 0),
    ENTRY(ZLVsetphase2, lp),
    ENTRY(ZLVcheckpfeas, lp, s.i),
    ENTRY(ZLVcheckdfeas, lp, s.i),
    ENTRY(ZLVchecksoln, lp, s.i),
    ENTRY(ZLVgetdblquality, lp, s.d, 0),
    ENTRY(ZLVgetintquality, lp, s.i, 0),
    ENTRY(ZLVgetkappa, lp),
    ENTRY(ZLVcheckax, lp, s.i, 0),
    ENTRY(ZLVcheckpib, lp, s.i, 0),
    ENTRY(ZLVNETextract, nullptr, lp, s.i, s.i),
};
#undef ENTRY

// The names of the exported entries that take (ZLVenv env, ZLVlp ...), as
// the public header declares them.
std::set<std::string> declared_entries() {
  // The header is found relative to the test data directory. If it cannot be opened, the text
  // stays empty and so does the returned set, which the caller has to check.
  std::ifstream in(std::string(ZOLVA_TEST_DATA) + "/../../include/zolva.h");
  std::stringstream text;
  text << in.rdbuf();
  // The text needs a named string that lives through the loop, since the regex iterators point
  // into it. Iterating over the temporary from str() would leave them dangling.
  const std::string header = text.str();
  std::set<std::string> names;
  // The first parameter must be spelled "ZLVenv env" and the second must be a ZLVlp, with an
  // optional star so that the freeing entries, which take the handle's address, match too. The \s
  // parts also accept line breaks, so wrapped declarations are found. From "ZLVgetobj(ZLVenv env,
  // ZLVlp lp," the group captures ZLVgetobj. A declaration with a differently named environment
  // parameter would be missed.
  static const std::regex kDecl(R"(\b(ZLV\w+)\s*\(\s*ZLVenv\s+env\s*,\s*ZLVlp\s+\*?\s*\w+\s*[,)])");
  for (std::sregex_iterator it(header.begin(), header.end(), kDecl), end; it != end; ++it)
    names.insert((*it)[1]);
  return names;
}

// min x + 2 y + z  s.t.  r0: x + y + z >= 2, r1: x - y <= 1 (ranged),
// 0 <= x, y, z <= 4, z integer; named, typed and solved.
struct ForeignProblem : ::testing::Test {
  // Here a is the stranger and b the owner: make creates the problem in b, and the refused calls
  // go through a.
  EnvFixture a, b;
  MessageCollector a_errors, b_errors;
  // Made and owned by b. It is null whenever there is nothing left to free, which make and
  // TearDown rely on, so a test that gives the problem up by other means must clear it.
  ZLVlp p = nullptr;
  // Two files, so that the writers in the table cannot overwrite the model that the readers are
  // given.
  std::string model_file, out_file;

  void SetUp() override {
    ZLVsetintparam(a.env, ZLV_PARAM_SCREEN_OUTPUT, 0);
    ZLVsetintparam(b.env, ZLV_PARAM_SCREEN_OUTPUT, 0);
    a_errors.listen(a.env, MessageCollector::kError);
    b_errors.listen(b.env, MessageCollector::kError);
    model_file = test_tmp_dir() + "/foreign_model.lp";
    out_file = test_tmp_dir() + "/foreign_out.lp";
    // One type for each column, so x and y are continuous and z is integer. An ASSERT that fails
    // inside make returns only from make, but googletest then skips the test body because the
    // failure happened during SetUp.
    make("CCI");
  }
  // b's problem anew, with the column types (none: an LP), solved.
  void make(const char *types) {
    // A test may call make again after SetUp has already built the MIP. The old problem is freed
    // first, or its handle would be lost when p is assigned.
    if (p) ZLVfreeprob(b.env, &p);
    int st = 0;
    p = ZLVcreateprob(b.env, &st, "p");
    ASSERT_NE(p, nullptr);
    // The matrix values are stored column by column: x has 1, 1, y has 1, -1 and z has 1. The
    // range value -3 belongs to r1, the row with sense 'R'; r0 has 0 in its place.
    const double obj[] = {1, 2, 1}, rhs[] = {2, 1}, rng[] = {0, -3}, lb[] = {0, 0, 0},
                 ub[] = {4, 4, 4}, val[] = {1, 1, 1, -1, 1};
    // Column j owns cnt[j] entries starting at beg[j]. For y that is two entries from position 2:
    // row 0 with 1 and row 1 with -1, which give the +y in r0 and the -y in r1. The single entry
    // of z at position 4 is in row 0.
    const int beg[] = {0, 2, 4}, cnt[] = {2, 2, 1}, ind[] = {0, 1, 0, 1, 0};
    const char sense[] = {'G', 'R'};
    // The names are writable arrays because the name lists hold char pointers, to which a string
    // literal does not convert.
    char x[] = "x", y[] = "y", z[] = "z", r0[] = "r0", r1[] = "r1";
    char *cols[] = {x, y, z}, *rows[] = {r0, r1};
    ASSERT_EQ(ZLVcopylpwnames(b.env, p, 3, 2, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub, rng,
                              cols, rows),
              0);
    // An empty string leaves the problem an LP. Otherwise the types are copied before the solve,
    // and the MIP optimizer is used. Either way the problem ends up solved, so a solution query
    // that got through would have something to answer.
    if (*types) {
      ASSERT_EQ(ZLVcopyctype(b.env, p, types), 0);
      ASSERT_EQ(ZLVmipopt(b.env, p), 0);
    } else {
      ASSERT_EQ(ZLVlpopt(b.env, p), 0);
    }
    // Written through the owner after every rebuild, so the reading entries get a file that exists
    // and matches the current problem. A missing file could make them fail for a reason that has
    // nothing to do with the environment.
    ASSERT_EQ(ZLVwriteprob(b.env, p, model_file.c_str(), "LP"), 0);
  }
  // Each entry, called through environment a with b's problem, answers what
  // it answers for no problem, and b's problem stays as it was.
  void sweep() {
    // Taken once, through the owner, and compared after each entry, so a change is reported under
    // the name of the entry that caused it.
    const ProblemImage before = ProblemImage::of(b.env, p);
    for (const NamedEntry &e : kEntries) {
      SCOPED_TRACE(e.name);
      // Fresh arguments for each entry and for each of its two calls, so that nothing one call
      // writes can become input to another.
      Scratch none, foreign;
      none.file = foreign.file = model_file.c_str();
      // Any name containing "write" gets the output file: ZLVlpwrite and ZLVlprewrite write to
      // out_file, while ZLVreadcopyprob reads model_file.
      if (std::string(e.name).find("write") != std::string::npos)
        none.file = foreign.file = out_file.c_str();
      // The channel belongs to a, as the calls go through a. An entry that takes one, such as
      // ZLVdisplayiis, then has no bad channel to refuse. Both calls share it, so it is deleted
      // once, through none.
      none.channel = foreign.channel = ZLVaddchannel(a.env);
      foreign.lp = p;
      // Freeing no problem succeeds; freeing another environment's is refused.
      const bool frees =
          std::string(e.name) == "ZLVfreeprob" || std::string(e.name) == "ZLVunloadprob";
      // The answer for no problem is measured rather than written into the table, so each entry
      // may have its own: a status, a count or a null handle. The freeing entries cannot be
      // measured this way, so their expected status is given outright.
      const Result expected = frees ? Result::of(ZLV_ERR_NO_PROBLEM) : e.call(a.env, nullptr, none);
      const Result got = e.call(a.env, p, foreign);
      EXPECT_EQ(got.value, expected.value);
      // A refused free must leave the caller's handle set, and a refused ZLVgetredlp must not
      // write to its result argument.
      EXPECT_EQ(foreign.lp, p);
      ZLVdelchannel(a.env, &none.channel);
      // The image is read through b again, since a may not look at this problem. The ASSERT ends
      // the sweep at the first change, because every later comparison with the old image would
      // fail as well.
      const ProblemImage after = ProblemImage::of(b.env, p);
      ASSERT_TRUE(after == before) << after.text() << "\nwas " << before.text();
    }
  }
  void TearDown() override {
    if (p) ZLVfreeprob(b.env, &p);
  }
};

// Table and header are compared in both directions, so a newly exported entry that takes an
// environment and a problem has to be added to kEntries before this passes.
TEST_F(ForeignProblem, TheTableListsEveryEntryThatTakesAProblem) {
  std::set<std::string> listed;
  for (const NamedEntry &e : kEntries) listed.insert(e.name);
  // This entry takes the problem as its third argument, so the header pattern does not match it.
  // Left in, it would be reported as not declared.
  listed.erase("ZLVNETextract");
  const std::set<std::string> declared = declared_entries();
  // An empty set means that the header was not read or the pattern matched nothing. Stopping here
  // gives one clear failure instead of one for each listed name.
  ASSERT_FALSE(declared.empty());
  for (const std::string &name : declared) EXPECT_TRUE(listed.count(name)) << name << " not listed";
  // The other direction finds table names that the header no longer declares with this parameter
  // order.
  for (const std::string &name : listed)
    EXPECT_TRUE(declared.count(name)) << name << " not declared";
}

TEST_F(ForeignProblem, EveryEntryRefusesAMipAsNoProblem) {
  sweep();
  // b still solves its problem, and closing a leaves it alone.
  EXPECT_EQ(ZLVcloseZOLVA(&a.env), 0);
  // Runs after a is closed, so it would fail if a had taken b's problem into its own registry and
  // freed it on closing.
  EXPECT_EQ(ZLVmipopt(b.env, p), 0);
  double objective = 0.0;
  EXPECT_EQ(ZLVgetmipobjval(b.env, p, &objective), 0);
  // By r0, x + z >= 2 - y, so the objective x + 2y + z is at least 2 + y. With y = 0 the value 2
  // is reached, for example by x = 1, z = 1, where r1 gives x - y = 1.
  EXPECT_EQ(objective, 2.0);
}

TEST_F(ForeignProblem, EveryEntryRefusesAnLpAsNoProblem) {
  // Replaces the MIP from SetUp. Some entries turn a MIP away for its type, as ZLVprimopt does
  // with ZLV_ERR_NOT_FOR_MIP, so only an LP shows that they refuse because of the environment.
  make("");
  sweep();
}

// Freeing through the wrong environment is refused; closing both
// environments afterwards frees the problem once (the sanitizer build sees
// a second free).
TEST_F(ForeignProblem, FreeThroughAnotherEnvironmentIsRefused) {
  // The calls get a copy of the handle, so if one of them cleared it, p would still name the
  // problem for the checks below and for TearDown.
  ZLVlp q = p;
  EXPECT_EQ(ZLVfreeprob(a.env, &q), ZLV_ERR_NO_PROBLEM);
  EXPECT_EQ(q, p);
  EXPECT_EQ(ZLVunloadprob(a.env, &q), ZLV_ERR_NO_PROBLEM);
  // The owner can still use the problem after both refusals, so neither freed it before reporting
  // the error.
  EXPECT_EQ(ZLVgetnumcols(b.env, p), 3);
  EXPECT_EQ(ZLVcloseZOLVA(&a.env), 0);
  EXPECT_EQ(ZLVcloseZOLVA(&b.env), 0);
  // Closing b has already freed the problem, so p is cleared to keep TearDown from freeing it
  // again through a closed environment.
  p = nullptr;
}

// A parameter environment of b works on b's problems; a problem it made and
// b freed leaves no trace in its registry.
TEST_F(ForeignProblem, EnvironmentsOfOneFamilyShareTheirProblems) {
  int st = 0;
  ZLVenv child = ZLVparenv(b.env, &st);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(ZLVgetnumcols(child, p), 3);
  // The refusal is about the problem's type, since z is integer. It shows that the child got past
  // the check for a foreign problem, which would have answered ZLV_ERR_NO_PROBLEM.
  EXPECT_EQ(ZLVprimopt(child, p), ZLV_ERR_NOT_FOR_MIP);
  // The clone is made through the child but used and freed through its parent. The second clone
  // goes the other way, made by b and freed by the child, so both directions are covered.
  ZLVlp made = ZLVcloneprob(child, p, &st);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(ZLVgetnumcols(b.env, made), 3);
  EXPECT_EQ(ZLVfreeprob(b.env, &made), 0);
  EXPECT_EQ(made, nullptr);
  made = ZLVcloneprob(b.env, p, &st);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(ZLVfreeprob(child, &made), 0);
  // The child goes after both clones are freed. If it still listed one of them, this is where it
  // could be freed a second time.
  EXPECT_EQ(ZLVfreeparenv(b.env, &child), 0);
  // Freeing the child must not take the parent's problem with it, although the child could use
  // that problem.
  EXPECT_EQ(ZLVgetnumcols(b.env, p), 3);
}

}  // namespace
