// Reading a problem from a file (format choice, install, errors) and the
// argument checks of the writers and the auxiliary readers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "env/files.h"
#include "files/file_api.h"
#include "mps_fixture.h"
#include "problem/problem.h"
#include "problem/solution.h"

namespace {

// A plain substring test with no notion of lines or words. A caller that needs a whole name
// matched must put the character that ends it into part.
bool has(const std::string &text, const std::string &part) {
  return text.find(part) != std::string::npos;
}

using FileApiTest = ProblemFileTest;

// Checks the order in which file_choose_format looks at its hints: the type word first, then the
// suffix, then the content. The names in the first table are never written by the test, so their
// answers come from the words alone. "PARx" with absent.mps gives FORMAT_PAR, so the type word
// beats the suffix, ignores case and may carry an extra letter. A .gz or .Z ending is passed over
// to reach the suffix before it.
TEST_F(FileApiTest, FormatByTypeWordSuffixAndFirstByte) {
  const struct {
    const char *name;
    const char *type;
    int format;
  } by_name[] = {{"absent.dat", "lp", FORMAT_LP},   {"absent.dat", "Mps", FORMAT_MPS},
                 {"absent.mps", "PARx", FORMAT_PAR}, {"absent", "sav", FORMAT_SAV},
                 {"m.lp", nullptr, FORMAT_LP},       {"m.Lp", nullptr, FORMAT_LP},
                 {"m.MPS", nullptr, FORMAT_MPS},     {"m.par", nullptr, FORMAT_PAR},
                 {"m.sav", nullptr, FORMAT_SAV},     {"m.lp.gz", nullptr, FORMAT_LP},
                 {"m.mps.Z", nullptr, FORMAT_MPS},   {"m.SAV.GZ", nullptr, FORMAT_SAV}};
  for (const auto &c : by_name) {
    SCOPED_TRACE(c.name);
    int format = 0;
    EXPECT_EQ(file_choose_format(fx.env, c.name, c.type, &format), 0);
    EXPECT_EQ(format, c.format);
  }
  int format = 0;
  // An unknown type word is an error even though the .mps suffix would have settled the format;
  // there is no fallback from one to the other.
  EXPECT_EQ(file_choose_format(fx.env, "absent.mps", "MPX", &format), ZLV_ERR_BAD_FILETYPE);
  EXPECT_TRUE(errors.text.empty());  // the file was not opened

  // The suffix .dat names no format, so these cases are decided by the content. A leading line
  // break does not settle it: the text after it makes one file SAV and another LP. An LP keyword
  // that cannot open a model, "Subject To", is refused just as an empty file is.
  const struct {
    std::string head;
    int status, format;
  } by_content[] = {{"* comment\n", 0, FORMAT_MPS},       {"NAME x\n", 0, FORMAT_MPS},
                    {"name x\n", 0, FORMAT_MPS},          {"\\ comment\n", 0, FORMAT_LP},
                    {"Minimize\n", 0, FORMAT_LP},         {" obj: x\n", 0, FORMAT_LP},
                    {"\tx\n", 0, FORMAT_SAV},             {"\x80\x01", 0, FORMAT_SAV},
                    {"\nZOLVAMIPQC 750", 0, FORMAT_SAV},  {"\nMinimize x\n", 0, FORMAT_LP},
                    {"\nabc", 0, FORMAT_LP},              {"Subject To\n", 1424, 0},
                    {"", 1424, 0}};
  for (const auto &c : by_content) {
    SCOPED_TRACE(c.head);
    const std::string path = write_file("model.dat", c.head);
    // Set to a value that no case expects, so the 0 wanted after a refusal shows that the call
    // itself stored it.
    format = -1;
    EXPECT_EQ(file_choose_format(fx.env, path.c_str(), nullptr, &format), c.status);
    EXPECT_EQ(format, c.format);
  }
  const std::string path = write_file("plain.txt", "NAME x\n");
  // Under .gz the name ends in .txt, which names no format, so the content decides. The compressed
  // bytes do not begin with "NAME"; FORMAT_MPS can only come from looking at the unpacked text.
  write_gzip(path + ".gz", "NAME x\n");
  EXPECT_EQ(file_choose_format(fx.env, (path + ".gz").c_str(), nullptr, &format), 0);
  EXPECT_EQ(format, FORMAT_MPS);
  // A file that cannot be opened gives the negated code here, while a bad file type gives its code
  // with a positive sign.
  EXPECT_EQ(file_choose_format(fx.env, "no_such_file.dat", nullptr, &format),
            -ZLV_ERR_FILE_READ_OPEN);
}

TEST_F(FileApiTest, ReadsAnMpsFileIntoTheProblem) {
  const std::string path = data("afiro.mps");
  ASSERT_EQ(ZLVreadcopyprob(env(), lp, path.c_str(), nullptr), 0) << errors.text;
  EXPECT_EQ(ZLVgetnumrows(env(), lp), 27);
  EXPECT_EQ(ZLVgetnumcols(env(), lp), 32);
  EXPECT_EQ(ZLVgetnumnz(env(), lp), 83);
  EXPECT_EQ(probname(), path);  // the file name, not the name in the file
  char objname[64] = "";
  int surplus = 0;
  EXPECT_EQ(ZLVgetobjname(env(), lp, objname, sizeof objname, &surplus), 0);
  EXPECT_STREQ(objname, "COST");
  EXPECT_EQ(ZLVgetprobtype(env(), lp), ZLV_PROB_LP);  // all-'C' types are not installed

  // A reader's failure leaves the problem as it was.
  const std::string bad = write_file("bad.mps", "NAME x\nROWS\n N obj\n L r\nCOLUMNS\n x q 1\n");
  // Column x names row q, which the ROWS section does not declare. The message number must appear
  // once, so the error is not reported again on its way out, and the 27 rows of the earlier model
  // must still be there.
  EXPECT_EQ(ZLVreadcopyprob(env(), lp, bad.c_str(), nullptr), ZLV_ERR_NOT_ROW_NAME);
  EXPECT_EQ(occurrences(errors.text, "1448"), 1);
  EXPECT_EQ(ZLVgetnumrows(env(), lp), 27);
}

TEST_F(FileApiTest, CompressedAndTypedNames) {
  const std::string gz = test_tmp_dir() + "/free.mps.gz";
  write_gzip(gz, read_file(data("mps_free.mps")));
  ASSERT_EQ(ZLVreadcopyprob(env(), lp, gz.c_str(), nullptr), 0) << errors.text;
  EXPECT_EQ(ZLVgetnumrows(env(), lp), 5);
  EXPECT_EQ(ZLVgetnumcols(env(), lp), 3);
  EXPECT_EQ(ZLVgetobjsen(env(), lp), -1);
  EXPECT_EQ(probname(), gz);
  double rng[5] = {};
  // The last index is inclusive: 0 to 4 fills all five entries of rng.
  EXPECT_EQ(ZLVgetrngval(env(), lp, rng, 0, 4), 0);
  EXPECT_EQ(rng[1], 3);

  // The suffix .data names no format, so the type word "mps" is what selects the reader.
  const std::string odd = write_file("free.data", read_file(data("mps_free.mps")));
  EXPECT_EQ(ZLVreadcopyprob(env(), lp, odd.c_str(), "mps"), 0);
  EXPECT_EQ(ZLVgetnumcols(env(), lp), 3);
}

TEST_F(FileApiTest, ReadErrors) {
  const std::string afiro = data("afiro.mps");
  EXPECT_EQ(ZLVreadcopyprob(nullptr, lp, afiro.c_str(), nullptr), ZLV_ERR_NO_ENVIRONMENT);
  EXPECT_EQ(ZLVreadcopyprob(env(), nullptr, afiro.c_str(), nullptr), ZLV_ERR_NO_PROBLEM);
  EXPECT_EQ(ZLVreadcopyprob(env(), lp, nullptr, nullptr), ZLV_ERR_NULL_POINTER);
  clear_messages();
  // Both the type word and the file are bad, and the type word is reported: it is checked before
  // the file is opened. With a null type, the next read of the same name gets as far as the open
  // error.
  EXPECT_EQ(ZLVreadcopyprob(env(), lp, "no_such.mps", "MPX"), ZLV_ERR_BAD_FILETYPE);
  EXPECT_EQ(errors.text, "ZOLVA Error  1424: Invalid filetype.\n");
  EXPECT_EQ(ZLVreadcopyprob(env(), lp, "no_such.mps", nullptr), ZLV_ERR_FILE_READ_OPEN);

  double obj[1] = {1}, rhs[1] = {1}, lb[1] = {0}, ub[1] = {1}, val[1] = {1};
  char sense[1] = {'L'};
  int beg[1] = {0}, cnt[1] = {1}, ind[1] = {0};
  int status = 0;
  // A problem made by ZLVloadlp refuses to have its model replaced or extended from a file,
  // whether by the problem reader or the quadratic one.
  ZLVlp caller = ZLVloadlp(env(), "caller", 1, 1, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub,
                           nullptr, 1, 1, 1);
  ASSERT_NE(caller, nullptr) << status;
  EXPECT_EQ(ZLVreadcopyprob(env(), caller, afiro.c_str(), nullptr),
            ZLV_ERR_NOT_FOR_MEMORY_MODEL);
  EXPECT_EQ(ZLVreadcopyqp(env(), caller, "q.qp"), ZLV_ERR_NOT_FOR_MEMORY_MODEL);
  ZLVfreeprob(env(), &caller);

  // The quadratic section makes the problem a QP.
  const std::string q = write_file(
      "q.mps", "NAME q\nROWS\n N obj\n L r\nCOLUMNS\n x r 1\nRHS\n rhs r 1\nQMATRIX\n x x 1\n");
  clear_messages();
  EXPECT_EQ(ZLVreadcopyprob(env(), lp, q.c_str(), nullptr), 0);
  EXPECT_EQ(ZLVgetprobtype(env(), lp), ZLV_PROB_QP);
  double coef = 0;
  // The entry "x x 1" comes back as 1, neither halved nor doubled.
  EXPECT_EQ(ZLVgetqpcoef(env(), lp, 0, 0, &coef), 0);
  EXPECT_EQ(coef, 1.0);
}

// A compression suffix is no format by itself, so model.gz fails like a bare model. A wrong type
// word is not rescued by a good suffix, as model.mps with "ABCD" shows. A null name has its own
// code, 1421.
TEST_F(FileApiTest, WriterTypeMustNameAFormat) {
  const struct {
    const char *name;
    const char *type;
    int status;
  } cases[] = {{"model.gz", nullptr, 1424}, {"model", nullptr, 1424},
               {"model.abcd", nullptr, 1424}, {"model.xyz", nullptr, 1424},
               {"model.abcd.gz", nullptr, 1424}, {"model.mps", "ABCD", 1424},
               {"model.mps", "XY", 1424}, {nullptr, nullptr, 1421}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name ? c.name : "null");
    // Cleared for each case, so the count below shows that this one call reported exactly one
    // error.
    clear_messages();
    EXPECT_EQ(ZLVwriteprob(env(), lp, c.name, c.type), c.status);
    EXPECT_EQ(occurrences(errors.text, "ZOLVA Error"), 1);
  }
  EXPECT_EQ(ZLVwriteprob(env(), nullptr, "m.mps", nullptr), ZLV_ERR_NO_PROBLEM);
  EXPECT_EQ(ZLVwriteprob(nullptr, lp, "m.mps", nullptr), ZLV_ERR_NO_ENVIRONMENT);
}

// Names ending in rew, rmp or rlp, or the type word RLP, give generic names such as obj and x2,
// where mps and lp keep the model's own COST and X02. In the last case the type word RLP overrides
// the .mps suffix.
TEST_F(FileApiTest, WriterChosenByTypeWordOrName) {
  ASSERT_EQ(ZLVreadcopyprob(env(), lp, data("afiro.mps").c_str(), nullptr), 0);
  const std::string dir = test_tmp_dir() + "/";
  const struct {
    std::string name;
    const char *type;
    const char *head;  // a line the written file holds
  } cases[] = {{"w.mps", nullptr, " N  COST"},     {"w.REW", nullptr, " N  obj "},
               {"w.rmp.gz", nullptr, " N  obj "},   {"w.lp", nullptr, " COST: - 0.4 X02"},
               {"w.Lp.Z", nullptr, " COST: - 0.4 X02"}, {"w.rlp", nullptr, " obj: - 0.4 x2"},
               {"w.dat", "mps", " N  COST"},        {"w.mps", "RLP", " obj: - 0.4 x2"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir + c.name;
    ASSERT_EQ(ZLVwriteprob(env(), lp, path.c_str(), c.type), 0) << errors.text;
    const std::string text = is_compressed_name(path.c_str()) ? read_gzip(path) : read_file(path);
    // The head must be followed by a line break or a blank, so "- 0.4 x2" cannot be satisfied by a
    // longer name such as x20.
    EXPECT_TRUE(has(text, c.head + std::string("\n")) || has(text, c.head + std::string(" ")))
        << text.substr(0, 200);
  }
  // A SAV file by its name; it reads back as the same model.
  clear_messages();
  ASSERT_EQ(ZLVwriteprob(env(), lp, (dir + "w.sav").c_str(), nullptr), 0) << errors.text;
  int status = 0;
  ZLVlp back = ZLVcreateprob(env(), &status, "back");
  ASSERT_EQ(ZLVreadcopyprob(env(), back, (dir + "w.sav").c_str(), nullptr), 0) << errors.text;
  EXPECT_EQ(ZLVgetnumrows(env(), back), ZLVgetnumrows(env(), lp));
  EXPECT_EQ(ZLVgetnumnz(env(), back), ZLVgetnumnz(env(), lp));
  ZLVfreeprob(env(), &back);
}

// None of these files is created here, so each code must come from a check made before the file is
// opened. A null problem gets a different code from the SOS reader than from the QP reader.
TEST_F(FileApiTest, AuxiliaryReadersCheckTheProblemFirst) {
  EXPECT_EQ(ZLVreadcopyorder(env(), lp, "m.ord"), ZLV_ERR_NOT_MIP);
  EXPECT_EQ(ZLVreadcopymipstart(env(), lp, "m.mst"), ZLV_ERR_NOT_MIP);
  EXPECT_EQ(ZLVreadcopybase(env(), lp, "m.bas"), ZLV_ERR_NO_NAMES_EXIST);
  EXPECT_EQ(ZLVreadcopysos(env(), nullptr, "m.sos"), ZLV_ERR_NOT_SINGLE_PROBLEM);
  EXPECT_EQ(ZLVreadcopysos(env(), lp, "m.sos"), ZLV_ERR_NO_NAMES_EXIST);
  EXPECT_EQ(ZLVreadcopyqp(env(), nullptr, "m.qp"), ZLV_ERR_NO_PROBLEM);
  int *beg = nullptr, *cnt = nullptr, *ind = nullptr, space = 0;
  double *val = nullptr;
  EXPECT_EQ(ZLVreadloadqp(env(), lp, "m.qp", &beg, &cnt, &ind, &val, &space),
            ZLV_ERR_NOT_FOR_MEMORY_MODEL);
  // The same call with a null output pointer reports the pointer instead, so that check comes
  // before the one on the memory model.
  EXPECT_EQ(ZLVreadloadqp(env(), lp, "m.qp", nullptr, &cnt, &ind, &val, &space),
            ZLV_ERR_NULL_POINTER);
  for (auto f : {ZLVreadcopybase, ZLVreadcopyorder, ZLVreadcopymipstart, ZLVreadcopysos,
                 ZLVreadcopyqp})
    EXPECT_EQ(f(nullptr, lp, "m"), ZLV_ERR_NO_ENVIRONMENT);
}

// The values a basis file leaves to be filled on a problem scaled by hand
// (factor 4 on every column): finite bounds come back unscaled, and an
// infinite bound stays infinite, so a status naming it moves to the other
// bound or to free.
TEST_F(FileApiTest, BasisValuesOfAScaledProblem) {
  constexpr double kInf = ZLV_INFBOUND;
  double obj[] = {1, 1, 1, 1, 1}, rhs[] = {1}, val[] = {1, 1, 1, 1, 1};
  // Column 0 has only a lower bound, column 1 only an upper one, column 2 neither, column 3 both,
  // and column 4 is the basic one.
  double lb[] = {1, -kInf, -kInf, 1, 0}, ub[] = {kInf, 2, kInf, 3, kInf};
  char sense[] = "L";
  int beg[] = {0, 1, 2, 3, 4}, cnt[] = {1, 1, 1, 1, 1}, ind[] = {0, 0, 0, 0, 0};
  ASSERT_EQ(ZLVcopylp(env(), lp, 5, 1, 1, obj, rhs, sense, beg, cnt, ind, val, lb, ub, nullptr),
            0);
  ProblemData *d = lp->data;
  double scale[] = {4, 4, 4, 4, 4};
  // The problem is lent an array on this function's stack. The old pointer must go back before the
  // function ends, or the problem would keep a pointer to memory that is gone.
  double *const saved = d->colscale;
  d->colscale = scale;
  for (int j = 0; j < 5; ++j) {  // the stored bounds are scaled, infinite ones are not
    if (d->lbkind[j] != kBoundInfinite) d->lb[j] *= scale[j];
    if (d->ubkind[j] != kBoundInfinite) d->ub[j] *= scale[j];
  }
  int cstat[] = {COL_AT_UPPER, COL_AT_LOWER, COL_AT_LOWER, COL_AT_UPPER, COL_BASIC};
  // The -7 entries are placeholders that must be overwritten. The basic column's 0.5 must stay as
  // given, without being unscaled.
  double x[] = {-7, -7, -7, -7, 0.5};
  complete_basis_values(lp, cstat, x);
  d->colscale = saved;
  // Column 0 asks for its infinite upper bound and moves to the lower one, stored as 1 * 4 = 4 and
  // returned as 1. Column 2 has no finite bound and becomes free at 0. Column 3 keeps its status
  // and gets 12 / 4 = 3.
  const int want_stat[] = {COL_AT_LOWER, COL_AT_UPPER, COL_FREE, COL_AT_UPPER, COL_BASIC};
  const double want_x[] = {1, 2, 0, 3, 0.5};
  for (int j = 0; j < 5; ++j) {
    EXPECT_EQ(cstat[j], want_stat[j]) << j;
    // Exact comparison works because scaling by 4, a power of two, loses no digits.
    EXPECT_EQ(x[j], want_x[j]) << j;
  }
}

}  // namespace
