// SOS, priority-order and MIP-start files: reading line by line with its
// errors and warnings, writing, and reading back what was written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dense_lp.h"
#include "env/env.h"
#include "files/model_services.h"
#include "problem_fixture.h"
#include "zolva.h"

namespace {

// Drives the text readers and writers for special ordered sets, priority orders and MIP starts
// with small files made from strings. The fixture loads one five-column problem. Its two helpers
// write a text to disk, run a reader on it and hand back a plain record of status and arrays, so
// the tests compare values and don't manage buffers. Other tests call the read-and-copy functions
// and then query the problem, to see what was installed or kept. Message checks search the text
// collected in errors and warnings, which builds up over a test unless it is cleared.
struct SosRead {
  int status = 0;
  int numsos = 0, numsosnz = 0;
  std::string type;
  std::vector<int> priority, begin, index;
  std::vector<double> weight;
};

// Result of one priority-order read. The arrays keep all five slots, and only the first count
// entries are meaningful. The count can be above zero even when status is an error.
struct OrderRead {
  int status = 0, count = 0;
  std::vector<int> index, priority, direction;
};

// Five columns c0..c4 of types B I B C I in one row.
struct MipFilesTest : ProblemFixture {
  // A path prefix, not a directory: file names are appended straight after the underscore.
  std::string dir = test_tmp_dir() + "/mipfiles_";
  std::vector<std::string> names{"c0", "c1", "c2", "c3", "c4"};
  // Points into the strings of names, so names must not be resized or reassigned once SetUp has
  // filled this.
  std::vector<char *> name_ptrs;

  // Builds the shared problem: one row, sum of the five columns <= 4, with upper bound 1 on the
  // two binaries c0 and c2. It starts without sets, order or start, which the writer checks rely
  // on.
  void SetUp() override {
    ProblemFixture::SetUp();
    for (auto &n : names) name_ptrs.push_back(n.data());
    int st = 0;
    lp = ZLVcreateprob(env(), &st, "files");
    ASSERT_EQ(st, 0);
    DenseLp p;
    p.obj = {1, 1, 1, 1, 1};
    p.rows = {{1, 1, 1, 1, 1}};
    p.rhs = {4};
    p.sense = "L";
    p.lb = {0, 0, 0, 0, 0};
    p.ub = {1, 5, 1, 9, 5};
    // The last argument gives the columns their names; they must match the names member, because
    // files written from this problem are read back against that list.
    load_dense(env(), lp, p, true);
    ASSERT_EQ(ZLVcopyctype(env(), lp, "BIBCI"), 0);
  }
  // Writes the text under the prefix and returns the path, so a call can stand directly in a
  // reader's argument list. The temporary string lives until that full call ends, which keeps its
  // c_str() valid for the reader.
  std::string file(const std::string &name, const std::string &text) {
    const std::string path = dir + name;
    write_bytes(path, text);
    return path;
  }
  // Runs the public reader, which hands out its arrays through pointers, and copies them into
  // vectors before releasing them. After a failed read the vectors stay empty and only status and
  // the two counters carry anything.
  SosRead read_sos(const std::string &text) {
    SosRead r;
    char *type = nullptr;
    int *pri = nullptr, *beg = nullptr, *ind = nullptr;
    double *wt = nullptr;
    r.status = ZLVsosread(env(), file("r.sos", text).c_str(), 5, name_ptrs.data(), &r.numsos,
                          &r.numsosnz, &type, &pri, &beg, &ind, &wt);
    if (r.status == 0) {
      r.type.assign(type, r.numsos);
      r.priority.assign(pri, pri + r.numsos);
      // One entry more than there are sets: the last one closes the final set, so set s covers
      // begin[s] up to begin[s+1].
      r.begin.assign(beg, beg + r.numsos + 1);
      r.index.assign(ind, ind + r.numsosnz);
      r.weight.assign(wt, wt + r.numsosnz);
    }
    // Runs on failure as well as success, so a test that expects an error needs no cleanup of its
    // own. The pointers start as null, so none is ever passed on uninitialized.
    for (void *p : {static_cast<void *>(type), static_cast<void *>(pri),
                    static_cast<void *>(beg), static_cast<void *>(ind), static_cast<void *>(wt)})
      ZLVfree(p);
    return r;
  }
  // Reads the text either with the public reader or, with copy_form, with the internal one that
  // the read-and-copy path uses. The two differ on negative priorities and on the warning about
  // old start values.
  OrderRead read_order(const std::string &text, bool copy_form) {
    OrderRead r;
    // Fillers that show an untouched slot. Direction needs its own, -9, because -1 is a real
    // direction (down).
    r.index.assign(5, -1);
    r.priority.assign(5, -1);
    r.direction.assign(5, -9);
    const std::string path = file("r.ord", text);
    // The internal reader takes the library's own environment type, while the public one takes the
    // handle.
    Environment *e = reinterpret_cast<Environment *>(env());
    r.status = copy_form ? ord_read_copy(e, path.c_str(), 5, name_ptrs.data(), &r.count,
                                         r.index.data(), r.priority.data(), r.direction.data())
                         : ZLVordread(env(), path.c_str(), 5, name_ptrs.data(), &r.count,
                                      r.index.data(), r.priority.data(), r.direction.data());
    return r;
  }
};

// A set header gives type and priority, and the lines below it give a column name and a weight.
// Lower-case s2 is accepted and yields type '2'; c1 and c3 come back as column indices 1 and 3.
TEST_F(MipFilesTest, SosLinesAndTheirErrors) {
  const SosRead two = read_sos("NAME x\n s2          7\n    c1 1.5\n    c3  2\nENDATA\n");
  ASSERT_EQ(two.status, 0) << errors.text;
  EXPECT_EQ(two.type, "2");
  EXPECT_EQ(two.priority, std::vector<int>{7});
  EXPECT_EQ(two.index, (std::vector<int>{1, 3}));
  EXPECT_EQ(two.weight, (std::vector<double>{1.5, 2}));

  EXPECT_EQ(read_sos("NAME\n X1\n").status, ZLV_ERR_UNRECOGNIZED_SOS_TYPE);
  EXPECT_NE(errors.text.find("X1"), std::string::npos) << errors.text;
  EXPECT_EQ(read_sos("NAME\n S1\n    c0 1\n\n").status, ZLV_ERR_MISSING_SOS_TYPE);
  EXPECT_NE(errors.text.find("Line 4"), std::string::npos) << errors.text;
  EXPECT_EQ(read_sos("ROWS\n").status, ZLV_ERR_NO_NAME_SECTION);
  EXPECT_EQ(read_sos("NAME\n S1 -2\n    c0 1\n").status, ZLV_ERR_NEGATIVE_PRIORITY);
  // 3000000000 is above 2147483647, the largest 32-bit int, and must be refused rather than
  // wrapped.
  EXPECT_EQ(read_sos("NAME\n S1 3000000000\n").status, ZLV_ERR_MAGNITUDE_EXCEEDS_INTEGER_LIMIT);
}

// Seven sets without weights set off the default-weight warning seven times: five are printed,
// then one notice replaces the rest. The eighth set has weights, loses its unknown member c9 and
// keeps c4.
TEST_F(MipFilesTest, SosDefaultsWarningsAndEmptySets) {
  std::string text = "NAME\n";
  for (int s = 0; s < 7; ++s) text += " S1\n    c0\n    c2\n";
  text += " S1\n    c9 1\n    c4 3\nRHS\n";
  const SosRead r = read_sos(text);
  ASSERT_EQ(r.status, 0) << errors.text;
  EXPECT_EQ(r.numsos, 8);
  EXPECT_EQ(r.weight[0], 1);
  EXPECT_EQ(r.weight[1], 2);
  EXPECT_EQ(r.index.back(), 4);  // c9 is no column: skipped with a warning
  EXPECT_EQ(occurrences(warnings.text, "Default weights 1, 2,... generated"), 5);
  EXPECT_EQ(occurrences(warnings.text, "Default weight warnings in excess of 5 not printed."), 1);
  EXPECT_NE(warnings.text.find("'c9' is not a variable"), std::string::npos);
  EXPECT_NE(warnings.text.find("Unrecognized section indicator"), std::string::npos);
  EXPECT_NE(warnings.text.find("Warning: 'ENDATA' missing."), std::string::npos);

  // Sets without members are dropped, so two bare headers give zero sets and still succeed.
  const SosRead none = read_sos("NAME\n S1\n S2 4\nENDATA\n");
  ASSERT_EQ(none.status, 0);
  EXPECT_EQ(none.numsos, 0);
}

// Each call spoils one argument and leaves the others valid, so the expected code can only come
// from that argument.
TEST_F(MipFilesTest, SosArgumentChecks) {
  char *t = nullptr;
  int *p = nullptr, *b = nullptr, *i = nullptr, n = 0, nz = 0;
  double *w = nullptr;
  // A readable file with no sets, so the argument checks below can't be confused with a file
  // error.
  const std::string ok = file("a.sos", "NAME\nENDATA\n");
  EXPECT_EQ(ZLVsosread(env(), nullptr, 5, name_ptrs.data(), &n, &nz, &t, &p, &b, &i, &w),
            ZLV_ERR_NULL_POINTER);
  EXPECT_EQ(ZLVsosread(env(), ok.c_str(), 5, name_ptrs.data(), &n, &nz, &t, &p, &b, &i, nullptr),
            ZLV_ERR_NULL_POINTER);
  EXPECT_EQ(ZLVsosread(env(), ok.c_str(), 5, nullptr, &n, &nz, &t, &p, &b, &i, &w),
            ZLV_ERR_NO_NAMES_EXIST);
  EXPECT_EQ(ZLVsosread(env(), ok.c_str(), -1, name_ptrs.data(), &n, &nz, &t, &p, &b, &i, &w),
            ZLV_ERR_BAD_ARGUMENT);
  EXPECT_EQ(ZLVsosread(env(), (dir + "none").c_str(), 5, name_ptrs.data(), &n, &nz, &t, &p, &b,
                       &i, &w),
            ZLV_ERR_FILE_READ_OPEN);
}

// Up, down and blank directions come back as 1, -1 and 0. Four lines give three entries: the
// second line for c3 overwrites priority 5 with 6 but keeps the entry's place at index 0.
TEST_F(MipFilesTest, OrderLinesAndTheirErrors) {
  const OrderRead up = read_order("NAME\n up c3 5\n DN c1 2\n    c4 1\n up c3 6\nENDATA\n", false);
  ASSERT_EQ(up.status, 0) << errors.text;
  ASSERT_EQ(up.count, 3);
  EXPECT_EQ(up.index[0], 3);
  EXPECT_EQ(up.priority[0], 6);  // the repeated line replaces the first
  EXPECT_EQ(up.direction[0], 1);
  EXPECT_EQ(up.direction[1], -1);
  EXPECT_EQ(up.direction[2], 0);
  EXPECT_NE(warnings.text.find("Warning, line 5: repeated entry for 'c3'."), std::string::npos);

  // The good line comes before the bad one, so a count of 1 shows that the reader reports progress
  // up to the error.
  const OrderRead bad = read_order("NAME\n DN c1 2\n UX c3 5\n", false);
  EXPECT_EQ(bad.status, ZLV_ERR_UNRECOGNIZED_DIRECTION);
  EXPECT_EQ(bad.count, 1);  // what was read before the error
  EXPECT_NE(errors.text.find("'UX'"), std::string::npos) << errors.text;

  // A negative priority: refused by the public reader, kept by the reader
  // behind read-and-copy.
  EXPECT_EQ(read_order("NAME\n UP c1 -3\n", false).status, ZLV_ERR_NEGATIVE_PRIORITY);
  const OrderRead kept = read_order("NAME\n UP c1 -3\n", true);
  EXPECT_EQ(kept.status, 0);
  EXPECT_EQ(kept.priority[0], -3);

  // A third number on a line is an old start value: the read-and-copy form
  // says once that it ignores them.
  warnings.text.clear();
  EXPECT_EQ(read_order("NAME\n UP c1 3 1\n UP c2 3 0\nENDATA\n", false).status, 0);
  EXPECT_EQ(warnings.text, "");
  EXPECT_EQ(read_order("NAME\n UP c1 3 1\n UP c2 3 0\nENDATA\n", true).status, 0);
  EXPECT_EQ(occurrences(warnings.text, "file contains MIP start values which are ignored"), 1);
}

// Round trip of all three file kinds through one problem. Values are compared exactly, not within
// a tolerance, so the writers must print enough digits to restore each double.
TEST_F(MipFilesTest, SetsOrderAndStartReadBackAsWritten) {
  const int beg[] = {0, 2, 5}, ind[] = {0, 2, 1, 3, 4}, pri[] = {0, 12};
  // 0.30000000000000004 is the double next to 0.3 and needs 17 significant digits; with fewer it
  // would come back as 0.3.
  const double wt[] = {1, 2, 0.1, 0.2, 0.30000000000000004};
  ASSERT_EQ(ZLVcopysos(env(), lp, 2, 5, "12", pri, beg, ind, wt), 0) << errors.text;
  const int oind[] = {4, 1}, opri[] = {3, 7}, odir[] = {-1, 0};
  ASSERT_EQ(ZLVcopyorder(env(), lp, 2, oind, opri, odir), 0);
  const int sind[] = {0, 1, 3, 4};
  // The extremes are deliberate: 1e-14 on c0 is written as 0, and 1e20 on c3 is written as a name
  // with no number, which the reader turns back into 1e20.
  const double sval[] = {1e-14, 2.5, 1e20, 0.1234567890123};
  ASSERT_EQ(ZLVcopymipstart(env(), lp, 4, sind, sval), 0);

  const std::string sos = dir + "w.sos", ord = dir + "w.ord", mst = dir + "w.mst";
  ASSERT_EQ(ZLVsoswrite(env(), lp, sos.c_str()), 0) << errors.text;
  ASSERT_EQ(ZLVordwrite(env(), lp, ord.c_str()), 0) << errors.text;
  ASSERT_EQ(ZLVmstwrite(env(), lp, mst.c_str()), 0) << errors.text;
  const std::string written = read_file(mst);
  EXPECT_EQ(written.find("NAME          files    MIP Start\n"), 0u) << written;
  EXPECT_NE(written.find("    c3                 \n"), std::string::npos) << written;
  EXPECT_NE(written.find("c0                                    0\n"), std::string::npos);
  // The order is written in stored sequence, not by column, so c4 with its down direction comes
  // first.
  EXPECT_EQ(read_file(ord).find("NAME          files   Priority Order\n DN c4"), 0u);

  const SosRead s = read_sos(read_file(sos));
  ASSERT_EQ(s.status, 0) << errors.text;
  EXPECT_EQ(s.type, "12");
  EXPECT_EQ(s.priority, (std::vector<int>{0, 12}));
  EXPECT_EQ(s.index, (std::vector<int>{0, 2, 1, 3, 4}));
  EXPECT_EQ(s.weight, (std::vector<double>(wt, wt + 5)));

  const OrderRead o = read_order(read_file(ord), false);
  ASSERT_EQ(o.count, 2);
  EXPECT_EQ(o.index[0], 4);
  EXPECT_EQ(o.priority[1], 7);
  EXPECT_EQ(o.direction[0], -1);
  EXPECT_EQ(o.direction[1], 0);

  // The problem still holds the start it was given, so reading 0.0 for c0 below, and not 1e-14,
  // shows that the values came from the file.
  ASSERT_EQ(ZLVreadcopymipstart(env(), lp, mst.c_str()), 0) << errors.text;
  int cnt = 0, space = 4, surplus = 0, got[4];
  double val[4];
  ASSERT_EQ(ZLVgetmipstart(env(), lp, &cnt, got, val, space, &surplus), 0);
  ASSERT_EQ(cnt, 4);
  EXPECT_EQ(val[0], 0.0);
  EXPECT_EQ(val[1], 2.5);
  EXPECT_EQ(val[2], 1e20);
  EXPECT_EQ(val[3], 0.1234567890123);
}

// A read that fails installs nothing: what the problem held stays.
TEST_F(MipFilesTest, FailedReadsLeaveTheProblemAsItWas) {
  // One order entry, one start value and one set are installed first, each different from what the
  // bad files contain, so any partial install would show up in the queries at the end.
  const int oind[] = {4}, opri[] = {3}, odir[] = {1};
  ASSERT_EQ(ZLVcopyorder(env(), lp, 1, oind, opri, odir), 0);
  const int sind[] = {1};
  const double sval[] = {2};
  ASSERT_EQ(ZLVcopymipstart(env(), lp, 1, sind, sval), 0);
  // One begin entry is enough here, since the member total 2 is passed separately. Priorities are
  // left out with a null.
  const int beg[] = {0}, ind[] = {0, 2};
  const double wt[] = {1, 2};
  ASSERT_EQ(ZLVcopysos(env(), lp, 1, 2, "1", nullptr, beg, ind, wt), 0);

  // The valid line for c1 precedes the bad direction; a reader that installed as it went would
  // leave c1 in the order instead of c4.
  EXPECT_EQ(ZLVreadcopyorder(env(), lp, file("bad.ord", "NAME\n UP c1 1\n XX c2 1\n").c_str()),
            ZLV_ERR_UNRECOGNIZED_DIRECTION);
  EXPECT_EQ(ZLVreadcopymipstart(env(), lp, file("bad.mst", "NAME\n    c1 1x\n").c_str()),
            ZLV_ERR_BAD_NUMBER);
  EXPECT_EQ(ZLVreadcopysos(env(), lp, file("bad.sos", "NAME\n S3\n").c_str()),
            ZLV_ERR_UNRECOGNIZED_SOS_TYPE);

  int cnt = 0, surplus = 0, got[5], pri[5], dir[5];
  ASSERT_EQ(ZLVgetorder(env(), lp, &cnt, got, pri, dir, 5, &surplus), 0);
  EXPECT_EQ(cnt, 1);
  EXPECT_EQ(got[0], 4);
  double val[5];
  ASSERT_EQ(ZLVgetmipstart(env(), lp, &cnt, got, val, 5, &surplus), 0);
  EXPECT_EQ(cnt, 1);
  EXPECT_EQ(val[0], 2);
  EXPECT_EQ(ZLVgetnumsos(env(), lp), 1) << errors.text;
}

// A line longer than the 509 characters one read takes comes in two reads:
// a number cut at the seam would be read cut, and the rest would be read as
// a line of its own or end the data.  Such a file is refused, and what the
// problem held stays.  A line whose newline alone does not fit, and a last
// line without a newline, are whole.
TEST_F(MipFilesTest, LinesLongerThanOneReadAreRefused) {
  constexpr size_t kRead = 509;
  // head, blanks, and token with its first `first` characters in the first read.
  auto cut = [](const std::string &head, const std::string &token, size_t first) {
    // Pads so that exactly 509 characters precede the split. For head "    c1" (6), token "1.2345"
    // and first = 3, that is 6 + 500 blanks + "1.2"; the second read would get "345".
    return head + std::string(kRead - head.size() - first, ' ') + token + "\n";
  };
  const int oind[] = {4}, opri[] = {3}, odir[] = {1};
  ASSERT_EQ(ZLVcopyorder(env(), lp, 1, oind, opri, odir), 0);
  const int sind[] = {1};
  const double sval[] = {2};
  ASSERT_EQ(ZLVcopymipstart(env(), lp, 1, sind, sval), 0);
  const int beg[] = {0}, ind[] = {0, 2};
  const double wt[] = {1, 2};
  ASSERT_EQ(ZLVcopysos(env(), lp, 1, 2, "1", nullptr, beg, ind, wt), 0);

  using Reader = int (*)(ZLVenv, ZLVlp, const char *);
  // Pairs each long text with the read-and-copy function for its kind; the three share one
  // signature, so a function pointer covers them all.
  const struct {
    const char *what;
    Reader read;
    std::string text;
  } cases[] = {
      {"start value cut", ZLVreadcopymipstart, "NAME\n" + cut("    c1", "1.2345", 3) + "ENDATA\n"},
      {"start value after the seam", ZLVreadcopymipstart,
       "NAME\n" + cut("    c1", " 2.5", 0) + "    c2 1\nENDATA\n"},
      {"long NAME line", ZLVreadcopymipstart,
       "NAME " + std::string(600, 'n') + "\n    c1 1\nENDATA\n"},
      {"priority cut", ZLVreadcopyorder, "NAME\n" + cut(" UP c1", "12345", 2) + "ENDATA\n"},
      {"long comment line", ZLVreadcopyorder,
       "NAME\n* " + std::string(600, 'x') + "\n UP c1 7\nENDATA\n"},
      {"weight cut", ZLVreadcopysos,
       "NAME\n S1\n" + cut("    c0", "1.5", 2) + "    c2 2\nENDATA\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, so that a message left by the previous one can't satisfy the check.
    errors.text.clear();
    EXPECT_EQ(c.read(env(), lp, file("long.txt", c.text).c_str()),
              ZLV_ERR_IDENTIFIER_NAME_TOO_LONG_PROCESS);
    EXPECT_NE(errors.text.find("Longer than 509 characters"), std::string::npos) << errors.text;
  }
  int cnt = 0, surplus = 0, got[5], pri[5], dir[5];
  double val[5];
  ASSERT_EQ(ZLVgetorder(env(), lp, &cnt, got, pri, dir, 5, &surplus), 0);
  EXPECT_EQ(cnt, 1);
  // The original priority 3; the cut priority would have given 12 and the long-comment file 7.
  EXPECT_EQ(pri[0], 3);
  ASSERT_EQ(ZLVgetmipstart(env(), lp, &cnt, got, val, 5, &surplus), 0);
  EXPECT_EQ(cnt, 1);
  EXPECT_EQ(val[0], 2);
  EXPECT_EQ(ZLVgetnumsos(env(), lp), 1);

  // Whole lines: 509 characters and a newline; 509 characters at the end.
  const std::string whole = cut("    c1", "2.75", 4);
  // Confirms the boundary case: 509 characters of content and the newline as the 510th.
  ASSERT_EQ(whole.size(), kRead + 1);
  // The first text leaves only the newline for a second read. The second ends exactly at character
  // 509, with neither newline nor ENDATA, and is still accepted.
  for (const std::string &text : {"NAME\n" + whole + "ENDATA\n", "NAME\n" + whole.substr(0, kRead)}) {
    ASSERT_EQ(ZLVreadcopymipstart(env(), lp, file("whole.mst", text).c_str()), 0) << errors.text;
    ASSERT_EQ(ZLVgetmipstart(env(), lp, &cnt, got, val, 5, &surplus), 0);
    ASSERT_EQ(cnt, 1);
    EXPECT_EQ(got[0], 1);
    EXPECT_EQ(val[0], 2.75);
  }
}

// The fixture's problem has integer columns but no sets, order or start, so each writer reports
// its own missing item.
TEST_F(MipFilesTest, WriterChecksAndTheGeneratedOrder) {
  const std::string path = dir + "e.out";
  EXPECT_EQ(ZLVsoswrite(env(), lp, path.c_str()), ZLV_ERR_NO_USER_DEFINED_SOSS_EXIST);
  EXPECT_EQ(ZLVordwrite(env(), lp, path.c_str()), ZLV_ERR_NO_PRIORITY_ORDER_EXISTS);
  EXPECT_EQ(ZLVmstwrite(env(), lp, path.c_str()), ZLV_ERR_NO_MIP_START_EXISTS);
  EXPECT_EQ(ZLVmstwrite(env(), nullptr, path.c_str()), ZLV_ERR_NO_PROBLEM);

  // An order generated by rule is written; the problem keeps none.
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_MIP_ORDER_TYPE, 2), 0);
  // With a rule set, the missing-order error no longer comes first, so the checks on the file name
  // and on opening the file are reached.
  EXPECT_EQ(ZLVordwrite(env(), lp, nullptr), ZLV_ERR_NO_FILENAME);
  EXPECT_EQ(ZLVordwrite(env(), lp, (dir + "no/such/dir.ord").c_str()), ZLV_ERR_FILE_WRITE_OPEN);
  ASSERT_EQ(ZLVordwrite(env(), lp, path.c_str()), 0) << errors.text;
  // Generated entries have no direction, so the direction field is blank and the name follows four
  // spaces.
  EXPECT_GT(occurrences(read_file(path), "\n    c"), 0) << read_file(path);
  ASSERT_EQ(ZLVsetintparam(env(), ZLV_PARAM_MIP_ORDER_TYPE, 0), 0);
  // With the rule switched off the error returns, which shows that the earlier write stored
  // nothing in the problem.
  EXPECT_EQ(ZLVordwrite(env(), lp, path.c_str()), ZLV_ERR_NO_PRIORITY_ORDER_EXISTS);

  // Without column names the writers make x1, x2, ... and say so.
  int st = 0;
  ZLVlp plain = ZLVcreateprob(env(), &st, "plain");
  DenseLp p;
  p.obj = {1, 1};
  p.rows = {{1, 1}};
  p.rhs = {1};
  p.sense = "L";
  p.lb = {0, 0};
  p.ub = {1, 1};
  load_dense(env(), plain, p, false);
  ASSERT_EQ(ZLVcopyctype(env(), plain, "BB"), 0);
  // Column index 1 is the second column, so its generated name is x2: names count from 1.
  const int idx[] = {1};
  const double v[] = {1};
  ASSERT_EQ(ZLVcopymipstart(env(), plain, 1, idx, v), 0);
  ASSERT_EQ(ZLVmstwrite(env(), plain, path.c_str()), 0);
  EXPECT_NE(warnings.text.find("Default variable names x1, x2 ... to be created."),
            std::string::npos);
  EXPECT_NE(read_file(path).find("    x2  "), std::string::npos) << read_file(path);
  ZLVfreeprob(env(), &plain);

  // No column types are copied here, so this stays a pure LP and is refused as such before the
  // question of sets comes up.
  ZLVlp lp_only = ZLVcreateprob(env(), &st, "lp");
  load_dense(env(), lp_only, p, true);
  EXPECT_EQ(ZLVsoswrite(env(), lp_only, path.c_str()), ZLV_ERR_NOT_MIP);
  ZLVfreeprob(env(), &lp_only);
}

}  // namespace
